// The record windows' data routines. Browsing by keyset seeks must land where
// a walk through the whole ordered list lands, for every starting record,
// including ties, NULL dates and times, employees missing from 人事資料,
// records that are gone and a table keyed by its date; the employee lookup
// finds exact codes and names in its scope.
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QtTest>

#include "Database.h"
#include "EmployeeRecord.h"
#include "RecordBrowser.h"
#include "RecordData.h"
#include "TestSupport.h"

namespace {
// The browse order is the same for every record table; the clock-out table serves here.
const BrowseOrder &clockOutBrowseOrder()
{
    // Built on the first call and kept for the run, so the returned reference stays valid in each
    // test. Date, time and number stand in the same sequence as the ORDER BY in fullList.
    static const BrowseOrder order{QStringLiteral("下班資料"), QStringLiteral("下班日期"), QStringLiteral("下班時間"),
                                   QStringLiteral("流水單號"), QStringLiteral("員工代號")};
    return order;
}
} // namespace

namespace {
// The walk as the window was first written: read every number in order,
// search for the current one, step.
BrowseResult referenceStep(const QStringList &list, BrowseDirection direction, const QString &current)
{
    // The status keeps its default on a successful step; only the end of the list and an unlisted
    // start set another one.
    BrowseResult result;
    result.serial = current;
    // An empty list hands the start back unchanged. This must come first, because first() and
    // last() may not be called on an empty QStringList.
    if (list.isEmpty())
        return result;
    if (direction == BrowseDirection::First) {
        result.serial = list.first();
        return result;
    }
    if (direction == BrowseDirection::Last) {
        result.serial = list.last();
        return result;
    }
    // indexOf gives -1 for a start that is not in the list: a number that was never stored, a
    // record whose employee is missing, or "". The two directions treat that differently. With the
    // list A, B, C and the start X, Previous lands on C while Next fails.
    const qsizetype at = list.indexOf(current);
    if (direction == BrowseDirection::Previous) {
        // At the first entry the step reports NotFound and the serial stays on the start, which
        // was copied into the result at the top.
        if (at < 0)
            result.serial = list.last();
        else if (at == 0)
            result.status = RecordStatus::NotFound;
        else
            result.serial = list.at(at - 1);
    } else {
        // Next has no fallback for an unlisted start, unlike Previous. At the last entry it
        // reports NotFound and stays where it is.
        if (at < 0)
            result.status = RecordStatus::Failed;
        else if (at == list.size() - 1)
            result.status = RecordStatus::NotFound;
        else
            result.serial = list.at(at + 1);
    }
    return result;
}

const BrowseDirection AllDirections[] = {BrowseDirection::First, BrowseDirection::Previous, BrowseDirection::Next,
                                         BrowseDirection::Last};

// Every step from every start agrees with the walk through `list`.
void compareWithWalk(Database &db, const BrowseOrder &order, const QStringList &list, const QStringList &starts)
{
    // A failed check returns from this helper only. It is still recorded against the running test
    // row, but the remaining starts and directions are then left out.
    for (const BrowseDirection direction : AllDirections) {
        for (const QString &start : starts) {
            const BrowseResult expected = referenceStep(list, direction, start);
            const BrowseResult actual = browseStep(db, order, direction, start);
            // Names the direction and the start in the failure message, since one test row runs
            // through many combinations in these loops.
            const QByteArray where =
                (browseDirectionText(direction) + QStringLiteral(" from '") + start + QLatin1Char('\'')).toUtf8();
            QVERIFY2(actual.status == expected.status, where.constData());
            // After a failure the serial is not compared; browseStep has to supply an error text
            // instead.
            if (expected.status != RecordStatus::Failed)
                QVERIFY2(actual.serial == expected.serial, (where + " reached " + actual.serial.toUtf8()).constData());
            else
                QVERIFY2(!actual.error.isEmpty(), where.constData());
        }
    }
}

// Reads the expected order with one plain query. The inner join drops records whose employee is
// not in 人事資料, and the database's own sort decides where NULL dates and times go, so the
// expectation follows the same NULL rules as the stored data.
QStringList fullList(TempDatabase &temp)
{
    QStringList list;
    for (const QStringList &row :
         temp.rows(QStringLiteral("SELECT o.流水單號 FROM 下班資料 o INNER JOIN 人事資料 p ON o.員工代號 = p.員工代號 "
                                  "ORDER BY o.下班日期, o.下班時間, o.流水單號")))
        list << row.at(0);
    return list;
}

// The word NULL becomes an invalid QVariant, which is bound as an SQL NULL. Other text, an empty
// field included, is passed on as it is.
QVariant nullable(const QString &text)
{
    return text == QLatin1String("NULL") ? QVariant() : QVariant(text);
}
} // namespace

class TestBrowse : public QObject
{
    Q_OBJECT
private slots:
    void matchesWalkOnEveryRecord_data();
    void matchesWalkOnEveryRecord();
    void dateKeyedTableMatchesWalk();
    void latestIsWhereLastLands();
    void emptyOrder();
    void employeeLookupScope_data();
    void employeeLookupScope();
};

