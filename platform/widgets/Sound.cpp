#include "Sound.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

#include <cstdio>

namespace {
QString noOutput()
{
    return QStringLiteral("沒有可用的音效裝置，不播放音效 (no sound output: sounds are not played)");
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
    startSound(m_lastPlayed);
}

void SoundPlayer::startSound(const QString &file)
{
    // Said here in the program's words; the audio backend's English lines
    // about a sound server it cannot reach are kept off at start
    // (startApplication).
    if (QMediaDevices::audioOutputs().isEmpty()) {
        soundFailed(noOutput());
        return;
    }
    // Made on first use: a kiosk without the sound file never opens the audio device.
    if (!m_effect) {
        m_effect = new QSoundEffect(this);
        // A new file plays once it is decoded; whether it did shows after
        // the status has changed.
        connect(m_effect, &QSoundEffect::statusChanged, this, [this] {
            if (m_awaitingOutcome && m_effect->status() != QSoundEffect::Loading)
                QMetaObject::invokeMethod(this, &SoundPlayer::settle, Qt::QueuedConnection);
        });
    }
    const QUrl source = QUrl::fromLocalFile(file);
    m_effect->stop();
    if (m_effect->source() != source)
        m_effect->setSource(source);
    m_effect->play();
    m_awaitingOutcome = true;
    if (m_effect->status() != QSoundEffect::Loading)
        settle();
}

void SoundPlayer::settle()
{
    if (!m_awaitingOutcome || !m_effect)
        return;
    switch (m_effect->status()) {
    case QSoundEffect::Loading:
        return;
    case QSoundEffect::Ready:
        m_awaitingOutcome = false;
        // An output whose server has gone refuses the play: it stops at once.
        if (m_effect->isPlaying())
            soundStarted();
        else
            soundFailed(noOutput());
        return;
    case QSoundEffect::Null: // a play of a file that failed to decode
    case QSoundEffect::Error:
        m_awaitingOutcome = false;
        soundFailed(QStringLiteral("無法播放音效檔 %1 (the sound file cannot be played)").arg(m_lastPlayed));
        return;
    }
}

void SoundPlayer::soundStarted()
{
    m_failureSaid = false;
}

void SoundPlayer::soundFailed(const QString &reason)
{
    // A kiosk swipes all day: one line for as long as the sound stays away.
    if (m_failureSaid)
        return;
    m_failureSaid = true;
    const QString line = QCoreApplication::applicationName() + QStringLiteral(": ") + reason;
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

void SoundPlayer::stop()
{
    m_awaitingOutcome = false;
    if (m_effect)
        m_effect->stop();
}
