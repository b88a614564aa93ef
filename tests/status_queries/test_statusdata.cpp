// The status queries' data: the lists of both programs for a day and a
// department, their look-ups, removals and marks, the head counts, the date
// box's check and banner, the hand-over lookup and PTMP.TXT.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "Database.h"
#include "EmployeeRecord.h"
#include "Globals.h"
#include "StatusFixture.h"
#include "StatusQuery.h"
#include "TestSupport.h"

using namespace status_test;

// Lets StatusChoice be stored in a QVariant, which QTest::addColumn and QFETCH need. It has to
// stand outside any namespace.
Q_DECLARE_METATYPE(StatusChoice)

namespace {
// Kestrane is the clock-in program; any other name gets the clock-out options.
StatusQueryOptions optionsFor(const QString &program)
{
    return program == QLatin1String("Kestrane") ? StatusQueryOptions::forClockIn() : StatusQueryOptions::forClockOut();
}

// The list as the grid ends with it.
bool listFor(const TempDatabase &temp, const StatusQueryOptions &options, StatusChoice choice, const QString &day,
             const QString &department, QVector<QStringList> *rows, int *read = nullptr)
{
    // Opens its own connection for each call and closes it on return, so a list cannot lean on
    // state left by an earlier one.
    Database db(temp.connectionString());
    QVector<StatusListRow> listed;
    if (!readStatusList(db, options, choice, day, department, &listed))
        return false;
    // Counts the rows as read, before resolveStatusRows takes some out. A caller can thus tell
    // "nothing found" from "found and removed".
    if (read)
        *read = int(listed.size());
    *rows = resolveStatusRows(listed, choice, options.dayRecordStatus);
    return true;
}

StatusListRow listRow(const QString &status, const QString &reason)
{
    StatusListRow row;
    // The row is filled to its full width first, because the cells below are set by index.
    for (int c = 0; c < StatusColumn::Count; ++c)
        row.cells << QString();
    row.cells[StatusColumn::Code] = QStringLiteral("A01");
    row.cells[StatusColumn::Status] = status;
    row.cells[StatusColumn::Reason] = reason;
    return row;
}
} // namespace

class TestStatusData : public QObject
{
    Q_OBJECT
private slots:
    // Runs once, before the first test. The company seeded here is shared, so tests that add rows
    // of their own make a separate TempDatabase and leave this one as it was.
    void initTestCase();
    // Runs before each row of each test, so that what one row left in the process-wide state
    // cannot reach the next.
    void init() { resetProcessState(); }

    void lists_data();
    void lists();
    void listColumns_data();
    void listColumns();
    void dayWithoutRows();
    void workTablesPlayNoPart();
    void headCounts_data();
    void headCounts();
    void missingCountAgreesWithTheList_data();
    void missingCountAgreesWithTheList();

    void resolveRows_data();
    void resolveRows();
    void countShown_data();
    void countShown();

    void queryDate_data();
    void queryDate();
    void banner_data();
    void banner();

    void briefEmployee_data();
    void briefEmployee();
    void handoffFile_data();
    void handoffFile();
    void handoffReplacesLink();

private:
    TempDatabase m_temp;
};

void TestStatusData::initTestCase()
{
    QVERIFY2(m_temp.isValid(), qPrintable(m_temp.error()));
    QVERIFY(seedCompany(m_temp));
}

