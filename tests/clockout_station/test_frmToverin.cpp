// The clock-out kiosk as an employee uses it: the window, a card swiped at
// the station's date and time, the day's clock-out row and the overtime rows
// and audit rows the swipe derives, a swipe that fails leaving nothing
// behind, and the button that starts the clerk program.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "AttendanceRows.h"
#include "Clock.h"
#include "Database.h"
#include "Globals.h"
#include "Settings.h"
#include "KioskFixture.h"
#include "MessageBox.h"
#include "RecordWindowFixture.h"
#include "Sound.h"
#include "Startup.h"
#include "TestSupport.h"
#include "Widgets.h"
#include "frmToverin.h"

using namespace record_window_test;
using namespace kiosk_test;

namespace {
// init() puts this name in StationUser and audit() expects it back in the audit rows, so one
// constant serves both sides. The doubled backslash is a single character in the stored text.
const QString Station = QStringLiteral("KIOSK1\\clerk");

// Returns nothing because QVERIFY leaves the function with a bare return, so a failed insert ends
// the seeding here and not the calling test itself.
void seed(TempDatabase &temp)
{
    // Each employee covers a case of the overtime start and rates: A01 starts at 18:00 with all
    // rates set, A02 at 18:30 with a rate per 分 only, A03 has no start, A04 an hour without its
    // minute, A05 a start without an amount. A02's leaving date is empty text and the others' is
    // NULL; the tests swipe both kinds through.
    QVERIFY(temp.exec(QStringLiteral(
        "INSERT INTO 人事資料 (員工代號, 員工姓名, 卡號, 行動電話, 發送, 加班起算時, 加班起算分, 加班費1, 加班費1_1, "
        "加班費2, 加班費2_1, 加班費3, 加班費3_1, 加班費4, 加班費4_1, 加班費5, 加班費5_1, 離職日期) VALUES "
        "('A01', '王小明', 'C001', '0911', 'Y', '18', '00', '100', '時', '150', '時', '200', '時', '250', '時', '90', "
        "'時', NULL), "
        "('A02', '陳美玲', 'C002', '', '', '18', '30', '', '', '120', '分', '', '', '', '', '', '', ''), "
        "('A03', '王小華', 'C003', '', '', '', '', '', '', '150', '時', '', '', '', '', '', '', NULL), "
        "('A04', '林大同', 'C004', '', '', '18', '', '', '', '150', '時', '', '', '', '', '', '', NULL), "
        "('A05', '張美華', 'C005', '', '', '18', '00', '', '', '', '時', '', '', '', '', '', '', NULL)")));
}

using Fixture = WindowFixture<frmToverin>;

// The key need not be a card number: laterSwipesUpdateTheDay() sends a card, a name and an
// employee code through this same box.
void swipe(frmToverin &kiosk, const QString &key)
{
    swipeCard(kiosk.txt卡號, key);
}

// Gives each row as one string with its columns joined by blanks, in the order of the numbers. An
// empty column still leaves its blank, so a row without a time has two blanks in a row and an
// empty status ends the string with one.
QStringList clockOutRows(TempDatabase &temp)
{
    QStringList rows;
    // COALESCE spells a NULL note as the word null, since in the joined string it could not
    // otherwise be told from an empty one.
    for (const QStringList &row :
         temp.rows(QStringLiteral("SELECT 流水單號, 下班日期, 下班時間, 員工代號, COALESCE(備註, 'null'), 狀態 FROM "
                                  "下班資料 ORDER BY 流水單號")))
        rows << row.join(QLatin1Char(' '));
    return rows;
}

// The audit line expected for one overtime number at the moment of the swipe; the user and the
// kind are the same in all of these tests.
QString audit(const QString &po, const QDateTime &at)
{
    return kioskAuditLine(po, Station, QStringLiteral("加班"), at);
}

} // namespace

// A test fixes the clock, builds a seeded window on a database of its own, opens it, swipes, and
// then reads the tables back as text. Clock, station user, settings and busy timeout are
// process-wide and set again by init(), so tests do not depend on each other's order. When a test
// moves the clock while the window is open, it calls Timer1_Timer() before the next swipe so that
// the window takes over the new moment.
class TestToverin : public QObject
{
    Q_OBJECT