void TestBrowse::matchesWalkOnEveryRecord_data()
{
    QTest::addColumn<QStringList>("rows"); // "serial|date|time|employee", NULL allowed for date and time

    // The expected walk is 1130505009 by date, 1130506002 by time, then 1130506001 and 1130506003,
    // which tie on both and are told apart by number. The rows are stored in another sequence, so
    // insertion order cannot pass for the browse order.
    QTest::newRow("ties on date and time follow the number")
        << QStringList{"1130506003|1130506|17:00:00|A01", "1130506001|1130506|17:00:00|A02",
                       "1130506002|1130506|16:59:59|A01", "1130505009|1130505|23:00:00|A02"};
    // Only 1130506002 and 1130507001 are browsable here. The three GONE records still serve as
    // starts, so each direction is also tried from a stored record that the order leaves out.
    QTest::newRow("employees missing from 人事資料 are skipped") << QStringList{
        "1130506001|1130506|17:00:00|GONE", "1130506002|1130506|17:00:01|A01", "1130506003|1130506|17:00:01|GONE",
        "1130507001|1130507|08:00:00|A02", "1130508001|1130508|08:00:00|GONE"};
    // X7 has an empty date field rather than the word NULL, so it puts a third kind of date beside
    // the NULL ones and 1130506.
    QTest::newRow("NULL dates and times sort first")
        << QStringList{"X1|NULL|NULL|A01",    "X2|NULL|17:00:00|A01",    "X3|NULL|17:00:00|A02", "X4|1130506|NULL|A01",
                       "X5|1130506|NULL|A02", "X6|1130506|17:00:00|A01", "X7||17:00:00|A01"};

    // A larger mix: a few days, few distinct times, some missing employees.
    QStringList mixed;
    // The fixed seed yields the same records on each run, so a failing start can be reproduced.
    QRandomGenerator random(20240506);
    for (int i = 0; i < 300; ++i) {
        // bounded(4) gives 0 to 3. Days 0 to 2 become 1130510 to 1130512 and 3 becomes NULL. With
        // the six possible times that makes 24 date and time pairs for 300 records, so many ties
        // are certain.
        const int day = random.bounded(4);
        const QString date = day == 3 ? QStringLiteral("NULL") : QStringLiteral("11305%1").arg(10 + day);
        const int minute = random.bounded(6);
        const QString time = minute == 5 ? QStringLiteral("NULL") : QStringLiteral("17:0%1:00").arg(minute);
        // About one record in five gets the missing employee; the others are spread over A01 to
        // A03, the codes the test stores.
        const QString employee =
            random.bounded(5) == 0 ? QStringLiteral("GONE") : QStringLiteral("A0%1").arg(1 + random.bounded(3));
        // The first arg call fills the number, padded to four digits, so 7 gives S0007 and text
        // order equals numeric order. The second call fills the three remaining places.
        mixed << QStringLiteral("S%1|%2|%3|%4").arg(i, 4, 10, QLatin1Char('0')).arg(date, time, employee);
    }
    QTest::newRow("mixed") << mixed;
}

void TestBrowse::matchesWalkOnEveryRecord()
{
    QFETCH(QStringList, rows);
    TempDatabase temp;
    QVERIFY2(temp.isValid(), qPrintable(temp.error()));
    // GONE is deliberately absent from these codes; storing it would make its records browsable
    // and empty the missing-employee rows of their meaning.
    for (const char *code : {"A01", "A02", "A03"})
        QVERIFY(temp.exec(QStringLiteral("INSERT INTO 人事資料 (員工代號, 員工姓名) VALUES (?, ?)"),
                          {QString::fromLatin1(code), QStringLiteral("員工") + QString::fromLatin1(code)}));
    QStringList serials;
    for (const QString &row : rows) {
        const QStringList f = row.split(QLatin1Char('|'));
        QVERIFY(temp.exec(
            QStringLiteral("INSERT INTO 下班資料 (流水單號, 下班日期, 下班時間, 員工代號) VALUES (?, ?, ?, ?)"),
            {f.at(0), nullable(f.at(1)), nullable(f.at(2)), f.at(3)}));
        serials << f.at(0);
    }
    // Read only after all the inserts, since the list is a snapshot and is not refreshed during
    // the comparison.
    const QStringList list = fullList(temp);
    // Every stored record (browsable or not), one that never existed, and "".
    QStringList starts = serials;
    starts << QStringLiteral("NOSUCH") << QString();

    Database db(temp.connectionString());
    compareWithWalk(db, clockOutBrowseOrder(), list, starts);
}

