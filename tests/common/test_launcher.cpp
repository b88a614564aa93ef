// The sibling-program starter: the command line a started program gets, read
// back by that program's own start-up, and the failure when the program is
// missing. A stub program in a temporary program folder records its arguments.
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include "Globals.h"
#include "MessageBox.h"
#include "Startup.h"
#include "SuiteLauncher.h"
#include "TestSupport.h"

// Launcher and start-up exchange their values through process-wide variables such as AdminUser and
// CurrentEmployeeId, so each test sets the ones it depends on before the call. The temporary
// folder lives as long as the test object and serves every case.
class TestLauncher : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;

private slots:
    // Runs once; if a check fails here, QtTest skips the tests. The stub is named without .EXE, as
    // the launcher looks for it.
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        ProgramFolderOverride = m_folder.path();
        QVERIFY(writeArgumentRecorder(m_folder.path(), QStringLiteral("Velmora")));
    }

    void init()
    {
        // Boxes are recorded instead of waiting for an answer, and the tests read them back with
        // shown() and last().
        MessageBox::setScripted(true);
        // A file left by the previous case would end the wait for the new program at once, and the
        // old arguments would be compared.
        QFile::remove(m_folder.filePath(QStringLiteral("Velmora.args")));
        LaunchXls.clear();
        LaunchDoc.clear();
    }

    void cleanupTestCase() { ProgramFolderOverride.clear(); }

    // What the started program receives, and the identity its start-up reads
    // from it: the starter's own values, blanks and all.
    void startedProgramGetsTheIdentity_data()
    {
        QTest::addColumn<QString>("admin");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("employee");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("employeeRead");

        // The identity read back is longer than the one sent: the employee value runs to the end
        // of the line and takes -XLS= and -DOC= with it.
        QTest::newRow("plain") << "王建國"
                               << "林淑芬"
                               << "1000002"
                               << QStringList{"ATTSUITE", "-AD=王建國", "-NAME=林淑芬", "-ID=1000002", "-XLS=", "-DOC="}
                               << "1000002 -XLS= -DOC=";
        // A program started this way passes on everything after its own -ID=.
        QTest::newRow("started by a sibling")
            << "王建國"
            << "林淑芬"
            << "1000002 -XLS= -DOC="
            << QStringList{"ATTSUITE", "-AD=王建國", "-NAME=林淑芬", "-ID=1000002", "-XLS=", "-DOC=", "-XLS=", "-DOC="}
            << "1000002 -XLS= -DOC= -XLS= -DOC=";
        // The line is split at every single blank, so two blanks in a row give an empty argument
        // between them. Joining the arguments with one blank restores the values exactly.
        QTest::newRow("blanks in values")
            << "Admin  One"
            << "林 淑芬 "
            << "E01"
            << QStringList{"ATTSUITE", "-AD=Admin", "", "One", "-NAME=林", "淑芬", "", "-ID=E01", "-XLS=", "-DOC="}
            << "E01 -XLS= -DOC=";
        QTest::newRow("empty values") << ""
                                      << ""
                                      << "" << QStringList{"ATTSUITE", "-AD=", "-NAME=", "-ID=", "-XLS=", "-DOC="}
                                      << " -XLS= -DOC=";
        // No shell interprets the line: $(id), backticks and > arrive as typed, and only the
        // blanks split the employee value into three arguments.
        QTest::newRow("shell characters stay text")
            << "$(id)"
            << "a;b"
            << "`x` > y" << QStringList{"ATTSUITE", "-AD=$(id)", "-NAME=a;b", "-ID=`x`", ">", "y", "-XLS=", "-DOC="}
            << "`x` > y -XLS= -DOC=";
    }

    void startedProgramGetsTheIdentity()
    {
        QFETCH(QString, admin);
        QFETCH(QString, user);
        QFETCH(QString, employee);
        QFETCH(QStringList, arguments);
        QFETCH(QString, employeeRead);
        AdminUser = admin;
        CurrentUser = user;
        CurrentEmployeeId = employee;

        LaunchSuiteProgram(QStringLiteral("Velmora.EXE"));
        QVERIFY(MessageBox::shown().isEmpty());
        const QString recorded = m_folder.filePath(QStringLiteral("Velmora.args"));
        // The started program runs on its own, so its record is polled for until it appears or the
        // macro's time limit passes.
        QTRY_VERIFY(QFileInfo::exists(recorded));
        QCOMPARE(recordedArguments(m_folder.path(), QStringLiteral("Velmora")), arguments);

        // Plays the part of the started program: what it received becomes its command line, and
        // parsing that overwrites the three globals the starter had set.
        CommandLine = arguments.join(QLatin1Char(' '));
        ParseCommandLine();
        QCOMPARE(AdminUser, admin);
        QCOMPARE(CurrentUser, user);
        QCOMPARE(CurrentEmployeeId, employeeRead);
    }

    // Checks the text itself, which begins with the program's full path without .EXE; the recorded
    // arguments above leave that path out.
    void commandLineText()
    {
        AdminUser = QStringLiteral("王建國");
        CurrentUser = QStringLiteral("A");
        CurrentEmployeeId = QStringLiteral("E01");
        QCOMPARE(LaunchCommandLine(QStringLiteral("Velmora.EXE")),
                 m_folder.path() + QStringLiteral("/Velmora ATTSUITE -AD=王建國 -NAME=A -ID=E01 -XLS= -DOC="));
    }

    void missingProgramIsReported_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("executable");
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("systemText");
        QTest::newRow("missing") << "Tambrec.EXE" << false << "檔案不存在"
                                 << "No such file or directory";
        QTest::newRow("not executable") << "Readme" << true << "權限不足"
                                        << "Permission denied";
    }

    // The Chinese words first, then the system's own text, kept.
    void missingProgramIsReported()
    {
        QFETCH(QString, fileName);
        QFETCH(bool, executable);
        QFETCH(QString, words);
        QFETCH(QString, systemText);
        // A file written through QFile gets no execute permission, so the system refuses to start
        // it. Should it run after all, the script would leave a Readme.args beside it.
        if (executable) {
            QFile plain(m_folder.filePath(fileName));
            QVERIFY(plain.open(QIODevice::WriteOnly));
            plain.write("#!/bin/sh\ntouch \"$0.args\"\n");
            plain.close();
        }
        LaunchSuiteProgram(fileName);
        QCOMPARE(MessageBox::shown().size(), 1);
        const MessageBox::Shown box = MessageBox::last();
        QCOMPARE(box.text, words + QStringLiteral("：") + m_folder.filePath(SuiteProgramName(fileName))
                               + QStringLiteral(": ") + systemText);
        QCOMPARE(box.title, QStringLiteral("錯誤"));
        QCOMPARE(box.icon, MessageBox::Exclamation);
        // A program started by mistake would write its file a little later, so the check for its
        // absence waits first.
        QTest::qWait(200);
        QVERIFY(!QFileInfo::exists(m_folder.filePath(SuiteProgramName(fileName) + QStringLiteral(".args"))));
    }
};

QTEST_GUILESS_MAIN(TestLauncher)
#include "test_launcher.moc"
