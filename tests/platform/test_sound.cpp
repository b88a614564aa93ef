#include <QLoggingCategory>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>
#include <vector>

#include "Sound.h"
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
