// Zandrel's window: starting and stopping the schedule, runs at their
// minute only, buttons and menus during a run, hiding and ending, and the
// second instance.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <filesystem>
#include <memory>

#include <fcntl.h>

#include "Clock.h"
#include "FifoWatch.h"
#include "Globals.h"
#include "Settings.h"
#include "ImportFolderClaim.h"
#include "MessageBox.h"
#include "Startup.h"
#include "TestSupport.h"
#include "TextFile.h"
#include "frmZandrel.h"

namespace {
// Copies the entry texts in row order, so a log or file list can be compared with a QStringList in
// one go and stays unchanged while the widget moves on.
QStringList items(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// One moment fed to the window's timer handler, and whether a file lying in the folder at that
// moment is expected to be imported by it.
struct Tick {
    QDateTime at;
    bool runs;
};
} // namespace

// Lets a QList<Tick> travel through QTest::addColumn and QFETCH. The macro specialises a Qt
// template, so it has to stand outside the anonymous namespace and after Tick is complete.
Q_DECLARE_METATYPE(QList<Tick>)

class TestFrmZandrel : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempDatabase> m_db;
    // Declared before m_form, so the window is destroyed before the folder and database it works
    // on; cleanup() keeps the same order by resetting the form first.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<frmZandrel> m_form;

    // Ends with a slash: callers append a file name directly, and a caller that wants the bare
    // folder has to chop one character.
    QString folder() const { return m_dir->path() + QStringLiteral("/clock/"); }

