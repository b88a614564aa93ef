#pragma once
// A short sound played from a file: each play starts it from the beginning,
// and a file that is missing stays silent. When a play cannot be heard (no
// sound server or device, a server gone while the program runs, a file that
// cannot be decoded), the program says so on standard error, in its own
// words, once, and once more only after a play has worked again; it goes on
// without its sound.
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

protected:
    // Starts `file` (an absolute path) on the sound output. Its outcome,
    // known at once or later, goes to soundStarted() or soundFailed(). A
    // test's player puts an output of its own in place.
    virtual void startSound(const QString &file);
    void soundStarted();
    void soundFailed(const QString &reason);

private:
    // The outcome of the play last started, once the effect shows it.
    void settle();

    QSoundEffect *m_effect = nullptr;
    bool m_awaitingOutcome = false;
    bool m_failureSaid = false;
    int m_plays = 0;
    QString m_lastPlayed;
};
