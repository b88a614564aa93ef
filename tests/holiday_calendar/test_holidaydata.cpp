// The holiday calendar's rows: the dates it stores, the write routines and
// what they say of a row another user removed, the query page's criteria, and
// the generation of a year from the festivals and the weekends.
#include <QtTest>

#include "DataRoutine.h"
#include "Database.h"
#include "Globals.h"
#include "HolidayData.h"
#include "KeyedRecordWindow.h"
#include "TestSupport.h"
#include "Widgets.h"

// Lets a whole list of festivals sit in one cell of a test table: generation_data() puts it there
// and generation() fetches it back by the same type.
Q_DECLARE_METATYPE(QList<Festival>)

namespace {
// Counts through the fixture and not through the routines under test, so a fault in those cannot
// hide a wrong number of rows.
int holidayCount(TempDatabase &temp)
{
    return temp.count(QStringLiteral("假日資料"));
}

QString holiday(TempDatabase &temp, const QString &date)
{
    const QVector<QStringList> rows =
        temp.rows(QStringLiteral("SELECT 休假星期, 休假類別, 備註 FROM 假日資料 WHERE 休假日期 = ?"), {date});
    return rows.isEmpty() ? QStringLiteral("<none>") : rows.first().join(QLatin1Char('|'));
}

// Writes with plain SQL, past insertHoliday(), so the set-up of a test does not depend on the
// routine it checks. The weekday is stored as given and is not worked out from the date.
bool addHoliday(TempDatabase &temp, const QString &date, const QString &weekday, const QString &category,
                const QString &remark = QString())
{
    return temp.exec(QStringLiteral("INSERT INTO 假日資料 (休假日期, 休假星期, 休假類別, 備註) VALUES (?, ?, ?, ?)"),
                     {date, weekday, category, remark});
}

// A generation as the dialog runs it: in one transaction of the data-routine frame.
RuleStatus generate(int rocYear, int *added)
{
    // No connection is passed in here: every test that calls generate() first points the global
    // ConnectionString at its own temporary database.
    DataRoutine routine;
    // failedInsertLeavesNoHalfYear() depends on this: with no transaction around the run, the rows
    // inserted before a refused one would stay.
    routine.transaction = true;
    return runDataRoutine(routine, [&](Database &db) { return generateYearHolidays(db, rocYear, added); });
}
} // namespace

// A slot with a _data partner runs once for each row of that table, and init() runs again before
// each of these runs. Tests that touch rows create their own TempDatabase, so none of them relies
// on what another one wrote.
class TestHolidayData : public QObject
{
    Q_OBJECT

private slots:
    // 15 March 2024 lies in year 113 of the calendar used here, as 2024 - 1911 = 113.
    void init() { resetProcessState(QDateTime(QDate(2024, 3, 15), QTime(9, 0))); }

    void storedDates_data();
    void storedDates();
    void generationYear_data();
    void generationYear();

    void writesAndRemovedRows();
    void query_data();
    void query();

    void generation_data();
    void generation();
    void secondRunAddsNothing();
    void failedInsertLeavesNoHalfYear();
};

void TestHolidayData::storedDates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("stored");
    QTest::newRow("whole date") << "1130315" << true;
    // Year 113 is 2024, a leap year, so 29 February exists; 112 in the next row is 2023, where the
    // same month and day must be refused.
    QTest::newRow("leap day") << "1130229" << true;
    QTest::newRow("no leap day in a common year") << "1120229" << false;
    QTest::newRow("year and month, as add mode starts") << "11303" << false;
    // The day exists, but year 99 without its leading zero makes six characters where a stored
    // date has seven.
    QTest::newRow("two-digit year") << "990315" << false;
    QTest::newRow("empty") << "" << false;
    // This text is seven characters long like a whole date, so a check of the length alone would
    // let it through.
    QTest::newRow("not digits") << "11303 5" << false;
}

void TestHolidayData::storedDates()
{
    QFETCH(QString, text);
    QFETCH(bool, stored);
    QCOMPARE(isHolidayDate(text), stored);
}

void TestHolidayData::generationYear_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("year"); // 0: refused
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("zero") << "000" << 0;
    QTest::newRow("not a number") << "1a3" << 0;
    QTest::newRow("four digits") << "1130" << 0;
    // The leading zero must not change how the number is read: 099 is plain decimal 99.
    QTest::newRow("padded") << "099" << 99;
    QTest::newRow("this year") << "113" << 113;
}

