/*
 * Checks how the next serial number of a day is derived from the numbers already stored in an
 * attendance table. A number is the seven-digit ROC date followed by a three-digit counter, and
 * the next one is the highest valid counter of that day plus one. Each run gets its own temporary
 * database: rows are seeded through m_db, then a Database opened on the same connection string
 * starts a transaction and asks DailySerialNumber for the number. Refusals come back as a
 * RuleStatus kind, and the tests check that no number is handed out with them.
 */
#include <QtTest>
#include <memory>

#include "Database.h"
#include "SerialNumber.h"
#include "TestSupport.h"

// Test data are stored by meta-type, so the enum has to be declared before it can be a column type
// or be read by QFETCH.
Q_DECLARE_METATYPE(SerialTable)

class TestSerial : public QObject
{
    Q_OBJECT
    std::unique_ptr<TempDatabase> m_db;

private slots:
    // Runs before every data row, so numbers stored by one row can't raise the counter of another.
    // If the check fails, Qt Test skips the test itself.
    void init()
    {
        m_db = std::make_unique<TempDatabase>();
        QVERIFY2(m_db->isValid(), qPrintable(m_db->error()));
    }

    void eachTableCountsItsOwnNumbers_data()
    {
        QTest::addColumn<SerialTable>("table");
        QTest::addColumn<QString>("expected");
        // Seeded: 上班資料 up to 004, 下班資料 up to 002 and a typed "ABC",
        // 遲到資料 none, 加班資料 up to 009 of the day.
        QTest::newRow("clock-in") << SerialTable::ClockIn << "1130315005";
        // The typed ABC sorts above 002 but has no counter, so it is passed over and 003 follows.
        QTest::newRow("clock-out") << SerialTable::ClockOut << "1130315003";
        // The only stored row belongs to the day before, so this day starts at 001.
        QTest::newRow("lateness") << SerialTable::Lateness << "1130315001";
        QTest::newRow("overtime") << SerialTable::Overtime << "1130315010";
    }

    void eachTableCountsItsOwnNumbers()
    {
        QFETCH(SerialTable, table);
        QFETCH(QString, expected);
        // All four tables are filled for each row, so a number read from the wrong table shows up
        // as a wrong counter.
        QVERIFY(m_db->exec("INSERT INTO 上班資料 (流水單號) VALUES ('1130315004'), ('1130316009')"));
        QVERIFY(m_db->exec("INSERT INTO 下班資料 (流水單號) VALUES ('1130315002'), ('1130315ABC')"));
        QVERIFY(m_db->exec("INSERT INTO 遲到資料 (遲到單號) VALUES ('1130314007')"));
        // The higher number is inserted first: the result must follow the highest counter, not the
        // latest row.
        QVERIFY(m_db->exec("INSERT INTO 加班資料 (加班單號) VALUES ('1130315009'), ('1130315001')"));

        Database db(m_db->connectionString());
        QVERIFY(db.transaction());
        QString number;
        const RuleStatus status = DailySerialNumber(db, table, QStringLiteral("1130315"), &number);
        QVERIFY2(status.ok(), qPrintable(status.message));
        QCOMPARE(number, expected);
    }

    // Numbers stored next to the day, and typed numbers that are not the
    // date and three digits, read from the table itself.
    void storedNeighboursOfTheDay_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("expected");