void TestStatusData::lists_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<StatusChoice>("choice");
    QTest::addColumn<QString>("department");
    // Expected rows are written as code|status|reason|mark, in the order the list must have.
    QTest::addColumn<QStringList>("expected");

    // A01 has two clock-outs on the day, so this row appears twice in the clock-out lists.
    const QString overtime = QStringLiteral("A01|加班|趕工|●");
    const QString late = QStringLiteral("A01|遲到|塞車|●");
    // Four forms for three people: A04 has two, and the leave list shows both. The lists of
    // everyone use just the first of them.
    const QStringList leave = {"A04|病假|看醫生|●", "A04|事假|辦事|●", "A05|特休|旅遊|●", "A06|事假|家事|●"};
    const QStringList absent = {"A03|||", "A07|||", "A08|||"};

    QTest::newRow("Mirevo clocked out: overtime first by number, swipe statuses unmarked, on leave removed")
        << "Mirevo" << StatusChoice::Clocked << ""
        << QStringList{overtime, overtime, "A02|補登|忘記刷卡|●", "F01|首刷||"};
    QTest::newRow("Mirevo not clocked out: two on leave in a row both removed")
        << "Mirevo" << StatusChoice::NotClocked << "" << absent;
    QTest::newRow("Mirevo on leave: each form, by number; former employee left out")
        << "Mirevo" << StatusChoice::Leave << "" << leave;
    // Nine employees give ten rows, since A01 appears once for each clock-out, while A04 appears
    // once in spite of two leave forms.
    QTest::newRow("Mirevo everyone: leave shown as the status, nobody removed")
        << "Mirevo" << StatusChoice::Everyone << ""
        << QStringList{overtime, overtime, "A02|補登|忘記刷卡|●", "A03|||", leave[0], leave[2], leave[3],
                       "A07|||", "A08|||", "F01|首刷||"};
    QTest::newRow("Mirevo everyone in one department")
        << "Mirevo" << StatusChoice::Everyone << "業務部" << QStringList{"A02|補登|忘記刷卡|●", leave[2], "A07|||"};
    QTest::newRow("Mirevo not clocked out in one department")
        << "Mirevo" << StatusChoice::NotClocked << "生產部" << QStringList{"A03|||"};
    QTest::newRow("Mirevo department nobody works in")
        << "Mirevo" << StatusChoice::Everyone << "倉儲部" << QStringList{};

    QTest::newRow("Kestrane clocked in: lateness as the status")
        << "Kestrane" << StatusChoice::Clocked << "" << QStringList{late, "A02|首刷||", "F01|遲到||●"};
    QTest::newRow("Kestrane not clocked in") << "Kestrane" << StatusChoice::NotClocked << "" << absent;
    QTest::newRow("Kestrane late: one row per lateness row")
        << "Kestrane" << StatusChoice::Late << "" << QStringList{late, "F01|遲到||●"};
    QTest::newRow("Kestrane late in a department without lateness")
        << "Kestrane" << StatusChoice::Late << "業務部" << QStringList{};
    QTest::newRow("Kestrane on leave") << "Kestrane" << StatusChoice::Leave << "" << leave;
    // Nine rows for nine employees here, as A01 has a single clock-in row.
    QTest::newRow("Kestrane everyone") << "Kestrane" << StatusChoice::Everyone << ""
                                       << QStringList{late,     "A02|首刷||", "A03|||", leave[0],     leave[2],
                                                      leave[3], "A07|||",     "A08|||", "F01|遲到||●"};
}

void TestStatusData::lists()
{
    QFETCH(QString, program);
    QFETCH(StatusChoice, choice);
    QFETCH(QString, department);
    QFETCH(QStringList, expected);
    QVector<QStringList> rows;
    QVERIFY(listFor(m_temp, optionsFor(program), choice, Day, department, &rows));
    // The summaries are compared as whole lists, so a wrong order fails just as a wrong row does.
    QCOMPARE(rowSummaries(rows), expected);
}

void TestStatusData::listColumns_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<StatusChoice>("choice");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("cells");

    // Clock lists show 發送 as "V" and 外勞 as stored; the leave and late
    // lists the other way round.
    QTest::newRow("clock-out row") << "Mirevo" << StatusChoice::Everyone << "A01"
                                   << QStringList{"●",        "A01",  "王小明",  "生產部",     "1130506",
                                                  "17:30:00", "男",   "02-1111", "0911000001", "V",
                                                  "加班",     "趕工", "0"};
    QTest::newRow("employee without a clock-out")
        << "Mirevo" << StatusChoice::Everyone << "A03"
        << QStringList{"", "A03", "李大華", "生產部", "", "", "男", "", "", "", "", "", "0"};
    // A leave row has no time, its date is the day of the leave, and its status and reason cells
    // hold the type of leave and the reason for it.
    QTest::newRow("leave row") << "Mirevo" << StatusChoice::Leave << "A05"
                               << QStringList{"●", "A05", "林怡君", "業務部", "1130506", "", "女",
                                              "",  "",    "",       "特休",   "旅遊",    ""};
    QTest::newRow("clock-in row") << "Kestrane" << StatusChoice::Clocked << "A02"
                                  << QStringList{"",         "A02", "陳美玲",  "業務部",     "1130506",
                                                 "08:00:00", "女",  "02-2222", "0911000002", "",
                                                 "首刷",     "",    "0"};
    QTest::newRow("lateness row of a foreign worker")
        << "Kestrane" << StatusChoice::Late << "F01"
        << QStringList{"●", "F01", "阮文南", "生產部", "1130506", "", "男", "", "0977000009", "1", "遲到", "", "V"};
}