    QTemporaryDir m_program;

private slots:
    // Runs once before the first test and makes the temporary folder the program folder, with the
    // sound file and the Velmora recorder in it. The folder is a member so that it lives until the
    // last test has used it.
    void initTestCase()
    {
        QVERIFY(m_program.isValid());
        ProgramFolderOverride = m_program.path();
        QVERIFY(QFile::copy(sourcePath(QStringLiteral("database/答對音效.wav")),
                            m_program.filePath(QStringLiteral("答對音效.wav"))));
        // velmoraAtTheSixthRight() passes the same folder and name to its check, so the two places
        // have to agree.
        QVERIFY(writeArgumentRecorder(m_program.path(), QStringLiteral("Velmora")));
    }

    // Runs before every test and every data row. Tests that set no clock of their own depend on
    // this moment: 20:00:59 is 120 whole minutes after an 18:00 start, which is enough for an
    // overtime row and its audit row.
    void init()
    {
        resetProcess(rocMoment(QStringLiteral("1130506 20:00:59")));
        StationUser = Station;
        // Pay method, pay day and flexible overtime, in that order. With pay day 05, overtime of
        // 1130506 is paid on 1130605, the date seen in the expected rows.
        SetAttendanceSettings(QStringLiteral("1"), QStringLiteral("05"), QStringLiteral("1"));
        // lockedDatabaseRefusesTheSwipe() shortens this timeout and does not put it back, so it is
        // restored here for whichever test comes next.
        Database::setBusyTimeout(10000);
    }

    // Undoes the process-wide overrides once, after the last test. Between tests the clock stays
    // fixed, and init() simply sets it again.
    void cleanupTestCase()
    {
        ProgramFolderOverride.clear();
        Clock::reset();
    }

    void windowAsDescribed()
    {
        Fixture kiosk(seed);
        QVERIFY(kiosk.open());
        QCOMPARE(kiosk->windowTitle(), QStringLiteral("Toverin"));
        QCOMPARE(kiosk->lbl名稱->text(), QStringLiteral("Toverin"));
        QCOMPARE(kiosk->txt下班日期->objectName(), QStringLiteral("txt下班日期"));
        // Seven characters hold a date such as 1130506, and the time box's eight hold one such as
        // 20:00:59.
        QCOMPARE(kiosk->txt下班日期->maxLength(), 7);
        QCOMPARE(kiosk->txt下班時間->objectName(), QStringLiteral("txt下班時間"));
        QCOMPARE(kiosk->txt下班時間->maxLength(), 8);
        // longCodeAndNameStoredWhole() builds on these limits of ten: its code of twelve
        // characters does not fit the box.
        QCOMPARE(kiosk->txt員工代號->maxLength(), 10);
        QCOMPARE(kiosk->txt員工姓名->maxLength(), 10);
        // The failure text is in the label from the start; a failed look-up only has to show it.
        QCOMPARE(kiosk->lbl刷卡失敗->text(), QStringLiteral("刷卡失敗：此卡號尚未建檔！"));
        QCOMPARE(kiosk->scmd確定->text(), QStringLiteral("確定新增  "));
        QAction *exit = kiosk->Toolbar1->button(QStringLiteral("exit"));
        // Stops the test when the button is missing, before the next lines use the pointer.
        QVERIFY(exit);
        QCOMPARE(exit->iconText(), QStringLiteral("   離開   "));
        QCOMPARE(exit->toolTip(), QStringLiteral("離開(ESC)"));
        QAction *velmora = kiosk->Toolbar2->button(QStringLiteral("Velmora"));
        QVERIFY(velmora);
        QCOMPARE(velmora->iconText(), QStringLiteral("Velmora"));
        QCOMPARE(velmora->toolTip(), QStringLiteral("Velmora"));
        QCOMPARE(kiosk->cbo加班理由->objectName(), QStringLiteral("cbo加班理由"));
        // isHidden() tells that the widget itself was hidden, whereas isVisible() would also be
        // false merely because a parent is not shown.
        QVERIFY(kiosk->pic理由->isHidden());
        QVERIFY(kiosk->findChild<QLabel *>(QStringLiteral("lbl簡訊發送成功"))->isHidden());
    }

