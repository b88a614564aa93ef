#include "Sound.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

#include <cstdio>

namespace {
QtMessageHandler g_forward = nullptr;
QLoggingCategory::CategoryFilter g_otherFilter = nullptr;

bool isMultimediaCategory(const char *name)
{
    return QByteArrayView(name).startsWith("qt.multimedia");
}

// Qt Multimedia's own categories keep their warnings to themselves; every
// other category stays as the rules before made it.
void quietMultimedia(QLoggingCategory *category)
{
    if (g_otherFilter)
        g_otherFilter(category);
    if (isMultimediaCategory(category->categoryName())) {
        category->setEnabled(QtWarningMsg, false);
        category->setEnabled(QtCriticalMsg, false);
    }
}

// Qt's audio backend reports a sound server it cannot reach in English, in
// the default category, where no category filter reaches: the program says
// it once in its own words instead (soundUnavailable).
void dropAudioBackendMessages(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (text.startsWith(QLatin1String("PulseAudioService:")))
        return;
    if (g_forward)
        g_forward(type, context, text);
}

// The backend is asked with its messages held back: it connects to the sound
// server on the first question, and only then has anything to say.
bool hasAudioOutput()
{
    g_forward = qInstallMessageHandler(dropAudioBackendMessages);
    const bool any = !QMediaDevices::audioOutputs().isEmpty();
    qInstallMessageHandler(g_forward);
    g_forward = nullptr;
    return any;
}

void soundUnavailable(const QString &reason)
{
    static bool said = false;
    if (said)
        return;
    said = true;
    const QString line = QCoreApplication::applicationName() + QStringLiteral(": ") + reason;
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}
} // namespace

SoundPlayer::SoundPlayer(QObject *parent) : QObject(parent)
{
    static const bool quiet = [] {
        g_otherFilter = QLoggingCategory::installFilter(quietMultimedia);
        return true;
    }();
    Q_UNUSED(quiet);
}

SoundPlayer::~SoundPlayer() = default;

void SoundPlayer::play(const QString &path)
{
    const QFileInfo file(path);
    if (!file.isFile() || !file.isReadable())
        return;
    ++m_plays;
    m_lastPlayed = file.absoluteFilePath();
    if (!hasAudioOutput()) {
        soundUnavailable(QStringLiteral("沒有可用的音效裝置，不播放音效 (no sound output: sounds are not played)"));
        return;
    }
    // Made on first use: a kiosk without the sound file never opens the audio device.
    if (!m_effect) {
        m_effect = new QSoundEffect(this);
        connect(m_effect, &QSoundEffect::statusChanged, this, [this] {
            if (m_effect->status() == QSoundEffect::Error)
                soundUnavailable(
                    QStringLiteral("無法播放音效檔 %1 (the sound file cannot be played)").arg(m_lastPlayed));
        });
    }
    const QUrl source = QUrl::fromLocalFile(file.absoluteFilePath());
    m_effect->stop();
    if (m_effect->source() != source)
        m_effect->setSource(source);
    m_effect->play();
}

void SoundPlayer::stop()
{
    if (m_effect)
        m_effect->stop();
}