void TestHolidayData::generationYear()
{
    QFETCH(QString, text);
    QFETCH(int, year);
    QString message;
    // The leading :: is needed. Inside this class the bare name finds the test slot
    // generationYear(), which takes no arguments, and hides the function under test.
    const std::optional<int> parsed = ::generationYear(text, &message);
    // A refusal comes back as an empty optional and is folded into 0, the value the table uses for
    // it. No accepted row expects 0, so the two cannot be confused.
    QCOMPARE(parsed.value_or(0), year);
    // A message goes with a refusal and only with a refusal: 113 must leave it empty, "1130" must
    // fill it.
    QCOMPARE(message.isEmpty(), year != 0);
}

// The steps build on each other. The row of 1130404 stays untouched throughout, while the row of
// 1130405 moves to 1130406 and is then deleted behind the back of db, which leaves one row at the
// end.
void TestHolidayData::writesAndRemovedRows()
{
    TempDatabase temp;
    QVERIFY2(temp.isValid(), qPrintable(temp.error()));
    Database db(temp.connectionString());
    QVERIFY(insertHoliday(db, {"1130404", "四", "節日", "兒童節"}).ok());
    QVERIFY(insertHoliday(db, {"1130405", "五", "節日", "清明節"}).ok());

    // A second row for a date is refused by the key, as a duplicate.
    const RuleStatus duplicate = insertHoliday(db, {"1130404", "四", "補假", ""});
    QVERIFY(duplicate.isDuplicateKey());
    // The first row must survive as it was: an insert that replaced the row on a conflict would
    // leave "四|補假|" here.
    QCOMPARE(holiday(temp, "1130404"), QStringLiteral("四|節日|兒童節"));

    // Moving onto a date that is taken is refused and changes nothing.
    QVERIFY(updateHoliday(db, "1130405", {"1130404", "四", "節日", "清明節"}).isDuplicateKey());
    QCOMPARE(holiday(temp, "1130405"), QStringLiteral("五|節日|清明節"));

    // Moving to a free date moves the row.
    QVERIFY(updateHoliday(db, "1130405", {"1130406", "六", "節日", "清明節"}).ok());
    QCOMPARE(holiday(temp, "1130405"), QStringLiteral("<none>"));
    QCOMPARE(holiday(temp, "1130406"), QStringLiteral("六|節日|清明節"));

    // Another user removed the row: neither the update nor the delete is done.
    QVERIFY(temp.exec(QStringLiteral("DELETE FROM 假日資料 WHERE 休假日期 = '1130406'")));
    // The list is built from left to right, so the update runs before the delete. Each matches no
    // row, which SQL does not count as an error, so the routines themselves have to turn it into a
    // refusal.
    for (const RuleStatus &status :
         {updateHoliday(db, "1130406", {"1130406", "六", "節日", ""}), deleteHoliday(db, "1130406")}) {
        QCOMPARE(status.ok(), false);
        QCOMPARE(status.message, recordGoneMessage());
    }
    // Also shows that the update did not put the removed row back.
    QCOMPARE(holidayCount(temp), 1);

    std::optional<HolidayRow> row;
    QVERIFY(readHoliday(db, "1130404", &row));
    QVERIFY(row.has_value());
    QCOMPARE(row->remark, QStringLiteral("兒童節"));
    // A missing row is a successful read with an empty result. The same variable is used again on
    // purpose: the 兒童節 row left in it by the read before must be cleared.
    QVERIFY(readHoliday(db, "1130406", &row));
    QVERIFY(!row.has_value());
}