    // One swipe on a fresh day: the clock-out row, and the overtime the
    // station derives from the employee's matching clock-in.
    void swipeWritesTheDay_data()
    {
        // An empty clockIn or holiday means that no such row is inserted. An overtime entry reads:
        // number, day, pay date, 1 for a flexible row or 0 for an ordinary one, then each span
        // with its hours and minutes, and the rate with its pay on a flexible row. The audited
        // column lists the overtime numbers that get an audit row.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("clockIn");
        QTest::addColumn<QString>("holiday");
        QTest::addColumn<QString>("flex");
        QTest::addColumn<QString>("clockOut");
        QTest::addColumn<QStringList>("overtime");
        QTest::addColumn<QStringList>("audited");

        const QString in = QStringLiteral("1130506 08:00:00");
        // 18:00:40 is still the minute 18:00, so there are zero whole minutes of overtime and no
        // row is written.
        QTest::newRow("within the start's minute") << "C001" << in << ""
                                                   << "1"
                                                   << "1130506 18:00:40" << QStringList() << QStringList();
        QTest::newRow("before the start") << "C001" << in << ""
                                          << "1"
                                          << "1130506 17:59:59" << QStringList() << QStringList();
        // The seconds of 20:00:59 are dropped, which leaves 18:00 to 20:00. Those 120 minutes fill
        // S1 exactly, so S2 does not appear yet.
        QTest::newRow("120 minutes") << "C001" << in << ""
                                     << "1"
                                     << "1130506 20:00:59"
                                     << QStringList{"1130506001 1130506 1130605 0 S1=18:00-20:00 2h 120m"}
                                     << QStringList{"1130506001"};
        // One second later than the case above is the 121st minute, and it opens S2. One minute is
        // 1/60 = 0.0167 hours, rounded to 0.02.
        QTest::newRow("121 minutes")
            << "C001" << in << ""
            << "1"
            << "1130506 20:01:00"
            << QStringList{"1130506001 1130506 1130605 0 S1=18:00-20:00 2h 120m S2=20:00-20:01 0.02h 1m"}
            << QStringList{"1130506001"};
        // 240 minutes fill S1 and S2 with 120 each. Flexible overtime begins only beyond that, so
        // there is still a single row.
        QTest::newRow("240 minutes, flexible on")
            << "C001" << in << ""
            << "1"
            << "1130506 22:00:30"
            << QStringList{"1130506001 1130506 1130605 0 S1=18:00-20:00 2h 120m S2=20:00-22:00 2h 120m"}
            << QStringList{"1130506001"};
        // The 241st minute goes to a second row, marked 1, with a number and an audit row of its
        // own. Its pay comes from the employee's second rate: 0.02 hours at 150 per 時 is 3.
        QTest::newRow("241 minutes, flexible on")
            << "C001" << in << ""
            << "1"
            << "1130506 22:01:00"
            << QStringList{"1130506001 1130506 1130605 0 S1=18:00-20:00 2h 120m S2=20:00-22:00 2h 120m",
                           "1130506002 1130506 1130605 1 S2=22:00-22:01 0.02h 1m 150時=3"}
            << QStringList{"1130506001", "1130506002"};
        // With flexible overtime off, S2 has no upper limit and keeps the extra minute: 121
        // minutes, 2.02 hours, and no second row.
        QTest::newRow("241 minutes, flexible off")
            << "C001" << in << ""
            << "0"
            << "1130506 22:01:00"
            << QStringList{"1130506001 1130506 1130605 0 S1=18:00-20:00 2h 120m S2=20:00-22:01 2.02h 121m"}
            << QStringList{"1130506001"};
        // Both spans move with the employee's start of 18:30. The swipe at 21:45 gives 195
        // minutes, 120 in S1 and 75 in S2, so the flexible row stays away although the setting is
        // on.
        QTest::newRow("start at half past")
            << "C002" << in << ""
            << "1"
            << "1130506 21:45:10"
            << QStringList{"1130506001 1130506 1130605 0 S1=18:30-20:30 2h 120m S2=20:30-21:45 1.25h 75m"}
            << QStringList{"1130506001"};
        // The pay is worked out from the rounded hours, not from the minutes: 61 minutes are 1.02
        // hours, and 1.02 x 60 x 120 = 7344, where 61 x 120 would give 7320.
        QTest::newRow("flexible rate per minute")
            << "C002" << in << ""
            << "1"
            << "1130506 23:31:00"
            << QStringList{"1130506001 1130506 1130605 0 S1=18:30-20:30 2h 120m S2=20:30-22:30 2h 120m",
                           "1130506002 1130506 1130605 1 S2=22:30-23:31 1.02h 61m 120分=7344"}
            << QStringList{"1130506001", "1130506002"};
        // An employee without an amount still gets the flexible row, with rate and pay 0, so the
        // time is recorded all the same.
        QTest::newRow("flexible without a rate")
            << "C005" << in << ""
            << "1"
            << "1130506 22:01:00"
            << QStringList{"1130506001 1130506 1130605 0 S1=18:00-20:00 2h 120m S2=20:00-22:00 2h 120m",
                           "1130506002 1130506 1130605 1 S2=22:00-22:01 0.02h 1m 0時=0"}
            << QStringList{"1130506001", "1130506002"};
        // On a holiday the whole stay counts, from the clock-in and not from the 18:00 start.
        // Seconds are dropped at both ends, so 08:00 to 17:30 is 570 minutes or 9.5 hours, all in
        // S3. Holiday rows get no audit row.
        QTest::newRow("holiday") << "C001"
                                 << "1130506 08:00:20"
                                 << "六"
                                 << "1"
                                 << "1130506 17:30:10"
                                 << QStringList{"1130506001 1130506 1130605 0 S3=08:00-17:30 9.5h 570m"}
                                 << QStringList();
        // The weekday stored with the holiday picks the span: 日 puts the same 570 minutes in S4
        // where 六 puts them in S3.
        QTest::newRow("Sunday holiday") << "C001"
                                        << "1130506 08:00:20"
                                        << "日"
                                        << "1"
                                        << "1130506 17:30:10"
                                        << QStringList{"1130506001 1130506 1130605 0 S4=08:00-17:30 9.5h 570m"}
                                        << QStringList();
        // The overtime belongs to the day of the clock-in, so 02:30 of the next day is written as
        // 26:30, and 20:00 to 26:30 is 6.5 hours. The clock-out row itself keeps the date 1130817.
        QTest::newRow("holiday shift past midnight")
            << "C001"
            << "1130816 20:00:00"
            << "六"
            << "1"
            << "1130817 02:30:00" << QStringList{"1130816001 1130816 1130905 0 S3=20:00-26:30 6.5h 390m"}
            << QStringList();
        QTest::newRow("holiday within the clock-in's minute") << "C001"
                                                              << "1130506 08:00:10"
                                                              << "六"
                                                              << "1"
                                                              << "1130506 08:00:50" << QStringList() << QStringList();
        // The start is not used to measure holiday time, yet an employee without one gets no
        // holiday overtime either.
        QTest::newRow("holiday, no overtime start") << "C003"
                                                    << "1130506 08:00:00"
                                                    << "六"
                                                    << "1"
                                                    << "1130506 17:30:00" << QStringList() << QStringList();
        // An hour without its minute counts as no start at all.
        QTest::newRow("holiday, overtime start without minute") << "C004"
                                                                << "1130506 08:00:00"
                                                                << "六"
                                                                << "1"
                                                                << "1130506 17:30:00" << QStringList() << QStringList();
        QTest::newRow("no clock-in") << "C001"
                                     << ""
                                     << ""
                                     << "1"
                                     << "1130506 21:00:00" << QStringList() << QStringList();
        // Number and date follow the clock-in's day, but the length goes by the time of day of the
        // swipe: 18:00 to 19:00 is 60 minutes, not the 25 hours since 18:00 of the day before.
        QTest::newRow("clock-in of an earlier day")
            << "C001"
            << "1130505 20:00:00"
            << ""
            << "1"
            << "1130506 19:00:00" << QStringList{"1130505001 1130505 1130605 0 S1=18:00-19:00 1h 60m"}
            << QStringList{"1130505001"};
        // The pay date falls in the following month, so December 113 has to carry over into
        // January 114.
        QTest::newRow("pay date in the next year")
            << "C001"
            << "1131231 08:00:00"
            << ""
            << "1"
            << "1131231 19:00:00" << QStringList{"1131231001 1131231 1140105 0 S1=18:00-19:00 1h 60m"}
            << QStringList{"1131231001"};
    }