void TestStatusData::listColumns()
{
    QFETCH(QString, program);
    QFETCH(StatusChoice, choice);
    QFETCH(QString, code);
    QFETCH(QStringList, cells);
    QVector<QStringList> rows;
    QVERIFY(listFor(m_temp, optionsFor(program), choice, Day, QString(), &rows));
    // Cell 1 holds the code. The search stops at the first row with it, which for A01 in the
    // clock-out list is the 17:30:00 one of its two.
    const auto row = std::find_if(rows.cbegin(), rows.cend(), [&](const QStringList &r) { return r[1] == code; });
    QVERIFY(row != rows.cend());
    QCOMPARE(*row, cells);
}

void TestStatusData::dayWithoutRows()
{
    for (const QString &program : {QStringLiteral("Mirevo"), QStringLiteral("Kestrane")}) {
        const StatusQueryOptions options = optionsFor(program);
        QVector<QStringList> rows;
        // Starts at -1 so that a call which never sets it cannot be taken for one that read no
        // rows.
        int read = -1;
        QVERIFY(listFor(m_temp, options, StatusChoice::Clocked, QStringLiteral("1130601"), QString(), &rows, &read));
        QCOMPARE(read, 0);
        QVERIFY(listFor(m_temp, options, StatusChoice::Leave, QStringLiteral("1130601"), QString(), &rows, &read));
        QCOMPARE(read, 0);
        // Everyone is missing on a day nobody clocked.
        QVERIFY(listFor(m_temp, options, StatusChoice::NotClocked, QStringLiteral("1130601"), QString(), &rows));
        // The nine are the current employees, with nobody clocked or on leave to take out.
        QCOMPARE(rows.size(), 9);
        HeadCounts counts;
        Database db(m_temp.connectionString());
        QVERIFY(readHeadCounts(db, options, QStringLiteral("1130601"), &counts));
        QCOMPARE(counts.staff, 9);
        QCOMPARE(counts.clocked + counts.onLeave + counts.late, 0);
    }
}

void TestStatusData::workTablesPlayNoPart()
{
    // Another workstation's refill for another day: what the shared work
    // tables and their views show must not leak into this day's list.
    TempDatabase temp;
    QVERIFY(seedCompany(temp));
    // A03 and A07 are given rows here but have none in the day's own records. If these rows leaked
    // in, the two would vanish from the not-clocked list below.
    QVERIFY(temp.exec(QStringLiteral("INSERT INTO 下班_tmp VALUES ('1130505001', '1130505', '17:30:00', 'A03', "
                                     "'首刷', ''), ('1130505009', '1130505', '20:00:00', 'A07', '首刷', '')")));
    QVERIFY(temp.exec(
        QStringLiteral("INSERT INTO 上班_tmp VALUES ('1130505001', '1130505', '08:00:00', 'A03', '首刷', '')")));
    QVector<QStringList> rows;
    QVERIFY(listFor(temp, StatusQueryOptions::forClockOut(), StatusChoice::NotClocked, Day, QString(), &rows));
    QCOMPARE(rowSummaries(rows), (QStringList{"A03|||", "A07|||", "A08|||"}));
    QVERIFY(listFor(temp, StatusQueryOptions::forClockIn(), StatusChoice::Clocked, Day, QString(), &rows));
    // A01, A02 and F01, as in the shared company; the extra row for A03 must not make a fourth.
    QCOMPARE(rows.size(), 3);
    // The work tables still hold exactly the rows put in, so reading a list neither empties nor
    // refills them.
    QCOMPARE(temp.count(QStringLiteral("下班_tmp")), 2);
    QCOMPARE(temp.count(QStringLiteral("上班_tmp")), 1);
}

