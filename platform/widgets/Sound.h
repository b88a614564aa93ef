#pragma once
// A short sound played from a file: each play starts it from the beginning,
// and a file that is missing or cannot be played stays silent. Where there is
// nothing to play it on (no sound server or device), the program says so once
// on standard error, in its own words, and goes on without its sound.
#include <QObject>
#include <QString>

class QSoundEffect;

class SoundPlayer : public QObject
{
    Q_OBJECT
public:
    explicit SoundPlayer(QObject *parent = nullptr);
    ~SoundPlayer() override;

    // Stops what is playing and starts `path` from its beginning; does
    // nothing when `path` is no readable file.
    void play(const QString &path);
    void stop();

    // How many plays of an existing file were asked for, and the file of
    // the last one (tests).
    int playCount() const { return m_plays; }
    QString lastPlayed() const { return m_lastPlayed; }

private:
    QSoundEffect *m_effect = nullptr;
    int m_plays = 0;
    QString m_lastPlayed;
};