        // 1130314999 and 1130315001 are close as plain numbers, yet they belong to different days;
        // the date part must match exactly.
        QTest::newRow("previous day full, next day begun")
            << "1130315" << QStringList{"1130314999", "1130316001", "1130316002"} << "1130315001";
        QTest::newRow("between both neighbours")
            << "1130315" << QStringList{"1130314999", "1130315004", "1130316001"} << "1130315005";
        // With a last digit of 9 the following day changes two digits, 1130319 to 1130320, so the
        // end of the day's range can't be found by raising one digit.
        QTest::newRow("date ending in 9")
            << "1130319" << QStringList{"1130319007", "1130320001", "1130318999"} << "1130319008";
        QTest::newRow("month end") << "1130331" << QStringList{"1130331002", "1130401001"} << "1130331003";
        QTest::newRow("year end") << "1131231" << QStringList{"1131231041", "1140101001"} << "1131231042";
        QTest::newRow("first day of the year") << "1140101" << QStringList{"1131231041", "1140101009"} << "1140101010";
        QTest::newRow("two digits typed") << "1130315" << QStringList{"113031599", "1130315002"} << "1130315003";
        // Cut to ten characters, this text would read as 1130315999 and use up the day. Its length
        // rules it out.
        QTest::newRow("four digits typed") << "1130315" << QStringList{"11303159999", "1130315002"} << "1130315003";
        QTest::newRow("the date alone typed") << "1130315" << QStringList{"1130315"} << "1130315001";
        QTest::newRow("letters after the date") << "1130315" << QStringList{"1130315ABC", "1130315:01"} << "1130315001";
        // Blanks at the end are ignored, so this counts as 008.
        QTest::newRow("trailing blanks") << "1130315" << QStringList{"1130315008  "} << "1130315009";
        // Read from the greatest down: typed numbers that sort above the
        // highest counter are passed over, not taken for it.
        QTest::newRow("typed numbers above the highest")
            << "1130315"
            << QStringList{"1130315004", "1130315006", "113031500A", "11303150069", "1130315006 X", "1130315:01"}
            << "1130315007";
        QTest::newRow("highest with blanks after it, typed above it")
            << "1130315" << QStringList{"1130315003", "1130315012  ", "1130315012X"} << "1130315013";
        // An empty expected text marks the case where the day has no number left.
        QTest::newRow("999 of the day") << "1130315" << QStringList{"1130315999"} << "";
    }

    void storedNeighboursOfTheDay()
    {
        QFETCH(QString, date);
        QFETCH(QStringList, stored);
        QFETCH(QString, expected);
        for (const QString &number : stored)
            QVERIFY(m_db->exec(QStringLiteral("INSERT INTO 下班資料 (流水單號) VALUES (?)"), {number}));
        Database db(m_db->connectionString());
        QVERIFY(db.transaction());
        QString number;
        const RuleStatus status = DailySerialNumber(db, SerialTable::ClockOut, date, &number);
        if (expected.isEmpty()) {
            QCOMPARE(status.kind, RuleStatus::SerialExhausted);
            return;
        }
        QVERIFY2(status.ok(), qPrintable(status.message));
        QCOMPARE(number, expected);
    }

    // The first number is 001 and is stored without a commit. The second call must see that row
    // through the same connection and give 002, otherwise two records saved in one transaction
    // would get the same number.
    void rowsOfTheOpenTransactionCount()
    {
        Database db(m_db->connectionString());
        QVERIFY(db.transaction());
        QString number;
        QVERIFY(DailySerialNumber(db, SerialTable::Overtime, QStringLiteral("1130315"), &number).ok());
        QVERIFY(db.exec(QStringLiteral("INSERT INTO 加班資料 (加班單號) VALUES (?)"), {number}));
        QVERIFY(DailySerialNumber(db, SerialTable::Overtime, QStringLiteral("1130315"), &number).ok());
        QCOMPARE(number, QStringLiteral("1130315002"));
    }

    void thousandthNumberIsRefused()
    {
        QVERIFY(m_db->exec("INSERT INTO 下班資料 (流水單號) VALUES ('1130315999')"));
        Database db(m_db->connectionString());
        QVERIFY(db.transaction());
        // Starts with a leftover text to prove that a refusal clears the output instead of leaving
        // the old value in place.
        QString number = QStringLiteral("stale");
        const RuleStatus status = DailySerialNumber(db, SerialTable::ClockOut, QStringLiteral("1130315"), &number);
        QCOMPARE(status.kind, RuleStatus::SerialExhausted);
        QCOMPARE(status.message, QStringLiteral("當日流水單號已達999筆!"));
        QVERIFY(number.isEmpty());
        // The next day starts again.
        QVERIFY(DailySerialNumber(db, SerialTable::ClockOut, QStringLiteral("1130316"), &number).ok());
        QCOMPARE(number, QStringLiteral("1130316001"));
    }

    // Each date is refused before it can serve as a prefix. 113031% has the right length, but in a
    // LIKE pattern the percent sign would match numbers of many days. 1130230 is all digits but
    // names February 30. The month form and the empty text, which CheckDateROC accepts, are
    // refused too.
    void dateMustBeSevenValidDigits_data()
    {
        QTest::addColumn<QString>("date");
        QTest::newRow("month only") << "11303";
        QTest::newRow("wildcard") << "113031%";
        QTest::newRow("no such day") << "1130230";
        QTest::newRow("empty") << "";
    }

    void dateMustBeSevenValidDigits()
    {
        QFETCH(QString, date);
        Database db(m_db->connectionString());
        QVERIFY(db.transaction());
        QString number;
        const RuleStatus status = DailySerialNumber(db, SerialTable::ClockIn, date, &number);
        QCOMPARE(status.kind, RuleStatus::InvalidValue);
        QVERIFY(number.isEmpty());
    }
};

// Needs only a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(TestSerial)
#include "test_serial.moc"