void TestStatusData::headCounts_data()
{
    // The counts count people and not rows, and they overlap, so they do not add up to the staff.
    QTest::addColumn<QString>("program");
    QTest::addColumn<int>("staff");
    QTest::addColumn<int>("clocked");
    QTest::addColumn<int>("onLeave");
    QTest::addColumn<int>("late");

    // A01's two clock-outs count once; B01 has left but is counted on leave;
    // A06 is both clocked and on leave.
    QTest::newRow("clock-out") << "Mirevo" << 9 << 4 << 4 << 0;
    QTest::newRow("clock-in") << "Kestrane" << 9 << 4 << 4 << 2;
}

void TestStatusData::headCounts()
{
    QFETCH(QString, program);
    HeadCounts counts;
    Database db(m_temp.connectionString());
    QVERIFY(readHeadCounts(db, optionsFor(program), Day, &counts));
    QTEST(counts.staff, "staff");
    QTEST(counts.clocked, "clocked");
    QTEST(counts.onLeave, "onLeave");
    QTEST(counts.late, "late");
    // A03, A07 and A08, as the not-clocked list shows them.
    QCOMPARE(counts.missing, 3);
}

// The missing count is the not-clocked list's length, whatever overlaps the
// clock rows and the leave rows of the day have.
void TestStatusData::missingCountAgreesWithTheList_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("staff");   // current employees
    QTest::addColumn<QStringList>("former");  // employees who have left
    QTest::addColumn<QStringList>("clocked"); // a clock row of the day each
    QTest::addColumn<QStringList>("onLeave"); // a leave row of the day each
    QTest::addColumn<QStringList>("missing"); // the list, by code

    struct Case {
        const char *name;
        QStringList staff, former, clocked, onLeave, missing;
    };
    // The cases are built so that plain subtraction goes wrong. In the last one, 2 staff less 3
    // clock rows and 3 leave rows would give -4, where the right count is 0.
    const Case cases[] = {
        {"clocked and on leave", {"A01", "A02", "A03"}, {}, {"A01"}, {"A01"}, {"A02", "A03"}},
        {"two clock rows", {"A01", "A02", "A03"}, {}, {"A01", "A01"}, {}, {"A02", "A03"}},
        {"two leave forms", {"A01", "A02", "A03"}, {}, {}, {"A02", "A02"}, {"A01", "A03"}},
        {"former employee clocked", {"A01", "A02"}, {"B01"}, {"B01"}, {}, {"A01", "A02"}},
        {"former employee on leave", {"A01", "A02"}, {"B01"}, {}, {"B01"}, {"A01", "A02"}},
        {"clock row of a code nobody has", {"A01", "A02"}, {}, {"Z99"}, {}, {"A01", "A02"}},
        {"everyone clocked or on leave, more rows than staff",
         {"A01", "A02"},
         {"B01"},
         {"A01", "B01", "Z99"},
         {"A01", "A02", "B01"},
         {}},
    };
    for (const Case &c : cases) {
        // Seven cases for two programs make 14 rows, named like "Mirevo: two clock rows". The same
        // expected list holds for both programs.
        for (const char *program : {"Mirevo", "Kestrane"})
            QTest::addRow("%s: %s", program, c.name)
                << QString::fromLatin1(program) << c.staff << c.former << c.clocked << c.onLeave << c.missing;
    }
}

