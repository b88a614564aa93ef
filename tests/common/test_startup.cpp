// Start-up: the command line, the identity, the grid colours and the gates
// every program passes before its main form shows.
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <memory>

#include "Globals.h"
#include "Host.h"
#include "MessageBox.h"
#include "SilentServer.h"
#include "StandardErrorCapture.h"
#include "Startup.h"
#include "TestSupport.h"

// Runs the start-up routines against a temporary program folder and a temporary SQLite database,
// then checks the globals they leave behind, the message boxes they show and whether a main form
// gets made. init builds that environment afresh before every row, so a test sets only what it
// varies: the command line, the seeded rows or the ini file. Results are read from process-wide
// globals such as CurrentUser, AdminUser and ConnectionString, which is why init starts with a
// reset. The tests that call StartProgram each use their own program name, GateTestA to GateTestF,
// so that none meets another's running instance.
class TestStartup : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, because XDG_RUNTIME_DIR points into it from initTestCase
    // on.
    QTemporaryDir m_runtime;
    // Stands in for the folder the program is installed in. init replaces it for every row, so an
    // ini file rewritten by one test does not reach the next.
    std::unique_ptr<QTemporaryDir> m_program;
    std::unique_ptr<TempDatabase> m_db;
    // Counts the factory's calls. A refused start has to leave it at 0, which shows that no form
    // was even constructed, not just that none was kept.
    int m_formsMade = 0;

    // Three seeded users: the administrator 王大明 (employee E009) and two clerks.
    void seed()
    {
        // The row marked ' Y' goes in before the one marked 'Y', yet the tests expect the second
        // as administrator. A lookup that trimmed the mark and took the first match would be
        // caught.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO 使用者資料 (管理者, 使用者) VALUES ('', '陳小美'), "
                                          "(' Y', '林志強'), ('Y', '王大明 ')")));
        // The administrator's name has a trailing blank in the user table and none here, and the
        // code has blanks on both sides. The tests expect exactly E009, so the lookup has to match
        // the names in spite of the blank and trim the code.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO 人事資料 (員工代號, 員工姓名) VALUES ('E001', '陳小美'), "
                                          "(' E009 ', '王大明')")));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO 公司基本資料 (公司名稱) VALUES ('示範公司')")));
    }

    MainFormFactory factory()
    {
        // The lambda captures this, so it may only be called while the test object lives.
        return [this] {
            ++m_formsMade;
            return new QWidget;
        };
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_runtime.isValid());
        // Set before any program is started, so that whatever goes by this variable lands in the
        // test's own folder and not in that of the real session.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
        // Scripted boxes are recorded for shown() and last() and wait for nobody; a real modal box
        // would hold up the run.
        MessageBox::setScripted(true);
    }

    void init()
    {
        resetProcessState();
        m_program = std::make_unique<QTemporaryDir>();
        ProgramFolderOverride = m_program->path();
        m_db = std::make_unique<TempDatabase>();
        QVERIFY2(m_db->isValid(), qPrintable(m_db->error()));
        QFile ini(m_program->filePath(QStringLiteral("Feldrin.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // Names the file of the temporary database, so a start through StartProgram ends up with
        // the same connection string as m_db, which startsWithTheSwitch compares.
        ini.write("[Database]\nEngine=sqlite\nFile=" + QFile::encodeName(m_db->file()) + "\n");
        // Writes are buffered, so the file has to be closed before the program under test reads
        // it.
        ini.close();
        m_formsMade = 0;
    }

    // The rows fit one rule: the keys are looked for in the order -AD=, -NAME=, -ID=, each behind
    // the one before, and a value runs up to the single blank in front of the next key. A value
    // whose closing key is not found stays empty.
    void parseCommandLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("admin");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("employee");

        QTest::newRow("as the starters write it") << "ATTSUITE -AD=boss -NAME=amy -ID=E001"
                                                  << "boss"
                                                  << "amy"
                                                  << "E001";
        // Only the blank directly before the key is dropped: of the two blanks after boss one is
        // left, which gives "boss " as the name.
        QTest::newRow("one more blank before -NAME=") << "ATTSUITE -AD=boss  -NAME=amy -ID=E001"
                                                      << "boss "
                                                      << "amy"
                                                      << "E001";
        QTest::newRow("values not trimmed") << "ATTSUITE -AD=boss -NAME= amy -ID=E001"
                                            << "boss"
                                            << " amy"
                                            << "E001";
        QTest::newRow("empty values") << "ATTSUITE -AD= -NAME= -ID="
                                      << ""
                                      << ""
                                      << "";
        // Nothing closes the administrator's name, and the employee code stays empty too, although
        // -ID=E001 is on the line.
        QTest::newRow("no -NAME=") << "ATTSUITE -AD=boss -ID=E001"
                                   << ""
                                   << ""
                                   << "";
        // boss is closed by -NAME= and is kept; amy has no -ID= to close it and is lost.
        QTest::newRow("no -ID=") << "ATTSUITE -AD=boss -NAME=amy"
                                 << "boss"
                                 << ""
                                 << "";
        // -NAME= stands in front of -AD=, so none is found behind it and all three values stay
        // empty.
        QTest::newRow("keys out of order") << "ATTSUITE -NAME=amy -AD=boss -ID=E001"
                                           << ""
                                           << ""
                                           << "";
        // The administrator's name runs on to -NAME= and takes " -ID=E001" with it. No -ID=
        // follows -NAME=, so the other two stay empty.
        QTest::newRow("-ID= before -NAME=") << "ATTSUITE -AD=boss -ID=E001 -NAME=amy"
                                            << "boss -ID=E001"
                                            << ""
                                            << "";
        QTest::newRow("no -AD=") << "ATTSUITE -NAME=amy -ID=E001"
                                 << ""
                                 << "amy"
                                 << "E001";
        // The employee code is the last value and has no closing key, so it takes the rest of the
        // line.
        QTest::newRow("later keys belong to the employee code") << "ATTSUITE -AD=boss -NAME=amy -ID=E001 -XLS= -DOC="
                                                                << "boss"
                                                                << "amy"
                                                                << "E001 -XLS= -DOC=";
        // The employee code comes out without the two trailing blanks although single values are
        // not trimmed, so it is the line as a whole that loses its outer blanks.
        QTest::newRow("blanks around the line") << "  ATTSUITE -AD=boss -NAME=amy -ID=E001  "
                                                << "boss"
                                                << "amy"
                                                << "E001";
        // The switch counts wherever it stands in the line. At the end it also becomes part of the
        // employee code.
        QTest::newRow("switch elsewhere") << "-AD=王大明 -NAME=陳小美 -ID=A01 ATTSUITE"
                                          << "王大明"
                                          << "陳小美"
                                          << "A01 ATTSUITE";
    }

    void parseCommandLine()
    {
        QFETCH(QString, line);
        CommandLine = line;
        // No database can be opened here, so a lookup would fail and leave a message box, as
        // administratorLookupFailureIsReported shows. The empty box list at the end therefore
        // proves that the identity came from the line alone.
        ConnectionString = QStringLiteral("Provider=SQLite;Data Source=/no/such/folder/x.db");
        ParseCommandLine();
        QTEST(AdminUser, "admin");
        QTEST(CurrentUser, "user");
        QTEST(CurrentEmployeeId, "employee");
        QVERIFY(MessageBox::shown().isEmpty()); // the database was not asked
    }

    void withoutSwitchTheAdministratorSignsIn_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("seeded");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("employee");

        QTest::newRow("no arguments") << "" << true << "王大明"
                                      << "E009";
        // The switch is case-sensitive: without it the keys on the line are ignored, and the
        // administrator signs in instead of amy.
        QTest::newRow("switch in lower case") << "attsuite -AD=boss -NAME=amy -ID=E001" << true << "王大明"
                                              << "E009";
        // An unseeded database has no administrator to find. That is no error: the names stay
        // empty and no box is shown.
        QTest::newRow("no administrator") << "" << false << ""
                                          << "";
    }

    void withoutSwitchTheAdministratorSignsIn()
    {
        QFETCH(bool, seeded);
        if (seeded)
            seed();
        QFETCH(QString, line);
        CommandLine = line;
        ConnectionString = m_db->connectionString();
        ParseCommandLine();
        QVERIFY(MessageBox::shown().isEmpty());
        QTEST(CurrentUser, "user");
        // One lookup fills both globals, so without the switch the user and the administrator are
        // the same person.
        QCOMPARE(AdminUser, CurrentUser);
        QTEST(CurrentEmployeeId, "employee");
    }

    void administratorLookupFailureIsReported()
    {
        ConnectionString = QStringLiteral("Provider=SQLite;Data Source=/no/such/folder/x.db");
        // Planted so that the check below can tell a cleared name from one that the failed lookup
        // left untouched.
        CurrentUser = QStringLiteral("stale");
        LoadAdministrator();
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::last().title, QStringLiteral("取得管理者名稱錯誤"));
        QCOMPARE(MessageBox::last().icon, MessageBox::Critical);
        QCOMPARE(CurrentUser, QString());
        QCOMPARE(AdminUser, QString());
        QCOMPARE(CurrentEmployeeId, QString());
    }

    void identity()
    {
        QCOMPARE(WindowsUserName(), Host::userLoginName());
        QVERIFY(!WindowsUserName().isEmpty());
        const QString computer = ComputerName();
        // Together the three checks describe a NetBIOS-style name: at most 15 characters, in upper
        // case, without a domain part.
        QVERIFY(computer.size() <= 15);
        QCOMPARE(computer, computer.toUpper());
        QVERIFY(!computer.contains(QLatin1Char('.')));
    }

    void gridColours_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::newRow("GridBackColorBkg") << "GridBackColorBkg"
                                          << "12632064";
        QTest::newRow("GridBackColor") << "GridBackColor"
                                       << "15728381";
        QTest::newRow("GridFixedBackColor") << "GridFixedBackColor"
                                            << "14221312";
        QTest::newRow("GridFixedForeColor") << "GridFixedForeColor"
                                            << "16777215";
        QTest::newRow("GridSelBackColor") << "GridSelBackColor"
                                          << "16747326";
        QTest::newRow("GridSelForeColor") << "GridSelForeColor"
                                          << "16777215";
        QTest::newRow("GridLineColor") << "GridLineColor"
                                       << "4868863";
    }

    void gridColours()
    {
        InitGridColours();
        // Maps each row's name to the address of its global, so one test body serves all rows.
        // value() returns a null pointer for an unknown name, so a new row needs an entry here
        // before it can be dereferenced.
        const QHash<QString, QString *> globals = {
            {"GridBackColorBkg", &GridBackColorBkg},     {"GridBackColor", &GridBackColor},
            {"GridFixedBackColor", &GridFixedBackColor}, {"GridFixedForeColor", &GridFixedForeColor},
            {"GridSelBackColor", &GridSelBackColor},     {"GridSelForeColor", &GridSelForeColor},
            {"GridLineColor", &GridLineColor},
        };
        QFETCH(QString, name);
        QTEST(*globals.value(name), "value");
    }

    void startsWithTheSwitch()
    {
        seed();
        // The user on the line is a clerk and not the seeded administrator, so CurrentUser shows
        // whether the line or the database was used. The returned object is held to the end of the
        // test because mainForm is read through it.
        const auto running = StartProgram({"ATTSUITE", "-AD=王大明", "-NAME=陳小美", "-ID=E001"},
                                          QStringLiteral("GateTestA"), factory());

        QVERIFY(MessageBox::shown().isEmpty());
        QCOMPARE(m_formsMade, 1);
        QVERIFY(running->mainForm);
        QVERIFY(running->mainForm->isVisible());
        // Everything InitGlobals sets is in place.
        QCOMPARE(CommandLine, QStringLiteral("ATTSUITE -AD=王大明 -NAME=陳小美 -ID=E001"));
        QCOMPARE(StationUser, ComputerName() + QLatin1Char('\\') + WindowsUserName());
        QCOMPARE(ConnectionString, m_db->connectionString());
        QCOMPARE(CurrentUser, QStringLiteral("陳小美"));
        QCOMPARE(AdminUser, QStringLiteral("王大明"));
        QCOMPARE(CompanyName, QStringLiteral("示範公司"));
        // The file name is appended directly, so TempFolder has to end with a separator.
        QVERIFY(QFileInfo::exists(TempFolder + QStringLiteral("Feldrin.TXT")));
        QCOMPARE(GridBackColorBkg, QStringLiteral("12632064"));
    }

    // The switch has to match in full and in case: a missing one, a lower-case one and one with a
    // single wrong letter are all refused.
    void refusesToRunWithoutTheSwitch_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no arguments") << QStringList();
        QTest::newRow("lower case") << QStringList({"attsuite", "-AD=a", "-NAME=b", "-ID=c"});
        QTest::newRow("one character changed") << QStringList({"ATTSUITF", "-AD=a", "-NAME=b", "-ID=c"});
    }

    void refusesToRunWithoutTheSwitch()
    {
        seed();
        QFETCH(QStringList, arguments);
        const auto running = StartProgram(arguments, QStringLiteral("GateTestB"), factory());

        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::last().text, QStringLiteral("引數錯誤"));
        QCOMPARE(MessageBox::last().title, QStringLiteral("錯誤"));
        QCOMPARE(MessageBox::last().icon, MessageBox::Critical);
        QCOMPARE(MessageBox::last().buttons, MessageBox::OK);
        QCOMPARE(m_formsMade, 0);
        QVERIFY(!running->mainForm);
        // The identity came from the database before the program ended.
        QCOMPARE(CurrentUser, QStringLiteral("王大明"));
    }

    void secondInstanceEndsSilently_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("with the switch") << QStringList({"ATTSUITE", "-AD=a", "-NAME=b", "-ID=c"});
        // This row fixes the order of the gates: a second copy without the switch ends silently
        // instead of reporting the wrong arguments, so the instance check comes first.
        QTest::newRow("without the switch") << QStringList();
    }

    void secondInstanceEndsSilently()
    {
        QFETCH(QStringList, arguments);
        {
            // The inner block ends the first program at its closing brace; the last start in this
            // test depends on that.
            const auto first = StartProgram({"ATTSUITE"}, QStringLiteral("GateTestC"), factory());
            QVERIFY(first->mainForm);
            // Boxes and TempFolder are cleared after the first start, so whatever is found below
            // comes from the second one.
            MessageBox::clear();
            TempFolder.clear();

            const auto second = StartProgram(arguments, QStringLiteral("GateTestC"), factory());
            QVERIFY(MessageBox::shown().isEmpty());
            // Still the 1 from the first start; the second made no form.
            QCOMPARE(m_formsMade, 1);
            QVERIFY(!second->mainForm);
            QVERIFY(!TempFolder.isEmpty()); // start-up ran all the same
        }
        // Once the first has ended, the program starts again.
        const auto again = StartProgram({"ATTSUITE"}, QStringLiteral("GateTestC"), factory());
        QVERIFY(again->mainForm);
    }

    // Whoever started a refused program learns it from the status and one
    // line on the terminal, beside the box the user sees.
    void refusedStartEndsWithAStatusAndALine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("secondCopy");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("boxes");

        QTest::newRow("no switch") << QStringList() << false << "GateTestE: 引數錯誤" << QStringList{"引數錯誤"};
        QTest::newRow("wrong switch") << QStringList({"ATTSUITF", "-AD=a", "-NAME=b", "-ID=c"}) << false
                                      << "GateTestE: 引數錯誤" << QStringList{"引數錯誤"};
        // A second copy is reported on the terminal only, so its list of boxes is empty.
        QTest::newRow("second copy") << QStringList({"ATTSUITE", "-AD=a", "-NAME=b", "-ID=c"}) << true
                                     << "GateTestE: 程式已在執行中" << QStringList();
    }

    void refusedStartEndsWithAStatusAndALine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, secondCopy);
        QFETCH(QString, line);
        QFETCH(QStringList, boxes);
        seed();
        // Declared outside the if, so that the first copy is still running when RunProgram is
        // called.
        std::unique_ptr<RunningProgram> first;
        if (secondCopy) {
            first = StartProgram({"ATTSUITE"}, QStringLiteral("GateTestE"), factory());
            QVERIFY(first->mainForm);
        }
        MessageBox::clear();

        // Set up only now, so that output from the first copy's start is not captured.
        StandardErrorCapture capture;
        const int status = RunProgram(arguments, QStringLiteral("GateTestE"), factory());
        const QString printed = capture.text();

        QCOMPARE(status, 1);
        // Exactly one line: it begins with the expected text, ends with a newline and holds no
        // other newline.
        QVERIFY2(printed.startsWith(line) && printed.endsWith(QLatin1Char('\n'))
                     && printed.count(QLatin1Char('\n')) == 1,
                 qPrintable(printed));
        QStringList shown;
        for (const MessageBox::Shown &box : MessageBox::shown())
            shown << box.text;
        QCOMPARE(shown, boxes);
    }

    // A SQL Server that takes the connection and never answers is asked
    // once: the start reports it in one message, within twice the time-out,
    // and the main form follows.
    void silentServerIsReportedOnceWithinTheTimeOut()
    {
        SilentServer silent;
        QVERIFY(silent.port() > 0);
        // Returns false if the file can't be opened or is written short. The QFile closes as the
        // lambda returns, so the content is on disk before the program starts.
        const auto write = [this](const char *name, const QByteArray &text) {
            QFile file(m_program->filePath(QLatin1String(name)));
            return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
        };
        // Replaces the SQLite settings that init wrote, because WriteOnly truncates the file.
        QVERIFY(write("Feldrin.ini", "[Database]\nEngine=sqlserver\nSqlLoginName=suite\nSqlLoginPassword=pw\n"));
        QVERIFY(write("Feldrin.DSN", "[ODBC]\r\nDRIVER=SQL Server\r\nUID=someone\r\nTrusted_Connection=Yes\r\n"
                                     "Database=PAY\r\nWSID=PC01\r\nCONNECT=0\r\nSERVER=127.0.0.1,"
                                         + QByteArray::number(silent.port()) + "\r\nDBQ=\r\nSite=S\r\n"));
        QElapsedTimer started;
        started.start();

        const auto running =
            StartProgram({"ATTSUITE", "-AD=a", "-NAME=a", "-ID=E1"}, QStringLiteral("GateTestF"), factory());

        const qint64 elapsedMs = started.elapsed();
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::last().title, QStringLiteral("取得系統相關設定資料錯誤"));
        QVERIFY2(MessageBox::last().text.contains(QStringLiteral("逾時")), qPrintable(MessageBox::last().text));
        // If twice the time-out is 30 seconds, one wait takes about 15; a second question that
        // waited in turn would reach the limit.
        QVERIFY2(elapsedMs < 30000, qPrintable(QString::number(elapsedMs)));
        QVERIFY(running->mainForm);
    }

    void programsWithTheirOwnGates()
    {
        // A program that needs no switch and speaks up on a second instance.
        int warnings = 0;
        // With these options an empty argument list is enough to start, where
        // refusesToRunWithoutTheSwitch expects a refusal under the defaults.
        StartupOptions options;
        options.requireLaunchSwitch = false;
        options.onSecondInstance = [&] { ++warnings; };

        const auto first = StartProgram({}, QStringLiteral("GateTestD"), factory(), options);
        QVERIFY(first->mainForm);
        QVERIFY(MessageBox::shown().isEmpty());
        const auto second = StartProgram({}, QStringLiteral("GateTestD"), factory(), options);
        QVERIFY(!second->mainForm);
        // The callback ran for the second start only; the first start must not trigger it.
        QCOMPARE(warnings, 1);
    }
};

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