// The expected dates are in ascending order, while query() inserts 1130310 first, so the rows of
// this table check the sorting as well as the criteria.
void TestHolidayData::query_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QStringList>("dates");
    QTest::newRow("whole range") << ""
                                 << "" << QStringList{"1130101", "1130301", "1130302", "1130310", "1131010"};
    QTest::newRow("month") << ""
                           << "03" << QStringList{"1130301", "1130302", "1130310"};
    // Only the start of the category counts: 假日 and 假期 match, while 補假 of 1130301 has the same
    // character at its end and does not.
    QTest::newRow("category prefix") << "假"
                                     << "" << QStringList{"1130302", "1130310"};
    QTest::newRow("prefix and month") << "假日"
                                      << "03" << QStringList{"1130302"};
    // As a LIKE wildcard the percent sign would match all five rows in the range; taken literally
    // it finds only the category "%節日".
    QTest::newRow("typed % matches itself") << "%"
                                            << "" << QStringList{"1131010"};
    QTest::newRow("typed _ matches itself") << "_"
                                            << "" << QStringList{};
    // As a wildcard "0_" would match months 01 and 03 and so return four rows.
    QTest::newRow("typed _ in the month matches itself") << ""
                                                         << "0_" << QStringList{};
    QTest::newRow("nothing") << "颱風"
                             << "" << QStringList{};
}

void TestHolidayData::query()
{
    QFETCH(QString, category);
    QFETCH(QString, month);
    QFETCH(QStringList, dates);
    TempDatabase temp;
    QVERIFY(addHoliday(temp, "1130310", "日", "假期"));
    QVERIFY(addHoliday(temp, "1130101", "一", "節日", "開國紀念日"));
    QVERIFY(addHoliday(temp, "1130301", "五", "補假"));
    QVERIFY(addHoliday(temp, "1130302", "六", "假日"));
    QVERIFY(addHoliday(temp, "1131010", "四", "%節日"));
    QVERIFY(addHoliday(temp, "1140101", "三", "節日")); // outside the range

    Database db(temp.connectionString());
    SnapshotModel model;
    QVERIFY(runHolidayQuery(db, {category, "1130101", "1131231", month}, &model));
    QCOMPARE(model.fieldNames(), (QStringList{"休假日期", "星期", "類別", "備註", "H休假日期"}));
    QStringList found;
    for (int row = 0; row < model.rowCount(); ++row) {
        found << model.text(row, 4);
        // The last column, H休假日期, repeats the date shown in the first one, and the two must agree
        // in each row.
        QCOMPARE(model.text(row, 0), model.text(row, 4));
    }
    QCOMPARE(found, dates);
}

void TestHolidayData::generation_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QList<Festival>>("festivals");
    QTest::addColumn<QStringList>("held"); // date|weekday|category written by a clerk before
    QTest::addColumn<bool>("done");
    // Counts the rows the run itself inserts; dates already held are not in it.
    QTest::addColumn<int>("added");
    // date|weekday|category|remark expected after the run ("<none>": no row).
    QTest::addColumn<QStringList>("rows");

    const QList<Festival> none;
    // 2024 has 366 days, 52 weeks and two days. Starting on a Monday, the two spare days are a
    // Monday and a Tuesday, so there are 52 Saturdays and 52 Sundays, 104 in all.
    QTest::newRow("113, leap year from a Monday: 52 + 52")
        << 113 << none << QStringList{} << true << 104
        << QStringList{"1130106|六|假日|", "1130107|日|假日|", "1130108|<none>", "1131229|日|假日|"};
    // 365 days are 52 weeks and one day, and the spare day falls on the weekday of 1 January. A
    // Sunday start gives 53 + 52 = 105; the Saturday start of year 100 gives the same sum.
    QTest::newRow("112 from a Sunday: 53 Sundays")
        << 112 << none << QStringList{} << true << 105 << QStringList{"1120101|日|假日|", "1121231|日|假日|"};
    QTest::newRow("100 from a Saturday: 53 Saturdays")
        << 100 << none << QStringList{} << true << 105 << QStringList{"1000101|六|假日|", "1001231|六|假日|"};
    // 1 January 2024 is a Monday and adds one row to the 104. 6 January is a Saturday counted
    // already, so its festival changes the category and not the number: 105.
    QTest::newRow("festival on a weekend keeps its category")
        << 113 << QList<Festival>{{"01", "01", "節日", "開國紀念日"}, {"01", "06", "節日", "週六節"}} << QStringList{}
        << true << 105 << QStringList{"1130101|一|節日|開國紀念日", "1130106|六|節日|週六節", "1130107|日|假日|"};
    QTest::newRow("leap-day festival in a leap year")
        << 113 << QList<Festival>{{"02", "29", "節日", "閏日"}} << QStringList{} << true << 105
        << QStringList{"1130229|四|節日|閏日"};
    // 1 January 2023 is a Sunday, so that festival adds nothing to the 105. The missing row for
    // 1120301 shows that 29 February is dropped and not moved on to 1 March.
    QTest::newRow("leap-day festival passed over in a common year")
        << 112 << QList<Festival>{{"01", "01", "節日", "開國紀念日"}, {"02", "29", "節日", "閏日"}} << QStringList{}
        << true << 105 << QStringList{"1120101|日|節日|開國紀念日", "1120107|六|假日|", "1120301|<none>"};
    // 29 February may be absent in one year, but 30 February never exists, so it is an error. The
    // good festival listed before it must leave no row either.
    QTest::newRow("festival on no day of any year fails and writes nothing")
        << 113 << QList<Festival>{{"01", "01", "節日", "開國紀念日"}, {"02", "30", "節日", ""}} << QStringList{}
        << false << 0 << QStringList{"1130101|<none>", "1130106|<none>"};
    // The held date is both a Saturday and a festival, and neither overwrites it. The run adds 104
    // - 1 = 103 rows.
    QTest::newRow("a clerk's date is kept")
        << 113 << QList<Festival>{{"01", "06", "節日", "週六節"}} << QStringList{"1130106|六|補假"} << true << 103
        << QStringList{"1130106|六|補假|", "1130107|日|假日|"};
}