void TestStatusData::missingCountAgreesWithTheList()
{
    QFETCH(QString, program);
    QFETCH(QStringList, staff);
    QFETCH(QStringList, former);
    QFETCH(QStringList, clocked);
    QFETCH(QStringList, onLeave);
    QFETCH(QStringList, missing);
    const StatusQueryOptions options = optionsFor(program);
    // Begins without the seeded company, so that the rows of the case are the whole staff.
    TempDatabase temp;
    QVERIFY2(temp.isValid(), qPrintable(temp.error()));
    // Former employees get a leaving date and current ones none, which is what separates the two
    // groups for the list.
    for (const QString &code : staff + former)
        QVERIFY(temp.exec(QStringLiteral("INSERT INTO 人事資料 (員工代號, 員工姓名, 離職日期) VALUES (?, ?, ?)"),
                          {code, code, former.contains(code) ? QStringLiteral("1120101") : QString()}));
    // Numbers the clock rows so that two for the same person get different keys: the day followed
    // by 001, then 002, as in 1130506001.
    int n = 0;
    // Table and column names cannot be bound as parameters, so they are put into the text from the
    // program's options, while the values are bound.
    for (const QString &code : clocked)
        QVERIFY(temp.exec(
            QStringLiteral("INSERT INTO %1 (流水單號, %2, %3, 員工代號) VALUES (?, ?, '12:00:00', ?)")
                .arg(options.clock->order.table, options.clock->order.dateColumn, options.clock->order.timeColumn),
            {Day + QStringLiteral("%1").arg(++n, 3, 10, QLatin1Char('0')), Day, code}));
    n = 0;
    for (const QString &code : onLeave)
        QVERIFY(temp.exec(QStringLiteral("INSERT INTO 請假資料 (請假單號, 員工代號, 請假日期, 請假類別) "
                                         "VALUES (?, ?, ?, '事假')"),
                          {QStringLiteral("L%1").arg(++n), code, Day}));

    QVector<QStringList> rows;
    QVERIFY(listFor(temp, options, StatusChoice::NotClocked, Day, QString(), &rows));
    // The codes are compared in list order first. The count must then equal that list's length,
    // which ties the two separate readings of the database together.
    QStringList listed;
    for (const QStringList &row : rows)
        listed << row[StatusColumn::Code];
    QCOMPARE(listed, missing);
    HeadCounts counts;
    Database db(temp.connectionString());
    QVERIFY(readHeadCounts(db, options, Day, &counts));
    QCOMPARE(counts.forChoice(StatusChoice::NotClocked), int(missing.size()));
}

void TestStatusData::resolveRows_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("dayRecord");
    QTest::addColumn<bool>("onLeave");
    QTest::addColumn<QString>("leaveType");
    QTest::addColumn<StatusChoice>("choice");
    QTest::addColumn<QString>("expected"); // code|status|reason|mark, or "" when removed

    // Statuses written by the swipes themselves get no mark, however high their number; a status
    // entered by a clerk does.
    QTest::newRow("swipe status stays unmarked")
        << "首刷" << false << false << "" << StatusChoice::Clocked << "A01|首刷|備註|";
    QTest::newRow("ninety-ninth swipe unmarked")
        << "九十九刷" << false << false << "" << StatusChoice::Everyone << "A01|九十九刷|備註|";
    QTest::newRow("clerk's status marked")
        << "補登" << false << false << "" << StatusChoice::Clocked << "A01|補登|備註|●";
    QTest::newRow("empty status unmarked") << "" << false << false << "" << StatusChoice::Everyone << "A01|||";
    QTest::newRow("day record under clocked")
        << "首刷" << true << false << "" << StatusChoice::Clocked << "A01|加班|記錄|●";
    // The day record wins over the leave: with both present, the row shows 加班 and not 事假.
    QTest::newRow("day record under everyone")
        << "" << true << true << "事假" << StatusChoice::Everyone << "A01|加班|記錄|●";
    QTest::newRow("day record not looked up when not clocked")
        << "" << true << false << "" << StatusChoice::NotClocked << "A01|||";
    // Leave removes a row only when its status is empty, so this one stays although the employee
    // is on leave.
    QTest::newRow("on leave with a status stays")
        << "補登" << false << true << "事假" << StatusChoice::Clocked << "A01|補登|備註|●";
    // With an empty status, being on leave takes the row out of the clocked, not-clocked and late
    // lists. The list of everyone keeps it and shows the leave.
    QTest::newRow("on leave, clocked: removed") << "" << false << true << "事假" << StatusChoice::Clocked << "";
    QTest::newRow("on leave, not clocked: removed") << "" << false << true << "事假" << StatusChoice::NotClocked << "";
    QTest::newRow("on leave, late list: removed") << "" << false << true << "事假" << StatusChoice::Late << "";
    QTest::newRow("on leave, everyone: leave shown")
        << "" << false << true << "事假" << StatusChoice::Everyone << "A01|事假|原因|●";
    QTest::newRow("leave without a type, everyone: kept unmarked")
        << "" << false << true << "" << StatusChoice::Everyone << "A01||原因|";
    QTest::newRow("leave without a type, not clocked: removed")
        << "" << false << true << "" << StatusChoice::NotClocked << "";
    // Rows of the leave list already carry their status and stay there, though the employee is on
    // leave by definition.
    QTest::newRow("leave form without a type stays on the leave list")
        << "" << false << true << "病假" << StatusChoice::Leave << "A01|病假|原因|●";
}

