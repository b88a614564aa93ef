#include <QLoggingCategory>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>
#include <vector>

#include "Sound.h"
#include "StandardErrorCapture.h"
#include "TempDatabase.h"

namespace {
QString swipeSound()
{
    return sourcePath(QStringLiteral("database/答對音效.wav"));
}

Q_LOGGING_CATEGORY(lcOtherPart, "suite.otherpart")

std::atomic<int> g_delivered{0};

void countOtherPartsMessages(QtMsgType, const QMessageLogContext &context, const QString &)
{
    if (qstrcmp(context.category, "suite.otherpart") == 0)
        ++g_delivered;
}

// A player whose output does what the test says, one letter a play: "P"
// plays, "D" finds no device (a sound server gone), "F" cannot decode the file.
class ScriptedPlayer : public SoundPlayer
{
public:
    explicit ScriptedPlayer(const QString &outcomes) : m_outcomes(outcomes) { }

protected:
    void startSound(const QString &) override
    {
        const QChar outcome = m_outcomes.at(m_next++);
        if (outcome == QLatin1Char('P'))
            soundStarted();
        else
            soundFailed(outcome == QLatin1Char('D') ? QStringLiteral("no device") : QStringLiteral("bad file"));
    }

private:
    QString m_outcomes;
    qsizetype m_next = 0;
};
} // namespace

// The swipe sound where there is nothing to play it on: the program says so
// once, in its own words, no line of the audio backend's reaches the
// terminal, and the rest of the process logs as it did without the sound.
class TestSound : public QObject
{
    Q_OBJECT

private slots:
    // A private runtime folder and a server address nobody listens on: no
    // sound server is reached, by the test or the programs it starts,
    // whatever the machine runs.
    void initTestCase()
    {
        QVERIFY(m_runtime.isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
        qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(m_runtime.filePath(QStringLiteral("none"))));
        // The probe starts as a kiosk does, on a screen nobody sees.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    void noSoundServer_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("printed");
        const QString notice =
            QStringLiteral("SoundProbe: 沒有可用的音效裝置，不播放音效 (no sound output: sounds are not played)\n");
        QTest::newRow("the swipe sound") << QStringList{swipeSound()} << notice;
        QTest::newRow("no sound file") << QStringList{QStringLiteral("/nonexistent/答對音效.wav")} << QString();
        QTest::newRow("another part's warning") << QStringList{swipeSound(), QStringLiteral("another part warns")}
                                                << notice + QStringLiteral("another part warns\n");
    }
    void noSoundServer()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, printed);
        QProcess probe;
        probe.start(QStringLiteral(SOUND_PROBE), arguments);
        QVERIFY(probe.waitForFinished(30000));
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(probe.readAllStandardError()), printed);
    }

    // A swipe whose sound cannot be played is said once for as long as the
    // sound stays away, whatever the reason, and said again once a swipe has
    // been heard and the sound is lost again.
    void lostSoundIsSaidOnceAStretch_data()
    {
        QTest::addColumn<QString>("outcomes");
        QTest::addColumn<QStringList>("said");
        QTest::newRow("never any sound") << "DDDD" << QStringList{"no device"};
        QTest::newRow("sound heard, then its server gone") << "PPDDD" << QStringList{"no device"};
        QTest::newRow("another reason in the same stretch") << "DFD" << QStringList{"no device"};
        QTest::newRow("back, then lost again") << "DPPD" << QStringList{"no device", "no device"};
        QTest::newRow("each stretch its own reason") << "FPDDPF" << QStringList{"bad file", "no device", "bad file"};
        QTest::newRow("always heard") << "PPP" << QStringList{};
    }
    void lostSoundIsSaidOnceAStretch()
    {
        QFETCH(QString, outcomes);
        QFETCH(QStringList, said);
        QCoreApplication::setApplicationName(QStringLiteral("Kiosk"));
        QString expected;
        for (const QString &reason : said)
            expected += QStringLiteral("Kiosk: ") + reason + QLatin1Char('\n');
        StandardErrorCapture capture;
        ScriptedPlayer sound(outcomes);
        for (qsizetype swipe = 0; swipe < outcomes.size(); ++swipe)
            sound.play(swipeSound());
        QCOMPARE(capture.text(), expected);
        QCOMPARE(sound.playCount(), int(outcomes.size()));
    }

    // Other parts of the process log from their threads all the while the
    // kiosk plays: every message reaches the handler the process has.
    void otherThreadsLoseNoMessage()
    {
        g_delivered = 0;
        const QtMessageHandler before = qInstallMessageHandler(countOtherPartsMessages);
        std::atomic<int> sent{0};
        std::atomic<bool> playing{true};
        std::vector<std::thread> otherParts;
        for (int part = 0; part < 2; ++part)
            otherParts.emplace_back([&sent, &playing] {
                while (playing) {
                    qCWarning(lcOtherPart, "message %d", sent.load());
                    ++sent;
                }
            });
        while (sent == 0)
            std::this_thread::yield();
        SoundPlayer sound;
        for (int play = 0; play < 10000; ++play)
            sound.play(swipeSound());
        playing = false;
        for (std::thread &part : otherParts)
            part.join();
        qInstallMessageHandler(before);
        QCOMPARE(g_delivered.load(), sent.load());
    }

    // Qt Multimedia's warnings from elsewhere in the process stay on once a
    // kiosk has played.
    void multimediaWarningsStayOn()
    {
        SoundPlayer sound;
        sound.play(swipeSound());
        const QLoggingCategory elsewhere("qt.multimedia.elsewhere");
        QVERIFY(elsewhere.isWarningEnabled());
        QVERIFY(elsewhere.isCriticalEnabled());
    }

private:
    QTemporaryDir m_runtime;
};

QTEST_GUILESS_MAIN(TestSound)
#include "test_sound.moc"
