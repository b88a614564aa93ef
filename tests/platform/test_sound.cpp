#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "TempDatabase.h"

// The swipe sound where there is nothing to play it on: the program says so
// once, in its own words, and no line of the audio backend's reaches the
// terminal.
class TestSound : public QObject
{
    Q_OBJECT

private slots:
    void noSoundServer_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("printed");
        QTest::newRow("the swipe sound") << sourcePath(QStringLiteral("database/答對音效.wav"))
                                         << QStringLiteral(
                                                "SoundProbe: 沒有可用的音效裝置，不播放音效 (no sound output: "
                                                "sounds are not played)\n");
        QTest::newRow("no sound file") << QStringLiteral("/nonexistent/答對音效.wav") << QString();
    }
    void noSoundServer()
    {
        QFETCH(QString, file);
        QFETCH(QString, printed);
        QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A private runtime folder and a server address nobody listens on:
        // no sound server is reached, whatever the machine runs.
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        environment.insert(QStringLiteral("PULSE_SERVER"),
                           QStringLiteral("unix:") + runtime.filePath(QStringLiteral("none")));
        QProcess probe;
        probe.setProcessEnvironment(environment);
        probe.start(QStringLiteral(SOUND_PROBE), {file});
        QVERIFY(probe.waitForFinished(30000));
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(probe.readAllStandardError()), printed);
    }
};

QTEST_GUILESS_MAIN(TestSound)
#include "test_sound.moc"
