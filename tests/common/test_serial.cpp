#include <QtTest>
#include <memory>

#include "Database.h"
#include "SerialNumber.h"
#include "TestSupport.h"

Q_DECLARE_METATYPE(SerialTable)

class TestSerial : public QObject
{
    Q_OBJECT
    std::unique_ptr<TempDatabase> m_db;

private slots:
    void init()
    {
        m_db = std::make_unique<TempDatabase>();
        QVERIFY2(m_db->isValid(), qPrintable(m_db->error()));
    }

    void nextCounter_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("expected"); // "" = refused

        QTest::newRow("none") << QStringList{} << "1130315001";
        QTest::newRow("after 007") << QStringList{"1130315002", "1130315007"} << "1130315008";
        QTest::newRow("after 009") << QStringList{"1130315009"} << "1130315010";
        QTest::newRow("other days ignored") << QStringList{"1130314055", "1130316020", "1130315003"}
                                            << "1130315004";
        // A clerk's number sorts above the digits in text order but does not count.
        QTest::newRow("letters ignored") << QStringList{"1130315ABC", "1130315A01"} << "1130315001";
        QTest::newRow("letters above digits") << QStringList{"1130315005", "1130315ABC"} << "1130315006";
        QTest::newRow("longer number ignored") << QStringList{"11303150999", "1130315004"} << "1130315005";
        QTest::newRow("padded with blanks") << QStringList{"1130315012  "} << "1130315013";
        QTest::newRow("998 gives 999") << QStringList{"1130315998"} << "1130315999";
        QTest::newRow("999 refused") << QStringList{"1130315001", "1130315999"} << "";
    }

    void nextCounter()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, expected);
        QString number;
        QCOMPARE(nextSerialAfter(QStringLiteral("1130315"), existing, &number), !expected.isEmpty());
        if (!expected.isEmpty())
            QCOMPARE(number, expected);
    }

    void eachTableCountsItsOwnNumbers_data()
    {
        QTest::addColumn<SerialTable>("table");
        QTest::addColumn<QString>("expected");
        // Seeded: 上班資料 up to 004, 下班資料 up to 002 and a typed "ABC",
        // 遲到資料 none, 加班資料 up to 009 of the day.
        QTest::newRow("clock-in") << SerialTable::ClockIn << "1130315005";
        QTest::newRow("clock-out") << SerialTable::ClockOut << "1130315003";
        QTest::newRow("lateness") << SerialTable::Lateness << "1130315001";
        QTest::newRow("overtime") << SerialTable::Overtime << "1130315010";
    }

    void eachTableCountsItsOwnNumbers()
    {
        QFETCH(SerialTable, table);
        QFETCH(QString, expected);
        QVERIFY(m_db->exec("INSERT INTO 上班資料 (流水單號) VALUES ('1130315004'), ('1130316009')"));
        QVERIFY(m_db->exec("INSERT INTO 下班資料 (流水單號) VALUES ('1130315002'), ('1130315ABC')"));
        QVERIFY(m_db->exec("INSERT INTO 遲到資料 (遲到單號) VALUES ('1130314007')"));
        QVERIFY(m_db->exec("INSERT INTO 加班資料 (加班單號) VALUES ('1130315009'), ('1130315001')"));

        Database db(m_db->connectionString());
        QVERIFY(db.transaction());
        QString number;
        const RuleStatus status = DailySerialNumber(db, table, QStringLiteral("1130315"), &number);
        QVERIFY2(status.ok(), qPrintable(status.message));
        QCOMPARE(number, expected);
    }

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
        QString number = QStringLiteral("stale");
        const RuleStatus status = DailySerialNumber(db, SerialTable::ClockOut, QStringLiteral("1130315"), &number);
        QCOMPARE(status.kind, RuleStatus::SerialExhausted);
        QCOMPARE(status.message, QStringLiteral("當日流水單號已達999筆!"));
        QVERIFY(number.isEmpty());
        // The next day starts again.
        QVERIFY(DailySerialNumber(db, SerialTable::ClockOut, QStringLiteral("1130316"), &number).ok());
        QCOMPARE(number, QStringLiteral("1130316001"));
    }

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

QTEST_GUILESS_MAIN(TestSerial)
#include "test_serial.moc"