void TestStatusData::resolveRows()
{
    QFETCH(QString, status);
    QFETCH(bool, dayRecord);
    QFETCH(bool, onLeave);
    QFETCH(QString, leaveType);
    QFETCH(StatusChoice, choice);
    QFETCH(QString, expected);
    // A row without a status gets no reason either, so whatever appears in the result must have
    // come from the day record or the leave.
    StatusListRow row = listRow(status, status.isEmpty() ? QString() : QStringLiteral("備註"));
    row.hasDayRecord = dayRecord;
    row.dayRecordRemark = QStringLiteral("記錄");
    row.onLeave = onLeave;
    row.leaveType = leaveType;
    row.leaveReason = QStringLiteral("原因");
    // The last argument is the status that a day record puts in the row, next to the remark set
    // above.
    const QVector<QStringList> rows = resolveStatusRows({row}, choice, QStringLiteral("加班"));
    // Joining without a separator turns "no rows left" into an empty string, which is how the
    // table writes a removed row.
    QCOMPARE(rowSummaries(rows).join(QString()), expected);
}

void TestStatusData::countShown_data()
{
    QTest::addColumn<StatusChoice>("choice");
    QTest::addColumn<int>("shown");

    // Staff 10, clocked 4, on leave 3, late 2, missing 5.
    QTest::newRow("clocked") << StatusChoice::Clocked << 4;
    QTest::newRow("missing") << StatusChoice::NotClocked << 5;
    QTest::newRow("late") << StatusChoice::Late << 2;
    QTest::newRow("leave") << StatusChoice::Leave << 3;
    QTest::newRow("everyone") << StatusChoice::Everyone << 10;
}

void TestStatusData::countShown()
{
    QFETCH(StatusChoice, choice);
    HeadCounts counts;
    // The five numbers all differ, so a choice answered from the wrong field shows up. The missing
    // count is stored, not worked out: 10 - 4 - 3 would give 3, not 5.
    counts.staff = 10;
    counts.clocked = 4;
    counts.onLeave = 3;
    counts.late = 2;
    counts.missing = 5;
    QTEST(counts.forChoice(choice), "shown");
}

void TestStatusData::queryDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");

    // Written as int so that the table can hold the results without a metatype for the enum.
    const int valid = int(QueryDateCheck::Valid), invalid = int(QueryDateCheck::Invalid),
              empty = int(QueryDateCheck::Empty);
    QTest::newRow("a day") << "1130506" << valid;
    QTest::newRow("a day of a two-digit year, padded") << "0990101" << valid;
    // Year 113 is 2024, a leap year, while year 112 in the next row is 2023, so the 29th of
    // February exists in the first alone.
    QTest::newRow("leap day") << "1130229" << valid;
    QTest::newRow("no leap day") << "1120229" << invalid;
    QTest::newRow("month 13") << "1131306" << invalid;
    // The date dialog lets this same text through as a year and month; a query needs a whole day.
    QTest::newRow("year and month only") << "11305" << invalid;
    // Padded to seven digits this would read 0113050, year 11, month 30, day 50, which is no date.
    QTest::newRow("six digits not yet padded, impossible") << "113050" << invalid;
    // Empty has a result of its own, so a caller can tell a blank box from a wrong date.
    QTest::newRow("empty") << "" << empty;
    QTest::newRow("letters") << "11305ab" << invalid;
}

void TestStatusData::queryDate()
{
    QFETCH(QString, text);
    QTEST(int(checkQueryDate(text)), "expected");
}

void TestStatusData::banner_data()
{
    QTest::addColumn<QString>("roc");
    QTest::addColumn<QString>("expected");
    // Leading zeros go from the year, month and day alike: 0990101 is shown as 99年1月1日. The
    // weekday follows from the date with 1911 added to the year.
    QTest::newRow("fifth of March 113") << "1130305"
                                        << "113年3月5日 星期二";
    QTest::newRow("first of January 99") << "0990101"
                                         << "99年1月1日 星期五";
    QTest::newRow("a Sunday") << "1130505"
                              << "113年5月5日 星期日";
    // Text that does not name a whole day gives an empty banner and no error.
    QTest::newRow("year and month") << "11303"
                                    << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestStatusData::banner()
{
    QFETCH(QString, roc);
    QTEST(dateBannerText(roc), "expected");
}

void TestStatusData::briefEmployee_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("includeFormer");
    QTest::addColumn<QString>("expected");

    QTest::newRow("by code") << "A01" << false << "A01";
    QTest::newRow("a name is no code") << "阮文南" << true << "";
    QTest::newRow("former employee, current only") << "B01" << false << "";
    QTest::newRow("former employee, everyone") << "B01" << true << "B01";
    // The test adds an employee X01 whose name is "A02". Looking up A02 must find the code and not
    // that name.
    QTest::newRow("code that is also another's name") << "A02" << true << "A02";
    QTest::newRow("nobody") << "Z99" << true << "";
    QTest::newRow("empty key") << "" << true << "";
}