void TestHolidayData::generation()
{
    QFETCH(int, year);
    QFETCH(QList<Festival>, festivals);
    QFETCH(QStringList, held);
    QFETCH(bool, done);
    QFETCH(int, added);
    QFETCH(QStringList, rows);
    TempDatabase temp;
    QVERIFY2(temp.isValid(), qPrintable(temp.error()));
    ConnectionString = temp.connectionString();
    for (const Festival &festival : festivals)
        QVERIFY(temp.exec(QStringLiteral("INSERT INTO 固定假日資料 (月, 日, 類別, 備註) VALUES (?, ?, ?, ?)"),
                          {festival.month, festival.day, festival.category, festival.remark}));
    for (const QString &row : held) {
        const QStringList parts = row.split(QLatin1Char('|'));
        QVERIFY(addHoliday(temp, parts[0], parts[1], parts[2]));
    }

    // Starts at a value no run can report, so a count that was never set fails the comparison.
    int count = -1;
    const RuleStatus status = generate(year, &count);
    QCOMPARE(status.ok(), done);
    // The count is compared after a successful run only. For a failed one the table is what
    // matters, and its row count is checked next with added = 0.
    if (done)
        QCOMPARE(count, added);
    QCOMPARE(holidayCount(temp), held.size() + added);
    for (const QString &row : rows) {
        const QString date = row.section(QLatin1Char('|'), 0, 0);
        QCOMPARE(date + QLatin1Char('|') + holiday(temp, date), row);
    }
}

void TestHolidayData::secondRunAddsNothing()
{
    TempDatabase temp(true);
    ConnectionString = temp.connectionString();
    int first = 0;
    QVERIFY(generate(113, &first).ok());
    // Without this the zero of the second run would prove nothing, as a generator that never adds
    // a row would pass too.
    QVERIFY(first > 0);
    const int total = holidayCount(temp);
    int second = -1;
    QVERIFY(generate(113, &second).ok());
    QCOMPARE(second, 0);
    QCOMPARE(holidayCount(temp), total);
}

void TestHolidayData::failedInsertLeavesNoHalfYear()
{
    TempDatabase temp;
    ConnectionString = temp.connectionString();
    // 15 June 2024 is a Saturday, so the run does try to insert it. In SQLite, RAISE(ABORT) undoes
    // only the statement that hit it; the rows inserted earlier go away only if the whole
    // transaction is rolled back.
    QVERIFY(temp.exec(QStringLiteral("CREATE TRIGGER refuse_june BEFORE INSERT ON 假日資料 "
                                     "WHEN NEW.休假日期 = '1130615' BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    int count = 0;
    const RuleStatus status = generate(113, &count);
    QVERIFY(!status.ok());
    QVERIFY2(status.message.contains(QStringLiteral("refused")), qPrintable(status.message));
    QCOMPARE(holidayCount(temp), 0);
}

QTEST_MAIN(TestHolidayData)
#include "test_holidaydata.moc"
