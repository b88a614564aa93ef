#include "Sound.h"

#include <QFileInfo>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

SoundPlayer::SoundPlayer(QObject *parent) : QObject(parent) { }

SoundPlayer::~SoundPlayer() = default;

void SoundPlayer::play(const QString &path)
{
    const QFileInfo file(path);
    if (!file.isFile() || !file.isReadable())
        return;
    ++m_plays;
    m_lastPlayed = file.absoluteFilePath();
    // Nothing to play on: a kiosk without speakers stays quiet, not noisy in its log.
    if (QMediaDevices::audioOutputs().isEmpty())
        return;
    // Made on first use: a kiosk without the sound file never opens the audio device.
    if (!m_effect)
        m_effect = new QSoundEffect(this);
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