void TestStatusData::briefEmployee()
{
    QFETCH(QString, key);
    QFETCH(bool, includeFormer);
    QFETCH(QString, expected);
    // A separate database, because the extra employee would change the shared company's counts and
    // lists.
    TempDatabase temp;
    QVERIFY(seedCompany(temp));
    QVERIFY(
        temp.exec(QStringLiteral("INSERT INTO 人事資料 (員工代號, 員工姓名, 部門) VALUES ('X01', 'A02', '業務部')")));
    // Every field is filled with a marker first, so that a field the look-up leaves alone shows up
    // as "stale".
    EmployeeRecord.fill(QStringLiteral("stale"));
    Database db(temp.connectionString());
    // Finding nobody is not a failure: the call still returns true and leaves the code empty.
    QVERIFY(loadBriefEmployee(db, key, includeFormer));
    QCOMPARE(EmployeeRecord[0], expected);
    // The look-up fills fields 0 to 12. Field 13 lies just past them and must have been emptied.
    QCOMPARE(EmployeeRecord[13], QString());
    if (expected == QLatin1String("A01")) {
        const QStringList values(EmployeeRecord.begin(), EmployeeRecord.begin() + 13);
        QCOMPARE(values, (QStringList{"A01", "王小明", "男", "生產部", "C001", "02-1111", "0911000001", "1", "08", "30",
                                      "17", "30", "09:00"}));
    }
}

void TestStatusData::handoffFile_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QByteArray>("bytes");
    // The code is written without the blanks around it. Both lines end in CR LF, and with no
    // employee the second line is still there but empty.
    QTest::newRow("an employee") << " A01 " << QByteArray("\xAC\x64\xB8\xDF\r\nA01\r\n");
    QTest::newRow("nobody") << "" << QByteArray("\xAC\x64\xB8\xDF\r\n\r\n");
}

void TestStatusData::handoffFile()
{
    QFETCH(QString, code);
    QFETCH(QByteArray, bytes);
    QTemporaryDir folder;
    // An earlier hand-over is written first, so the exact comparison below fails if the second
    // call adds to the file and does not replace it.
    QVERIFY(writePersonnelHandoff(folder.path(), QStringLiteral("OLD")));
    QVERIFY(writePersonnelHandoff(folder.path(), code));
    QFile file(folder.filePath(QStringLiteral("PTMP.TXT")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), bytes);
    // The folder must hold PTMP.TXT alone, so a helper file used while writing may not stay
    // behind.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{"PTMP.TXT"});
}

void TestStatusData::handoffReplacesLink()
{
    QTemporaryDir folder;
    // The file the link points to. It is closed at the end of the block below, so its content is
    // on disk before the hand-over is written.
    const QString elsewhere = folder.filePath(QStringLiteral("elsewhere.txt"));
    {
        QFile other(elsewhere);
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("keep");
    }
    QVERIFY(QFile::link(elsewhere, folder.filePath(QStringLiteral("PTMP.TXT"))));
    QVERIFY(writePersonnelHandoff(folder.path(), QStringLiteral("A01")));
    QFile other(elsewhere);
    QVERIFY(other.open(QIODevice::ReadOnly));
    // Writing through the link would have overwritten this text. The link itself has to be
    // replaced by a plain file and its target left alone.
    QCOMPARE(other.readAll(), QByteArray("keep"));
    QVERIFY(!QFileInfo(folder.filePath(QStringLiteral("PTMP.TXT"))).isSymLink());
}

QTEST_MAIN(TestStatusData)
#include "test_statusdata.moc"