    // Plays one row of the table: stores the clock-in and holiday, opens the window at the
    // clock-out's moment, swipes once, then checks the clock-out row, the overtime, the audit rows
    // and what the employee sees.
    void swipeWritesTheDay()
    {
        QFETCH(QString, key);
        QFETCH(QString, clockIn);
        QFETCH(QString, holiday);
        QFETCH(QString, flex);
        QFETCH(QString, clockOut);
        QFETCH(QStringList, overtime);
        QFETCH(QStringList, audited);
        // Only the flexible setting changes; pay method and pay day are passed back as init() left
        // them.
        SetAttendanceSettings(PayMethod, PayDay, flex);
        const QDateTime at = rocMoment(clockOut);
        Clock::setFixed(at);
        Fixture kiosk(seed);
        // Works by the numbering in seed(), where card C005 belongs to A05. An employee added
        // there for this table has to keep the same last digit.
        const QString employee = QStringLiteral("A0") + key.right(1);
        // Cuts "1130506 08:00:00" into the date, its first seven characters, and the time from
        // character 8 on, past the blank.
        if (!clockIn.isEmpty())
            QVERIFY(kiosk.temp.exec(
                QStringLiteral("INSERT INTO 上班資料 (流水單號, 上班日期, 上班時間, 員工代號) VALUES (?, ?, ?, ?)"),
                {clockIn.left(7) + QStringLiteral("001"), clockIn.left(7), clockIn.mid(8), employee}));
        // The holiday is the clock-in's day, so a data row with a holiday must have a clock-in as
        // well.
        if (!holiday.isEmpty())
            QVERIFY(kiosk.temp.exec(QStringLiteral("INSERT INTO 假日資料 (休假日期, 休假星期) VALUES (?, ?)"),
                                    {clockIn.left(7), holiday}));
        QVERIFY(kiosk.open());

        swipe(*kiosk, key);
        QCOMPARE(shownTexts(), QStringList());
        const QString date = clockOut.left(7);
        // The clock-out keeps its seconds here; they are dropped only where overtime minutes are
        // counted.
        QCOMPARE(clockOutRows(kiosk.temp), QStringList{date + QStringLiteral("001 ") + clockOut + QLatin1Char(' ')
                                                       + employee + QStringLiteral(" null ")});
        QCOMPARE(overtimeSummary(kiosk.temp), overtime);
        QStringList audits;
        for (const QString &po : audited)
            audits << audit(po, at);
        QCOMPARE(auditSummary(kiosk.temp), audits);
        QVERIFY(kiosk->lbl刷卡成功->isVisible());
        QCOMPARE(kiosk->lbl刷卡成功->text(), QStringLiteral("刷卡成功！"));
        QCOMPARE(kiosk->swipeSound().playCount(), 1);
        // A successful swipe empties the card box and leaves the focus in it, ready for the next
        // card, while the employee's code stays on show.
        QCOMPARE(kiosk->txt卡號->text(), QString());
        QCOMPARE(kiosk->txt員工代號->text(), employee);
        QCOMPARE(QApplication::focusWidget(), kiosk->txt卡號);
    }