    // Replaces the whole settings table with one row, so a later call can't leave two rows behind.
    // 設定3 takes the folder, 設定5 the daily time as four digits ("0830") and 設定6 the hourly flag
    // ("1" or "0"). Call it before showForm(), because the first activation reads these values. A
    // failing QVERIFY here marks the test as failed but returns from this helper alone, not from
    // the test that called it.
    void setSettings(const QString &folderSetting, const QString &dailyTime, const QString &hourly)
    {
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM 系統設定")));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO 系統設定 (設定3, 設定4, 設定5, 設定6) VALUES (?, '', ?, ?)"),
                           {folderSetting, dailyTime, hourly}));
    }

    // Writes a file of one punch for E001, the employee init() inserts, always dated 2024-03-15.
    // Tests that write several files give each its own time, so that their lines differ.
    void writeClockFile(const QString &name, const QString &time)
    {
        QVERIFY(
            TextFile::writeLines(folder() + name, {QStringLiteral("20240315,%1,1,E001,王小明,Check-In").arg(time)}));
    }

    // The window as the program shows it, first activation done.
    void showForm()
    {
        // Settings and the fixed clock must be in place before this call, and any file the start
        // should find: activation starts the schedule, and inside a due minute it imports straight
        // away.
        m_form = std::make_unique<frmZandrel>();
        // Replaced before the window is shown, so the result doesn't depend on whether the desktop
        // running the tests has a notification area.
        m_form->trayAvailable = [] { return false; };
        m_form->show();
        // Two rounds, so that work queued while the first one handles the activation is also done
        // before the test goes on.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // Counts the rows in the table that imported punches go to; it starts at 0 because each test
    // gets its own database.
    int importedRows() { return m_db->count(QStringLiteral("上班資料")); }

private slots:
    // Boxes are collected in MessageBox::shown() instead of waiting for a click, which would hang
    // an unattended test.
    void initTestCase() { MessageBox::setScripted(true); }

    // Gives each test its own database, folder and global settings, so a test may overwrite
    // ConnectionString or drop a table without touching the next. E001's lateness counts from
    // 08:30, which makes a punch at 08:45 late.
    void init()
    {
        m_db = std::make_unique<TempDatabase>();
        QVERIFY2(m_db->isValid(), qPrintable(m_db->error()));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO 人事資料 (員工代號, 員工姓名, 遲到起算時, 遲到起算分) "
                                          "VALUES ('E001', '王小明', '08', '30')")));
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("clock")));
        ConnectionString = m_db->connectionString();
        SetAttendanceSettings(QStringLiteral("1"), QStringLiteral("05"), QStringLiteral("1"));
        StationUser = QStringLiteral("IMPORT-PC\\clerk");
        MessageBox::clear();
        // One minute before the full hour: showing an hourly window at this time starts the
        // schedule without running an import, and a test reaches the next due minute by setting
        // 09:00.
        Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(8, 59, 0)));
    }

    // The form goes first, while its database, folder and fixed clock still exist.
    void cleanup()
    {
        m_form.reset();
        Clock::reset();
        // Qt's own removal passes over the names that are not UTF-8.
        std::error_code ignored;
        // Takes the path as raw bytes and reports trouble through the error code rather than by
        // throwing, so leftovers can't abort the test run.
        std::filesystem::remove_all(QFile::encodeName(m_dir->path()).toStdString(), ignored);
        // A test that expects a box must take it out of the list; whatever remains here fails the
        // test.
        QVERIFY2(MessageBox::shown().isEmpty(), "a message box nobody checked");
    }

    // "waiting" tells whether the timer is running once the window is up. The caption is checked
    // separately, since it is set from the schedule even when the folder is missing and nothing
    // starts.
    void firstActivationStartsTheSchedule_data()
    {
        QTest::addColumn<bool>("folderExists");
        QTest::addColumn<QString>("dailyTime");
        QTest::addColumn<QString>("hourly");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("waiting");

        // Both a daily time and the hourly flag are set: the flag wins, and 0830 doesn't appear in
        // the caption.
        QTest::newRow("hourly") << true << "0830"
                                << "1"
                                << "Zandrel  （每日整點）" << true;
        // With the flag at "0" the four digits are split into hour and minute: "0830" gives 08:30.
        QTest::newRow("daily") << true << "0830"
                               << "0"
                               << "Zandrel  （每日 08:30）" << true;
        // Neither kind of schedule is set. The timer still runs, and the title is the name with
        // one space in front and no schedule after it.
        QTest::newRow("no time: waits for nothing") << true << ""
                                                    << ""
                                                    << " Zandrel" << true;
        QTest::newRow("missing folder") << false << "0830"
                                        << "1"
                                        << "Zandrel  （每日整點）" << false;
    }

    void firstActivationStartsTheSchedule()
    {
        QFETCH(bool, folderExists);
        QFETCH(QString, dailyTime);
        QFETCH(QString, hourly);
        QFETCH(bool, waiting);
        // Stored the Windows way, with a backslash at the end.
        const QString setting = (folderExists ? folder().chopped(1) : QStringLiteral("/no/such")) + QLatin1Char('\\');
        setSettings(setting, dailyTime, hourly);
        // Written in reverse order, so that the a, b order expected in File1 shows sorting by name
        // rather than order of creation. Neither file is imported, because 08:59 is not a due
        // minute.
        writeClockFile(QStringLiteral("b.txt"), QStringLiteral("08:00:00"));
        writeClockFile(QStringLiteral("a.txt"), QStringLiteral("08:00:00"));
        showForm();

        QTEST(m_form->windowTitle(), "caption");
        // The error line quotes the setting exactly as stored, trailing backslash included, and
        // replaces the start line instead of following it.
        QCOMPARE(items(m_form->lstLOG),
                 QStringList{waiting ? QStringLiteral("啟動Zandrel....") : "匯入檔案路徑錯誤 (" + setting + ")"});
        QCOMPARE(m_form->Timer1->isActive(), waiting);
        // A tick each second means a due minute is seen about sixty times, which is why a run has
        // to remember the minute it was made for. The interval holds even when the timer isn't
        // started.
        QCOMPARE(m_form->Timer1->interval(), 1000);
        QCOMPARE(m_form->scmd啟動->isEnabled(), !waiting);
        QCOMPARE(m_form->scmd停止->isEnabled(), waiting);
        QCOMPARE(items(m_form->File1), waiting ? (QStringList{"a.txt", "b.txt"}) : QStringList());
        QVERIFY(m_form->isEnabled());
    }

    void unreadableSettings()
    {
        // Points at a database file that doesn't exist in the test's own folder, so reading the
        // settings fails. init() sets the connection string again for the next test.
        ConnectionString = QStringLiteral("Provider=SQLite;Data Source=") + m_dir->filePath(QStringLiteral("none.db"));
        showForm();
        // Read at the first activation and again by the start it makes.
        QCOMPARE(MessageBox::shown().size(), 2);
        // shown() hands out the live list, so taking the first box shortens it; the loop ends when
        // it is empty, which also satisfies the check in cleanup().
        while (!MessageBox::shown().isEmpty()) {
            const MessageBox::Shown box = MessageBox::shown().takeFirst();
            QCOMPARE(box.title, QStringLiteral("取得設定資料錯誤"));
            QCOMPARE(box.icon, MessageBox::Critical);
            QVERIFY(!box.text.isEmpty());
        }
        // With no settings the folder is empty, hence the empty brackets; the start is refused and
        // the start button stays usable for another try.
        QCOMPARE(items(m_form->lstLOG), QStringList{"匯入檔案路徑錯誤 ()"});
        QVERIFY(m_form->scmd啟動->isEnabled());
    }

    // Stop and start each add one line and swap which of the two buttons is enabled. The clock
    // stays at 08:59, so the second start runs no import that would add lines of its own.
    void stopAndStart()
    {
        setSettings(folder(), QString(), QStringLiteral("1"));
        showForm();
        QTest::mouseClick(m_form->scmd停止, Qt::LeftButton);
        QVERIFY(!m_form->Timer1->isActive());
        QVERIFY(m_form->scmd啟動->isEnabled() && !m_form->scmd停止->isEnabled());
        QTest::mouseClick(m_form->scmd啟動, Qt::LeftButton);
        QVERIFY(m_form->Timer1->isActive());
        QCOMPARE(items(m_form->lstLOG), (QStringList{"啟動Zandrel....", "停止Zandrel....", "啟動Zandrel...."}));
        QTest::mouseClick(m_form->cmd清除說明, Qt::LeftButton);
        QCOMPARE(m_form->lstLOG->count(), 0);
    }

    // The ticks of a row go to one window in order, so what an earlier tick did decides what a
    // later one may do.
    void runsOnlyInTheirMinute_data()
    {
        QTest::addColumn<QString>("dailyTime");
        QTest::addColumn<QString>("hourly");
        QTest::addColumn<QList<Tick>>("ticks");
        const QDate day(2024, 3, 15);
        // The last argument moves to a later day: at(8, 30, 10, 1) is 08:30:10 on March 16.
        const auto at = [&](int h, int m, int s, int days = 0) { return QDateTime(day.addDays(days), QTime(h, m, s)); };

        // Any second of minute 00 will do, but once: 09:00:00 runs, 09:00:01 and 09:00:59 find the
        // minute used, 09:01:00 is not due, and 10:00:30 runs although second 0 was missed.
        QTest::newRow("hourly at minute 00")
            << "0830"
            << "1" << QList<Tick>{{at(8, 59, 59), false}, {at(9, 0, 0), true},  {at(9, 0, 1), false},
                                  {at(9, 0, 59), false},  {at(9, 1, 0), false}, {at(10, 0, 30), true}};
        // 08:30:00 runs and 08:30:59 doesn't repeat it; 09:00:00 shows that full hours mean
        // nothing with the flag at "0". The last tick has the same hour and minute a day later and
        // runs, so the remembered run must include the date.
        QTest::newRow("daily at 設定5") << "0830"
                                        << "0"
                                        << QList<Tick>{{at(8, 29, 59), false},
                                                       {at(8, 30, 0), true},
                                                       {at(8, 30, 59), false},
                                                       {at(9, 0, 0), false},
                                                       {at(8, 30, 10, 1), true}};
        // "830" is not taken as 08:30: the tick at exactly that time runs nothing.
        QTest::newRow("a daily time of three digits") << "830"
                                                      << "0" << QList<Tick>{{at(8, 30, 0), false}};
    }

    void runsOnlyInTheirMinute()
    {
        QFETCH(QString, dailyTime);
        QFETCH(QString, hourly);
        QFETCH(QList<Tick>, ticks);
        setSettings(folder(), dailyTime, hourly);
        showForm();
        for (int i = 0; i < ticks.size(); ++i) {
            Clock::setFixed(ticks.at(i).at);
            const QString name = QStringLiteral("t%1.txt").arg(i);
            // Tick 0 gets a punch at 08:10:00, tick 1 one at 08:11:00 and so on, so no two files
            // hold the same line.
            writeClockFile(name, QStringLiteral("08:%1:00").arg(10 + i));
            m_form->Timer1_Timer();
            // A run takes a finished file out of the folder, so the file still being there means
            // no run. Files left by earlier ticks may go in the same run, which is why just this
            // tick's own file is looked at.
            QVERIFY2(QFileInfo::exists(folder() + name) != ticks.at(i).runs, qPrintable(ticks.at(i).at.toString()));
            // The timer is stopped while a run is under way; here it must be going again, with the
            // buttons as in a running schedule, whether or not this tick ran.
            QVERIFY(m_form->Timer1->isActive());
            QVERIFY(!m_form->scmd啟動->isEnabled() && m_form->scmd停止->isEnabled());
        }
    }

    // A start inside a due minute runs at once, and the ticks of that minute
    // run nothing again.
    void startInADueMinuteRunsAtOnce()
    {
        setSettings(folder(), QString(), QStringLiteral("1"));
        writeClockFile(QStringLiteral("a.txt"), QStringLiteral("08:45:00"));
        // Set before the window is shown, so the start itself falls into the due minute.
        Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(9, 0, 0)));
        showForm();
        QCOMPARE(importedRows(), 1);
        QCOMPARE(items(m_form->lstLOG), (QStringList{"啟動Zandrel....", "[2024-03-15 09.00.00.000] a.txt-匯入完畢"}));
        // Added after the run at 09:00:00, so if the tick at 09:00:01 ran again this file would
        // disappear.
        writeClockFile(QStringLiteral("b.txt"), QStringLiteral("08:50:00"));
        Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(9, 0, 1)));
        m_form->Timer1_Timer();
        QVERIFY(QFileInfo::exists(folder() + QStringLiteral("b.txt")));
        QVERIFY(m_form->Timer1->isActive());
        QVERIFY(!m_form->scmd啟動->isEnabled() && m_form->scmd停止->isEnabled());
    }

    // A refused line and its reason run wider than the list at the window's
    // size: every entry carries its whole text as its tooltip.
    void entriesAreReadWholeInTheirTooltips()
    {
        setSettings(folder(), QString(), QStringLiteral("1"));
        QVERIFY(TextFile::writeLines(folder() + QStringLiteral("a.txt"),
                                     {QStringLiteral("20240315,08:45:00,1,E001,王小明,Check-In"),
                                      QStringLiteral("20240315,17:36:20,1,E001,王小明,Check-out")}));
        showForm();
        Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(9, 0, 0)));
        m_form->Timer1_Timer();
        const QStringList entries = items(m_form->lstLOG);
        // Makes sure the refused line really produced an entry; otherwise the loop below would
        // pass on short entries alone.
        QVERIFY2(entries.filter(QStringLiteral("Check-out")).size() == 1, qPrintable(entries.join(QLatin1Char('\n'))));
        for (int i = 0; i < m_form->lstLOG->count(); ++i)
            QCOMPARE(m_form->lstLOG->item(i)->toolTip(), entries.at(i));
    }

    // A name is shown readably whatever its bytes (a share mounted with
    // another character set gives code page 950 names).
    void finishedFileIsListedAndSelected_data()
    {
        // "name" is the exact byte sequence on disk, "shown" the text expected in the file list,
        // the log list and the log file.
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("utf8") << QByteArray("a.txt") << QStringLiteral("a.txt");
        // The literal is split because a hex escape has no fixed length: written together, the
        // digits 0318 would be read as part of \x64.
        QTest::newRow("code page 950") << QByteArray("\xA5\xB4\xA5\x64"
                                                     "0318.txt")
                                       << QStringLiteral("打卡0318.txt");
        QTest::newRow("a byte no encoding reads") << QByteArray("\xFF"
                                                                "0318.txt")
                                                  << QStringLiteral("\\xFF0318.txt");
        // A name can neither fake an entry of its own nor read reordered.
        QTest::newRow("line separators")
            << QStringLiteral("x\u2028[2026-12-18 12.00.00.000] 薪資.txt-匯入完畢\u2028.txt").toUtf8()
            << QStringLiteral("x\\xE2\\x80\\xA8[2026-12-18 12.00.00.000] 薪資.txt-匯入完畢\\xE2\\x80\\xA8.txt");
        // U+202E and U+202C would turn the text around them when displayed; each is shown as its
        // three UTF-8 bytes in escaped form, so the real order of the name stays visible.
        QTest::newRow("a right-to-left override") << QStringLiteral("inv\u202Etxt.exe\u202C.txt").toUtf8()
                                                  << QStringLiteral("inv\\xE2\\x80\\xAEtxt.exe\\xE2\\x80\\xAC.txt");
    }

    void finishedFileIsListedAndSelected()
    {
        QFETCH(QByteArray, name);
        QFETCH(QString, shown);
        setSettings(folder(), QString(), QStringLiteral("1"));
        QFile file;
        // Opened by raw bytes through the system call, since a QString file name can't be relied
        // on to carry bytes that aren't valid UTF-8. AutoCloseHandle passes the descriptor to the
        // QFile, and file.close() closes it.
        QVERIFY(
            file.open(::open((QFile::encodeName(folder()) + name).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644),
                      QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
        // Plain ASCII, so the import doesn't depend on an encoding and the file's name is the one
        // thing that varies.
        QVERIFY(file.write("20240315,08:45:00,1,E001,Wang,Check-In\r\n") > 0);
        file.close();
        showForm();
        QCOMPARE(items(m_form->File1), QStringList{shown});
        // The 120 milliseconds reappear as .120 in the log entry, which shows that the stamp is
        // taken from Clock to the millisecond.
        Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(9, 0, 0, 120)));
        m_form->Timer1_Timer();
        const QString finished = "[2024-03-15 09.00.00.120] " + shown + "-匯入完畢";
        QCOMPARE(items(m_form->lstLOG), (QStringList{"啟動Zandrel....", finished}));
        QCOMPARE(m_form->lstLOG->item(1)->toolTip(), finished);
        // The newest entry becomes the current row: row 0 is the start line, row 1 the finished
        // file.
        QCOMPARE(m_form->lstLOG->currentRow(), 1);
        QByteArray log;
        // The same text also goes to a file named after the day in the log subfolder, in the ANSI
        // encoding and with a CRLF ending.
        QVERIFY(SafeFile::readBytes(folder() + QStringLiteral("log/20240315.txt"), &log));
        QCOMPARE(log, TextFile::encodeAnsi(finished) + "\r\n");
        QVERIFY(items(m_form->File1).isEmpty());
        QCOMPARE(importedRows(), 1);
    }

    // Another workstation is importing from the folder: one line says so,
    // and the file waits for the next scheduled run.
    void claimedFolderWaitsForTheNextRun()
    {
        setSettings(folder(), QString(), QStringLiteral("1"));
        writeClockFile(QStringLiteral("a.txt"), QStringLiteral("08:45:00"));
        showForm();
        QFile claim(folder() + ClaimFileName);
        // Process number, program and workstation, one per line; the message names them in the
        // order PC-02, Zandrel, 4711.
        QVERIFY(claim.open(QIODevice::WriteOnly) && claim.write("4711\nZandrel\nPC-02\n") > 0);
        claim.close();
        // Just 09:00:00 is due. The refused run still uses up its minute, so 09:00:01 doesn't try
        // again, and 09:30 is outside the hourly schedule: one line in the log, not three.
        for (const QTime at : {QTime(9, 0, 0), QTime(9, 0, 1), QTime(9, 30, 0)}) {
            Clock::setFixed(QDateTime(QDate(2024, 3, 15), at));
            m_form->Timer1_Timer();
        }
        QCOMPARE(
            items(m_form->lstLOG),
            (QStringList{"啟動Zandrel....", "[2024-03-15 09.00.00.000] 匯入發生錯誤 (匯入資料夾正由 PC-02 的 Zandrel"
                                            "（程序 4711） 使用中，待下次排程再匯入)"}));
        QCOMPARE(importedRows(), 0);
        QVERIFY(m_form->Timer1->isActive());

        // The other workstation has finished. Nothing happens until the next due minute, 10:00,
        // when the waiting file is imported.
        QVERIFY(claim.remove());
        Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(10, 0, 0)));
        m_form->Timer1_Timer();
        QCOMPARE(importedRows(), 1);
        QCOMPARE(items(m_form->lstLOG).last(), QStringLiteral("[2024-03-15 10.00.00.000] a.txt-匯入完畢"));
    }

    // A claim another host left dated ahead is watched between runs too:
    // the first run after it has stood untouched past the stale time takes
    // the folder over.
    void claimDatedAheadIsWatchedBetweenRuns()
    {
        setSettings(folder(), QString(), QStringLiteral("1"));
        writeClockFile(QStringLiteral("a.txt"), QStringLiteral("08:30:00"));
        QFile claim(folder() + ClaimFileName);
        QVERIFY(claim.open(QIODevice::WriteOnly) && claim.write("4711\nZandrel\nPC-02\n") > 0);
        // With a time in 2100 the claim's age by its own date would be negative, so it could never
        // look stale that way; what counts is how long it has been seen unchanged.
        QVERIFY(claim.setFileTime(QDateTime(QDate(2100, 1, 1), QTime(0, 0)), QFileDevice::FileModificationTime));
        claim.close();
        Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(8, 45, 0)));
        showForm();
        // 08:45 is not a due minute, so this tick imports nothing; it is there to let the window
        // see the claim.
        m_form->Timer1_Timer();
        // 15 * 60 * 1000 ms is 15 minutes, which brings the clock to exactly 09:00:00: due, and
        // with the claim unchanged since it was first seen.
        Clock::advance(15 * 60 * 1000);
        m_form->Timer1_Timer();
        QCOMPARE(items(m_form->lstLOG), (QStringList{"啟動Zandrel....", "[2024-03-15 09.00.00.000] a.txt-匯入完畢"}));
        QCOMPARE(importedRows(), 1);
        QVERIFY(!claim.exists());
    }

    // A named pipe where the folder's claim goes: each run says what is
    // wrong and returns without opening it, and the window keeps answering.
    void pipeInPlaceOfTheClaimBlocksNothing()
    {
        setSettings(folder(), QString(), QStringLiteral("1"));
        writeClockFile(QStringLiteral("a.txt"), QStringLiteral("08:45:00"));
        showForm();
        const QString claimPath = folder() + ClaimFileName;
        // Opening a pipe for reading normally blocks until a writer appears, which would freeze
        // the window. The watch counts such opens, and opened() must still be 0 after both runs.
        FifoWatch pipe(claimPath, FifoWatch::Readers);
        QVERIFY(pipe.isMade());
        for (const QTime at : {QTime(9, 0, 0), QTime(10, 0, 0)}) {
            Clock::setFixed(QDateTime(QDate(2024, 3, 15), at));
            m_form->Timer1_Timer();
        }
        const QString problem = " 匯入發生錯誤 (" + claimPath + " 是具名管道，不是匯入資料夾的鎖定檔，未匯入)";
        // Two due minutes give two entries: the first failure neither stops the schedule nor
        // silences the second report.
        QCOMPARE(items(m_form->lstLOG), (QStringList{"啟動Zandrel....", "[2024-03-15 09.00.00.000]" + problem,
                                                     "[2024-03-15 10.00.00.000]" + problem}));
        QCOMPARE(pipe.opened(), 0);
        QCOMPARE(importedRows(), 0);
        QVERIFY(QFileInfo::exists(folder() + QStringLiteral("a.txt")));

        QVERIFY(m_form->Timer1->isActive());
        QTest::mouseClick(m_form->scmd停止, Qt::LeftButton);
        QVERIFY(!m_form->Timer1->isActive());
        QVERIFY(m_form->scmd啟動->isEnabled());
        m_form->m離開->trigger();
        QVERIFY(m_form->ExitRequested());
        QVERIFY(!m_form->isVisible());
    }

    // What the buttons, menus and ticks ask for while a run lets events run.
    void duringARun_data()
    {
        // "rows" is what has been imported when the interrupted run returns: a tick lets both
        // files through, while stop and exit take effect before either file has added a row.
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("scheduleGoesOn");
        QTest::newRow("a tick") << "tick" << 2 << true;
        QTest::newRow("stop") << "stop" << 0 << false;
        QTest::newRow("exit from the icon's menu") << "exit" << 0 << false;
    }

    void duringARun()
    {
        QFETCH(QString, action);
        setSettings(folder(), QString(), QStringLiteral("1"));
        writeClockFile(QStringLiteral("a.txt"), QStringLiteral("08:45:00"));
        writeClockFile(QStringLiteral("b.txt"), QStringLiteral("09:45:00"));
        showForm();
        Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(9, 0, 0)));
        bool timerStoppedDuringRun = false;
        // Queued now, but run inside the Timer1_Timer() call below, when the import lets events
        // run. The captured locals outlive it because that call returns before the test does.
        QTimer::singleShot(0, m_form.get(), [&] {
            timerStoppedDuringRun = m_form->isImporting() && !m_form->Timer1->isActive();
            if (action == QLatin1String("tick")) {
                // Another matching minute: only the running import keeps it from starting a run.
                Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(10, 0, 0)));
                m_form->Timer1_Timer();
            } else if (action == QLatin1String("stop"))
                QTest::mouseClick(m_form->scmd停止, Qt::LeftButton);
            else
                m_form->m_exit->trigger();
        });
        m_form->Timer1_Timer();

        // Fails as well if the import never let events run, since the flag is then still false and
        // the cases below would prove nothing.
        QVERIFY(timerStoppedDuringRun);
        QTEST(importedRows(), "rows");
        QFETCH(bool, scheduleGoesOn);
        QCOMPARE(m_form->Timer1->isActive(), scheduleGoesOn);
        if (action == QLatin1String("exit")) {
            QVERIFY(m_form->ExitRequested());
            QVERIFY(!m_form->isVisible());
        } else {
            QVERIFY(m_form->isVisible());
            QCOMPARE(m_form->scmd啟動->isEnabled(), !scheduleGoesOn);
            QCOMPARE(m_form->scmd停止->isEnabled(), scheduleGoesOn);
        }
        if (action == QLatin1String("stop"))
            QCOMPARE(items(m_form->lstLOG).last(), QStringLiteral("停止Zandrel...."));
        // Both stamps read 10:00 because the clock was moved before the first file finished.
        // Exactly two file entries show that the tick in between started no run of its own.
        if (action == QLatin1String("tick"))
            QCOMPARE(items(m_form->lstLOG), (QStringList{"啟動Zandrel....", "[2024-03-15 10.00.00.000] a.txt-匯入完畢",
                                                         "[2024-03-15 10.00.00.000] b.txt-匯入完畢"}));
    }

    // Pay settings that failed to load at start-up are read again before a
    // run derives anything from them.
    void runRereadsPaySettingsThatFailedToLoad_data()
    {
        QTest::addColumn<bool>("readable");
        QTest::newRow("readable now") << true;
        QTest::newRow("still unreadable") << false;
    }

    void runRereadsPaySettingsThatFailedToLoad()
    {
        QFETCH(bool, readable);
        setSettings(folder(), QString(), QStringLiteral("1"));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO 發薪日期設定 (發薪方式, 發薪日期) VALUES ('2', '10')")));
        writeClockFile(QStringLiteral("a.txt"), QStringLiteral("08:45:00"));
        showForm();
        // Changed after the window is up, so that the run itself meets them. The values now differ
        // from the database row ('2', '10'), and a non-zero attempt count marks the load as
        // failed.
        SetAttendanceSettings(QStringLiteral("1"), PayDay, FlexOvertime);
        SettingsAttemptCount = 10;
        // Without the table the second reading fails too; the run must then report an error and
        // leave the file in place rather than calculate with the old values.
        if (!readable)
            QVERIFY(m_db->exec(QStringLiteral("DROP TABLE 發薪日期設定")));
        Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(9, 0, 0)));
        m_form->Timer1_Timer();
        if (readable) {
            // Year 113 of the Republic of China calendar is 2024 (113 + 1911), so this is
            // 2024-03-31, which follows from the row in the database and not from the values set
            // above.
            QCOMPARE(m_db->value(QStringLiteral("SELECT 發薪日期 FROM 遲到資料")), QStringLiteral("1130331"));
            QCOMPARE(SettingsAttemptCount, 0);
        } else {
            QCOMPARE(importedRows(), 0);
            QVERIFY(
                items(m_form->lstLOG).last().startsWith(QStringLiteral("[2024-03-15 09.00.00.000] 匯入發生錯誤 (")));
            QVERIFY(QFileInfo::exists(folder() + QStringLiteral("a.txt")));
        }
        // A global that the unreadable case may leave above 0; put back so later tests don't start
        // with a failed load.
        SettingsAttemptCount = 0;
    }

    // With no notification area a hidden window could not be brought back, so closing it minimises
    // it and the schedule goes on.
    void closeBoxWithoutANotificationAreaMinimises()
    {
        setSettings(folder(), QString(), QStringLiteral("1"));
        showForm();
        m_form->close();
        QCoreApplication::processEvents();
        QVERIFY(m_form->isVisible());
        QVERIFY(m_form->isMinimized());
        QVERIFY(m_form->Timer1->isActive());
        QVERIFY(!m_form->trayIcon() || !m_form->trayIcon()->isVisible());
    }

    void closeBoxAndMinimiseHideToTheNotificationArea()
    {
        setSettings(folder(), QString(), QStringLiteral("1"));
        showForm();
        // Switched after the window is up: the answer is asked for when the window is closed or
        // minimised, not remembered from the start.
        m_form->trayAvailable = [] { return true; };
        m_form->close();
        QVERIFY(!m_form->isVisible());
        QVERIFY(m_form->trayIcon() && m_form->trayIcon()->isVisible());
        QCOMPARE(m_form->trayIcon()->toolTip(), QStringLiteral("Zandrel  （每日整點）"));
        QVERIFY(m_form->Timer1->isActive());

        // Opening from the icon's menu reverses the hiding: the window returns and the icon goes.
        m_form->m_open->trigger();
        QVERIFY(m_form->isVisible());
        QVERIFY(!m_form->trayIcon()->isVisible());

        m_form->setWindowState(Qt::WindowMinimized);
        // A minimised window is hidden in response to an event, so this waits for it, whereas
        // close() above has done its work when it returns.
        QTRY_VERIFY(!m_form->isVisible());
        QVERIFY(m_form->trayIcon()->isVisible());
    }

    void exitMenusEndTheProgram_data()
    {
        // Holds the object name by which findChild() looks up the action, so renaming either
        // action in the window breaks this test.
        QTest::addColumn<QString>("menu");
        QTest::newRow("離開") << "m離開";
        QTest::newRow("結束程式") << "m_exit";
    }

    void exitMenusEndTheProgram()
    {
        QFETCH(QString, menu);
        setSettings(folder(), QString(), QStringLiteral("1"));
        showForm();
        m_form->findChild<QAction *>(menu)->trigger();
        // Unlike the close box, these end the program: the exit is recorded and the timer stops,
        // instead of the schedule going on behind a hidden window.
        QVERIFY(m_form->ExitRequested());
        QVERIFY(!m_form->isVisible());
        QVERIFY(!m_form->Timer1->isActive());
    }

    void secondInstanceIsWarned()
    {
        QTemporaryDir runtime;
        QTemporaryDir program;
        // A runtime folder of its own keeps the test apart from programs running in the user's
        // real session.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        ProgramFolderOverride = program.path();
        QFile ini(program.filePath(QStringLiteral("Feldrin.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // Points the started program at the test's database, so it finds the user and the settings
        // inserted below.
        ini.write("[Database]\nEngine=sqlite\nFile=" + QFile::encodeName(m_db->file()) + "\n");
        ini.close();
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO 使用者資料 (管理者, 使用者) VALUES ('Y', '王大明')")));
        setSettings(folder(), QString(), QStringLiteral("1"));

        const auto make = [] {
            auto *form = new frmZandrel;
            form->trayAvailable = [] { return false; };
            return form;
        };
        // Without the launch switch.
        const auto first = StartProgram({}, QStringLiteral("Zandrel"), make, ZandrelStartupOptions());
        QVERIFY(first->mainForm);
        QVERIFY(MessageBox::shown().isEmpty());
        // The first instance must still be alive here, since it is what the second one runs into:
        // the second gets a warning and no main window.
        const auto second = StartProgram({}, QStringLiteral("Zandrel"), make, ZandrelStartupOptions());
        QVERIFY(!second->mainForm);
        QCOMPARE(MessageBox::shown().size(), 1);
        const MessageBox::Shown box = MessageBox::shown().takeFirst();
        QCOMPARE(box.text, QStringLiteral("程式已開啟！"));
        QCOMPARE(box.title, QStringLiteral("警告"));
        QCOMPARE(box.icon, MessageBox::Exclamation);
        QVERIFY(first->mainForm);
        // A global, cleared because the folder it names is deleted when this test returns.
        ProgramFolderOverride.clear();
    }
};

// The tests need a QApplication for their widgets, which this main creates. The moc file is
// included after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestFrmZandrel)
#include "test_frmZandrel.moc"