void TestBrowse::dateKeyedTableMatchesWalk()
{
    // No employee column: every row is in the order, keyed by its date.
    TempDatabase temp;
    QVERIFY2(temp.isValid(), qPrintable(temp.error()));
    const QStringList dates{"1130101", "1130210", "1130211", "1131010", "1121231"};
    for (const QString &date : dates)
        QVERIFY(temp.exec(QStringLiteral("INSERT INTO 假日資料 (休假日期, 休假星期) VALUES (?, '一')"), {date}));
    // The dates all have seven digits, so sorting them as text is sorting them by date: 1121231
    // comes first and 1131010 last.
    QStringList list = dates;
    list.sort();
    Database db(temp.connectionString());
    // 1130102 is not stored, though it would fall between 1130101 and 1130210. Previous from it
    // must still reach the last date, 1131010, and not its neighbour 1130101.
    compareWithWalk(db, BrowseOrder::byDate(QStringLiteral("假日資料"), QStringLiteral("休假日期")), list,
                    QStringList(dates) << QStringLiteral("1130102") << QString());
    const BrowseResult latest =
        latestRecord(db, BrowseOrder::byDate(QStringLiteral("假日資料"), QStringLiteral("休假日期")));
    QCOMPARE(latest.status, RecordStatus::Done);
    QCOMPARE(latest.serial, QStringLiteral("1131010"));
}

void TestBrowse::latestIsWhereLastLands()
{
    TempDatabase temp;
    QVERIFY(temp.isValid());
    QVERIFY(temp.exec(QStringLiteral("INSERT INTO 人事資料 (員工代號, 員工姓名) VALUES ('A01', '甲')")));
    // The newest record belongs to an unknown employee and must be passed over. The other two tie
    // on date and time, so the higher number, 1130506002, is the latest.
    QVERIFY(temp.exec(QStringLiteral("INSERT INTO 下班資料 (流水單號, 下班日期, 下班時間, 員工代號) VALUES "
                                     "('1130506001', '1130506', '17:00:00', 'A01'), "
                                     "('1130506002', '1130506', '17:00:00', 'A01'), "
                                     "('1130507001', '1130507', '09:00:00', 'GONE')")));
    Database db(temp.connectionString());
    const BrowseResult latest = latestRecord(db, clockOutBrowseOrder());
    QCOMPARE(latest.status, RecordStatus::Done);
    QCOMPARE(latest.serial, QStringLiteral("1130506002"));
}

void TestBrowse::emptyOrder()
{
    TempDatabase temp;
    QVERIFY(temp.isValid());
    // Only a record of an unknown employee: nothing is browsable.
    QVERIFY(temp.exec(QStringLiteral("INSERT INTO 下班資料 (流水單號, 下班日期, 下班時間, 員工代號) VALUES "
                                     "('1130506001', '1130506', '17:00:00', 'GONE')")));
    Database db(temp.connectionString());
    // With nothing browsable the two routines answer differently: latestRecord reports NotFound,
    // while each browse step below reports Done and hands the given serial back.
    QCOMPARE(latestRecord(db, clockOutBrowseOrder()).status, RecordStatus::NotFound);
    for (const BrowseDirection direction : AllDirections) {
        const BrowseResult step = browseStep(db, clockOutBrowseOrder(), direction, QStringLiteral("1130506001"));
        QCOMPARE(step.status, RecordStatus::Done);
        QCOMPARE(step.serial, QStringLiteral("1130506001"));
    }
}

void TestBrowse::employeeLookupScope_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("currentOnly");
    // An empty expected code means that the lookup must find nobody.
    QTest::addColumn<QString>("expectedCode");
    QTest::newRow("current employee by code") << "A01" << true << "A01";
    QTest::newRow("current employee by name") << "王小明" << true << "A01";
    QTest::newRow("former employee, current only") << "B01" << true << "";
    QTest::newRow("former employee by name, current only") << "林大同" << true << "";
    QTest::newRow("former employee included") << "B01" << false << "B01";
    QTest::newRow("former employee by name included") << "林大同" << false << "B01";
    QTest::newRow("nobody") << "Z99" << false << "";
}

void TestBrowse::employeeLookupScope()
{
    QFETCH(QString, key);
    QFETCH(bool, currentOnly);
    QFETCH(QString, expectedCode);
    TempDatabase temp;
    // A NULL 離職日期 marks a current employee. B01 has a date there, so the lookup finds that row
    // only when currentOnly is false.
    QVERIFY(temp.exec(QStringLiteral("INSERT INTO 人事資料 (員工代號, 員工姓名, 離職日期) VALUES "
                                     "('A01', '王小明', NULL), ('B01', '林大同', '1120101')")));
    // A stale record from an earlier lookup must not survive a miss.
    EmployeeRecord[0] = QStringLiteral("OLD");
    Database db(temp.connectionString());
    // True is demanded for the rows that match nobody as well: a miss is not a failure, and it
    // shows only in the emptied field checked next.
    QVERIFY(loadEmployeeRecord(db, key, currentOnly));
    QCOMPARE(employeeField(QStringLiteral("員工代號")), expectedCode);
}

QTEST_GUILESS_MAIN(TestBrowse)
#include "test_recorddata.moc"