    // The day keeps one clock-out row, moved on to each later swipe; the
    // overtime rows keep their numbers and audit rows.
    void laterSwipesUpdateTheDay()
    {
        Fixture kiosk(seed);
        QVERIFY(kiosk.temp.exec(QStringLiteral("INSERT INTO 上班資料 (流水單號, 上班日期, 上班時間, 員工代號) VALUES "
                                               "('1130506001', '1130506', '08:00:00', 'A01')")));
        // Kept in a variable because the audit row of this first swipe has to show the same moment
        // after the later ones.
        const QDateTime first = rocMoment(QStringLiteral("1130506 19:00:00"));
        Clock::setFixed(first);
        QVERIFY(kiosk.open());
        swipe(*kiosk, QStringLiteral("C001"));
        // Another employee's swipe in between takes the next number.
        swipe(*kiosk, QStringLiteral("王小華"));

        Clock::setFixed(rocMoment(QStringLiteral("1130506 22:31:00")));
        kiosk->Timer1_Timer();
        swipe(*kiosk, QStringLiteral("A01"));
        // A01's row keeps number 001 and only its time moves, from 19:00:00 to 22:31:00; the row
        // of A03 is left as it was.
        QCOMPARE(clockOutRows(kiosk.temp),
                 (QStringList{"1130506001 1130506 22:31:00 A01 null ", "1130506002 1130506 19:00:00 A03 null "}));
        // 18:00 to 22:31 is 271 minutes: 120 in S1, 120 in S2 and 31 flexible. The 31 minutes are
        // 0.52 hours, and 0.52 x 150 = 78. Row 001, which held one hour after the first swipe, is
        // extended in place, and 002 is new.
        const QStringList late{"1130506001 1130506 1130605 0 S1=18:00-20:00 2h 120m S2=20:00-22:00 2h 120m",
                               "1130506002 1130506 1130605 1 S2=22:00-22:31 0.52h 31m 150時=78"};
        QCOMPARE(overtimeSummary(kiosk.temp), late);
        // One audit row for each overtime number: extending 001 adds none, and 002 brings its own.
        QCOMPARE(auditSummary(kiosk.temp).size(), 2);
        QCOMPARE(auditSummary(kiosk.temp).first(), audit(QStringLiteral("1130506001"), first));

        // The kiosk's clock set back: a swipe earlier than the stored
        // clock-out is a row of its own, and the overtime stays.
        Clock::setFixed(rocMoment(QStringLiteral("1130506 19:30:00")));
        kiosk->Timer1_Timer();
        swipe(*kiosk, QStringLiteral("C001"));
        QCOMPARE(clockOutRows(kiosk.temp),
                 (QStringList{"1130506001 1130506 22:31:00 A01 null ", "1130506002 1130506 19:00:00 A03 null ",
                              "1130506003 1130506 19:30:00 A01 null "}));
        QCOMPARE(overtimeSummary(kiosk.temp), late);
        QCOMPARE(auditSummary(kiosk.temp).size(), 2);
        QCOMPARE(shownTexts(), QStringList());
    }

