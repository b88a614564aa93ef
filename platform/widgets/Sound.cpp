#include "Sound.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

#include <cstdio>

namespace {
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

SoundPlayer::SoundPlayer(QObject *parent) : QObject(parent) { }

SoundPlayer::~SoundPlayer() = default;

void SoundPlayer::play(const QString &path)
{
    const QFileInfo file(path);
    if (!file.isFile() || !file.isReadable())
        return;
    ++m_plays;
    m_lastPlayed = file.absoluteFilePath();
    // Said here in the program's words; the audio backend's English line
    // about a sound server it cannot reach is kept off at start
    // (startApplication).
    if (QMediaDevices::audioOutputs().isEmpty()) {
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