    // A code or name longer than the boxes show is stored whole, never as
    // the cut text, which may be another employee's code.
    void longCodeAndNameStoredWhole()
    {
        // The first ten characters of ABCDEFGHIJK1 are exactly the other employee's code. If the
        // swipe took its code from the ten-character box, the rows would land on 另一人 instead.
        Fixture kiosk([](TempDatabase &temp) {
            QVERIFY(temp.exec(QStringLiteral(
                "INSERT INTO 人事資料 (員工代號, 員工姓名, 卡號, 加班起算時, 加班起算分, 加班費2, 加班費2_1, 離職日期) "
                "VALUES ('ABCDEFGHIJK1', 'NGUYEN VAN THANH LONG', 'C020', '18', '00', '150', '時', NULL), "
                "('ABCDEFGHIJ', '另一人', 'C021', '18', '00', '150', '時', NULL)")));
            QVERIFY(temp.exec(QStringLiteral("INSERT INTO 上班資料 (流水單號, 上班日期, 上班時間, 員工代號) VALUES "
                                             "('1130506001', '1130506', '08:00:00', 'ABCDEFGHIJK1')")));
        });
        QVERIFY(kiosk.open());
        swipe(*kiosk, QStringLiteral("C020"));
        QCOMPARE(shownTexts(), QStringList());
        QCOMPARE(clockOutRows(kiosk.temp), QStringList{"1130506001 1130506 20:00:59 ABCDEFGHIJK1 null "});
        // The 120 minutes run from 18:00 to the moment set by init(), and the name is longer than
        // its box as well.
        QCOMPARE(kiosk.temp.rows(QStringLiteral("SELECT 員工代號, 員工姓名, 加班時間 FROM 加班資料")),
                 (QVector<QStringList>{{"ABCDEFGHIJK1", "NGUYEN VAN THANH LONG", "120"}}));
    }

    // Left running over midnight, the first swipe of the new day starts
    // that day's row.
    void swipeAfterMidnightStartsTheNewDay()
    {
        Clock::setFixed(rocMoment(QStringLiteral("1130506 23:59:58")));
        Fixture kiosk(seed);
        QVERIFY(kiosk.open());
        swipe(*kiosk, QStringLiteral("C003"));
        // A busy moment keeps the clock from ticking through 00:00:00 and 00:00:01.
        Clock::setFixed(rocMoment(QStringLiteral("1130507 00:00:04")));
        // A single tick straight to 00:00:04 has to bring the new date, without the window having
        // seen midnight itself.
        kiosk->Timer1_Timer();
        swipe(*kiosk, QStringLiteral("C003"));
        // Numbers are counted within a day, so the new day starts again at 001 and yesterday's row
        // stays untouched.
        QCOMPARE(clockOutRows(kiosk.temp),
                 (QStringList{"1130506001 1130506 23:59:58 A03 null ", "1130507001 1130507 00:00:04 A03 null "}));
    }

    // Whatever part of the swipe fails, nothing of it stays; the employee
    // sees why and swipes again.
    void failedSwipeLeavesNothing_data()
    {
        // The fault is an SQL statement run before the window opens; the message is the exact text
        // the employee must then see.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        // The trigger makes SQLite refuse the audit row, so the clock-out and overtime rows of the
        // same swipe must be taken back with it.
        QTest::newRow("audit row refused")
            << "CREATE TRIGGER refuse BEFORE INSERT ON SYSEDIT BEGIN SELECT RAISE(ABORT, 'audit refused'); END"
            << "audit refused";
        // With 999 taken, the next number would not fit the three digits after the date.
        QTest::newRow("day's numbers used up")
            << "INSERT INTO 下班資料 (流水單號, 下班日期, 員工代號) VALUES ('1130506999', '1130506', 'X')"
            << "當日流水單號已達999筆!";
    }

    void failedSwipeLeavesNothing()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        Fixture kiosk(seed);
        // This clock-in together with the clock at 20:00:59 yields overtime and so an audit row;
        // without it the trigger would never fire.
        QVERIFY(kiosk.temp.exec(QStringLiteral("INSERT INTO 上班資料 (流水單號, 上班日期, 上班時間, 員工代號) VALUES "
                                               "('1130506001', '1130506', '08:00:00', 'A01')")));
        QVERIFY(kiosk.temp.exec(fault));
        // Counted after the fault is in place, because the used-up numbers are themselves a row in
        // this table.
        const int clockOuts = kiosk.temp.count(QStringLiteral("下班資料"));
        QVERIFY(kiosk.open());
        swipe(*kiosk, QStringLiteral("C001"));
        QCOMPARE(shownTexts(), QStringList{message});
        QCOMPARE(MessageBox::last().title, QStringLiteral("錯誤"));
        QCOMPARE(MessageBox::last().icon, MessageBox::Critical);
        QCOMPARE(kiosk.temp.count(QStringLiteral("下班資料")), clockOuts);
        QCOMPARE(kiosk.temp.count(QStringLiteral("加班資料")), 0);
        QCOMPARE(kiosk.temp.count(QStringLiteral("SYSEDIT")), 0);
        QVERIFY(kiosk->lbl刷卡成功->isHidden());
        QCOMPARE(kiosk->swipeSound().playCount(), 0);
        // Unlike after a success, the card number stays in the box, so the swipe can be repeated.
        QCOMPARE(kiosk->txt卡號->text(), QStringLiteral("C001"));
    }

    // 確定 on a card box with nothing in it (as after every swipe): refused
    // with a message; no look-up, no failure display, nothing rewritten.
    void confirmOnEmptyCardBoxIsRefused_data()
    {
        QTest::addColumn<bool>("swipedBefore");
        QTest::addColumn<QString>("cardBox");
        QTest::newRow("after a swipe") << true << "";
        QTest::newRow("blanks typed after a swipe") << true << "   ";
        QTest::newRow("nothing swiped yet") << false << "";
    }

    void confirmOnEmptyCardBoxIsRefused()
    {
        QFETCH(bool, swipedBefore);
        QFETCH(QString, cardBox);
        Fixture kiosk(seed);
        QVERIFY(kiosk.temp.exec(QStringLiteral("INSERT INTO 上班資料 (流水單號, 上班日期, 上班時間, 員工代號) VALUES "
                                               "('1130506001', '1130506', '08:00:00', 'A01')")));
        QVERIFY(kiosk.open());
        if (swipedBefore)
            swipe(*kiosk, QStringLiteral("C001"));
        // Taken before the click and compared after it, so the same checks serve with and without
        // an earlier swipe.
        const QStringList clockOuts = clockOutRows(kiosk.temp);
        const QStringList overtime = overtimeSummary(kiosk.temp);
        const QStringList audits = auditSummary(kiosk.temp);
        const int sounds = kiosk->swipeSound().playCount();
        // A later click would move the day's clock-out to its time.
        Clock::setFixed(rocMoment(QStringLiteral("1130506 21:30:00")));
        kiosk->Timer1_Timer();

        kiosk->txt卡號->setText(cardBox);
        // The button is clicked directly because swipe() would put a key in the box.
        QTest::mouseClick(kiosk->scmd確定, Qt::LeftButton);
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("「卡號」欄位不可為空白!")});
        QCOMPARE(MessageBox::last().title, QStringLiteral("錯誤"));
        QCOMPARE(MessageBox::last().icon, MessageBox::Critical);
        QCOMPARE(clockOutRows(kiosk.temp), clockOuts);
        QCOMPARE(overtimeSummary(kiosk.temp), overtime);
        QCOMPARE(auditSummary(kiosk.temp), audits);
        // An empty box is not an unknown card: the message alone answers it, and the failure label
        // stays hidden.
        QVERIFY(kiosk->lbl刷卡失敗->isHidden());
        QCOMPARE(kiosk->swipeSound().playCount(), sounds);
        QCOMPARE(QApplication::focusWidget(), kiosk->txt卡號);
    }

    // Another writer holding the database: the swipe is refused and says so
    // instead of reporting success; once the lock is gone it goes through.
    void lockedDatabaseRefusesTheSwipe()
    {
        Fixture kiosk(seed);
        QVERIFY(kiosk.open());
        // The swipe has to give up while the other connection still holds the lock; with the ten
        // seconds from init() the test would wait that long.
        Database::setBusyTimeout(200);
        {
            Database other(kiosk.temp.connectionString());
            QVERIFY(other.transaction());
            // The insert makes sure that the open transaction really holds SQLite's write lock,
            // which beginning a transaction need not do by itself.
            QVERIFY(other.exec(QStringLiteral("INSERT INTO 下班資料 (流水單號, 下班日期, 員工代號) VALUES "
                                              "('1130506001', '1130506', 'A02')")));
            swipe(*kiosk, QStringLiteral("C001"));
            QCOMPARE(MessageBox::shown().size(), 1);
            QCOMPARE(MessageBox::last().title, QStringLiteral("錯誤"));
            QVERIFY2(MessageBox::last().text.contains(QStringLiteral("locked")), qPrintable(MessageBox::last().text));
            QVERIFY(kiosk->lbl刷卡成功->isHidden());
            // Releases the lock before the second swipe. The committed row stays and has taken
            // number 001.
            QVERIFY(other.commit());
        }
        swipe(*kiosk, QStringLiteral("C001"));
        // Still the one message from the refused swipe, so the second went through without
        // another.
        QCOMPARE(MessageBox::shown().size(), 1);
        // The other writer's row has no time, hence the two blanks. The swipe takes 002, so its
        // number is worked out anew after the refusal.
        QCOMPARE(clockOutRows(kiosk.temp),
                 (QStringList{"1130506001 1130506  A02 null ", "1130506002 1130506 20:00:59 A01 null "}));
    }

    // The Velmora button goes by position 6 of the swipe rights.
    void velmoraAtTheSixthRight()
    {
        Fixture kiosk(seed);
        QVERIFY(kiosk.open());
        QVERIFY(siblingButtonGoesByRight(kiosk->Toolbar2, m_program.path(), QStringLiteral("Velmora"), 6));
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestToverin)
#include "test_frmToverin.moc"
