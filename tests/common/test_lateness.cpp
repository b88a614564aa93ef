#include <QtTest>
#include <memory>

#include "AttendanceRules.h"
#include "Clock.h"
#include "Database.h"
#include "TestSupport.h"

namespace {
const AuditIdentity kIdentity{QStringLiteral("KIOSK1\\clerk"), QStringLiteral("KIOSK1")};

enum class Writer { Clerk, ClerkTypedMinutes, Station, Import };

LatenessOptions optionsOf(Writer writer)
{
    switch (writer) {
    case Writer::Clerk:
        return LatenessOptions::forClerk(false);
    case Writer::ClerkTypedMinutes:
        return LatenessOptions::forClerk(true);
    case Writer::Station:
        return LatenessOptions::forStation();
    case Writer::Import:
        break;
    }
    return LatenessOptions::forImport();
}
} // namespace

Q_DECLARE_METATYPE(Writer)

class TestLateness : public QObject
{
    Q_OBJECT
    std::unique_ptr<TempDatabase> m_db;

private slots:
    void init()
    {
        m_db = std::make_unique<TempDatabase>();
        QVERIFY2(m_db->isValid(), qPrintable(m_db->error()));
        resetProcessState(QDateTime(QDate(2024, 3, 15), QTime(8, 45, 30)));
    }

    void cleanup() { Clock::reset(); }

    void minutesLate_data()
    {
        QTest::addColumn<QString>("clockIn");
        QTest::addColumn<int>("minutes");
        // Start 08:30.
        QTest::newRow("early") << "08:29:59" << -1;
        QTest::newRow("on the start") << "08:30:00" << 0;
        QTest::newRow("inside the start's minute") << "08:30:59" << 0;
        QTest::newRow("first late minute") << "08:31:00" << 1;
        QTest::newRow("seconds dropped") << "08:45:59" << 15;
        QTest::newRow("hour and a half") << "10:00:59" << 90;
    }

    void minutesLate()
    {
        QFETCH(QString, clockIn);
        QFETCH(int, minutes);
        QCOMPARE(LatenessRule(HourMinute{8, 30}, QTime::fromString(clockIn, QStringLiteral("HH:mm:ss"))), minutes);
    }

    void startReadAsNumbers_data()
    {
        QTest::addColumn<QString>("hour");
        QTest::addColumn<QString>("minute");
        QTest::addColumn<QString>("expected"); // "H:M", or "" for none
        QTest::addColumn<QString>("box");      // a kiosk's hidden start box
        QTest::newRow("two digits") << "08" << "30" << "8:30" << "08:30:00";
        QTest::newRow("one digit each") << "8" << "5" << "8:5" << "8:5:00";
        QTest::newRow("blanks") << " 09 " << "00 " << "9:0" << "09:00:00";
        QTest::newRow("no hour") << "" << "30" << "" << "";
        QTest::newRow("no minute") << "08" << "" << "" << "";
        QTest::newRow("not a number") << "8a" << "00" << "" << "8a:00:00";
        QTest::newRow("no such hour") << "24" << "00" << "" << "24:00:00";
        QTest::newRow("no such minute") << "08" << "60" << "" << "08:60:00";
    }

    void startReadAsNumbers()
    {
        QFETCH(QString, hour);
        QFETCH(QString, minute);
        QFETCH(QString, expected);
        QFETCH(QString, box);
        const auto start = StartFromColumns(hour, minute);
        QCOMPARE(start ? QStringLiteral("%1:%2").arg(start->hour).arg(start->minute) : QString(), expected);
        // A box holds the same start as "H:M:00" and reads back as it.
        QCOMPARE(StartBoxText(hour, minute), box);
        QCOMPARE(StartFromText(box).has_value(), start.has_value());
        QCOMPARE(StartFromText(hour + QLatin1Char(':') + minute + QStringLiteral(":00")).has_value(),
                 start.has_value());
    }

    void payDate_data()
    {
        QTest::addColumn<QString>("governing");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("payDay");
        QTest::addColumn<QString>("expected");
        QTest::newRow("next month") << "1130515" << "1" << "05" << "1130605";
        QTest::newRow("December to January") << "1131231" << "1" << "05" << "1140105";
        QTest::newRow("first of month") << "1140101" << "1" << "10" << "1140210";
        QTest::newRow("one-digit day padded") << "1140131" << "1" << "5" << "1140205";
        QTest::newRow("31 in a 30-day month") << "1130515" << "1" << "31" << "1130630";
        QTest::newRow("30 in a leap February") << "1130115" << "1" << "30" << "1130229";
        QTest::newRow("31 in February") << "1140110" << "1" << "31" << "1140228";
        QTest::newRow("month end") << "1140214" << "2" << "05" << "1140228";
        QTest::newRow("leap month end") << "1130215" << "0" << "05" << "1130229";
        QTest::newRow("December end") << "1131201" << "2" << "05" << "1131231";
        QTest::newRow("unloaded settings: month end") << "1130410" << "" << "" << "1130430";
        QTest::newRow("no pay day") << "1130410" << "1" << "" << "";
        QTest::newRow("pay day 0") << "1130410" << "1" << "0" << "";
        QTest::newRow("pay day 32") << "1130410" << "1" << "32" << "";
        QTest::newRow("no date") << "11304" << "2" << "05" << "";
    }

    void payDate()
    {
        QFETCH(QString, governing);
        QFETCH(QString, method);
        QFETCH(QString, payDay);
        QFETCH(QString, expected);
        QCOMPARE(PayDateRule(governing, method, payDay), expected);
    }

    void swipeState_data()
    {
        QTest::addColumn<int>("ordinal");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first") << 1 << "首刷";
        QTest::newRow("second") << 2 << "二刷";
        QTest::newRow("tenth") << 10 << "十刷";
        QTest::newRow("eleventh") << 11 << "十一刷";
        QTest::newRow("twentieth") << 20 << "二十刷";
        QTest::newRow("ninety-ninth") << 99 << "九十九刷";
        QTest::newRow("beyond the numerals") << 100 << "100刷";
    }

    void swipeState()
    {
        QFETCH(int, ordinal);
        QFETCH(QString, expected);
        QCOMPARE(SwipeState(ordinal), expected);
    }

    // One late clock-in (start 08:30) by each writer, against the day's rows.
    void applyByWriter_data()
    {
        QTest::addColumn<Writer>("writer");
        QTest::addColumn<QString>("seed"); // "", "row" (existing 20 minutes), "leave"
        QTest::addColumn<QString>("clockIn");
        QTest::addColumn<QString>("rows");  // number|minutes|pay date of the day's rows
        QTest::addColumn<QString>("audit"); // PO of the audit rows

        // The day's numbers of every employee count: the new row follows 002.
        QTest::newRow("clerk creates") << Writer::Clerk << "" << "08:45:10" << "1130315003|15|1130405" << "";
        QTest::newRow("station creates with audit")
            << Writer::Station << "" << "08:45:10" << "1130315003|15|1130405" << "1130315003";
        QTest::newRow("import creates") << Writer::Import << "" << "08:45:10" << "1130315003|15|1130405" << "";
        QTest::newRow("clerk replaces minutes")
            << Writer::Clerk << "row" << "09:00:00" << "1130315003|30|1130301" << "";
        QTest::newRow("station replaces minutes, audits again")
            << Writer::Station << "row" << "09:00:00" << "1130315003|30|1130301" << "1130315003";
        QTest::newRow("import keeps the row") << Writer::Import << "row" << "09:00:00" << "1130315003|20|1130301" << "";
        QTest::newRow("leave: clerk") << Writer::Clerk << "leave" << "09:00:00" << "" << "";
        QTest::newRow("leave: station") << Writer::Station << "leave" << "09:00:00" << "" << "";
        QTest::newRow("leave: import") << Writer::Import << "leave" << "09:00:00" << "" << "";
        QTest::newRow("inside the minute: station") << Writer::Station << "row" << "08:30:40" << "1130315003|20|1130301"
                                                    << "";
        QTest::newRow("inside the minute: clerk") << Writer::Clerk << "row" << "08:30:40" << "1130315003|20|1130301"
                                                  << "";
        // The clerk's typed lateness box: exactly 0 minutes removes the day's row.
        QTest::newRow("inside the minute: clerk with typed minutes")
            << Writer::ClerkTypedMinutes << "row" << "08:30:40" << "" << "";
        QTest::newRow("early: clerk with typed minutes")
            << Writer::ClerkTypedMinutes << "row" << "08:29:00" << "1130315003|20|1130301" << "";
    }

    void applyByWriter()
    {
        QFETCH(Writer, writer);
        QFETCH(QString, seed);
        QFETCH(QString, clockIn);
        QFETCH(QString, rows);
        QFETCH(QString, audit);

        // Another employee's row and another day's row stay out of it.
        QVERIFY(m_db->exec("INSERT INTO 遲到資料 VALUES ('1130315002', 'E002', '林小美', '1130315', '1130405', '5', NULL)"));
        QVERIFY(m_db->exec("INSERT INTO 請假資料 (員工代號, 請假日期) VALUES ('E001', '1130314')"));
        if (seed == QLatin1String("row"))
            QVERIFY(m_db->exec(
                "INSERT INTO 遲到資料 VALUES ('1130315003', 'E001', '王大明', '1130315', '1130301', '20', '補登')"));
        if (seed == QLatin1String("leave"))
            QVERIFY(m_db->exec("INSERT INTO 請假資料 (員工代號, 請假日期, 請假類別) VALUES ('E001', '1130315', '事假')"));

        LatenessRequest request;
        request.employeeCode = QStringLiteral("E001");
        request.employeeName = QStringLiteral("王大明");
        request.clockIn = {QStringLiteral("1130315"), clockIn};
        request.start = HourMinute{8, 30};
        request.pay = {QStringLiteral("1"), QStringLiteral("05")};
        {
            Database db(m_db->connectionString());
            QVERIFY(db.transaction());
            const RuleStatus status = ApplyLateness(db, request, optionsOf(writer), kIdentity);
            QVERIFY2(status.ok(), qPrintable(status.message));
            QVERIFY(db.commit());
        }

        QStringList found;
        for (const QStringList &row : m_db->rows(
                 "SELECT 遲到單號, 遲到時間, 發薪日期 FROM 遲到資料 WHERE 員工代號 = 'E001' ORDER BY 遲到單號"))
            found << row.join(QLatin1Char('|'));
        QCOMPARE(found.join(QLatin1Char(';')), rows);
        QStringList audits;
        for (const QStringList &row : m_db->rows("SELECT PO FROM SYSEDIT"))
            audits << row.first();
        QCOMPARE(audits.join(QLatin1Char(';')), audit);
        // An existing row keeps its name, date, pay date and remark.
        if (seed == QLatin1String("row") && !rows.isEmpty())
            QCOMPARE(m_db->value("SELECT 員工姓名 || 遲到日期 || 備註 FROM 遲到資料 WHERE 遲到單號 = '1130315003'"),
                     QStringLiteral("王大明1130315補登"));
        QCOMPARE(m_db->value("SELECT 遲到時間 FROM 遲到資料 WHERE 遲到單號 = '1130315002'"), QStringLiteral("5"));
    }

    void createdRowAndAuditRowExactly()
    {
        LatenessRequest request;
        request.employeeCode = QStringLiteral("E001");
        request.employeeName = QStringLiteral("王大明");
        request.clockIn = {QStringLiteral("1131215"), QStringLiteral("09:30:59")};
        request.start = StartFromColumns(QStringLiteral("8"), QStringLiteral("0"));
        request.pay = {QStringLiteral("1"), QStringLiteral("10")};
        for (Writer writer : {Writer::Station, Writer::Import}) {
            TempDatabase temp;
            QVERIFY(temp.isValid());
            Database db(temp.connectionString());
            QVERIFY(db.transaction());
            LatenessOutcome outcome;
            QVERIFY(ApplyLateness(db, request, optionsOf(writer), kIdentity, &outcome).ok());
            QVERIFY(db.commit());
            QCOMPARE(outcome.what, LatenessOutcome::Created);
            QCOMPARE(outcome.number, QStringLiteral("1131215001"));
            QCOMPARE(outcome.minutes, 90);
            const auto rows = temp.rows("SELECT 遲到單號, 員工代號, 員工姓名, 遲到日期, 發薪日期, 遲到時間, "
                                        "CASE WHEN 備註 IS NULL THEN 'NULL' ELSE '[' || 備註 || ']' END FROM 遲到資料");
            QCOMPARE(rows.size(), 1);
            const QString remark = writer == Writer::Import ? QStringLiteral("[]") : QStringLiteral("NULL");
            QCOMPARE(rows.first(), (QStringList{"1131215001", "E001", "王大明", "1131215", "1140110", "90", remark}));
            const auto audit = temp.rows("SELECT PO, ID, COMPUTER, \"USER\", KIND, \"DATE\" FROM SYSEDIT");
            if (writer == Writer::Station)
                QCOMPARE(audit, (QVector<QStringList>{{"1131215001", "KIOSK1\\clerk", "KIOSK1", "(刷卡自動產生)", "遲到",
                                                       "1130315-08:45:30"}}));
            else
                QVERIFY(audit.isEmpty());
        }
    }

    void noStartWritesNothing()
    {
        LatenessRequest request;
        request.employeeCode = QStringLiteral("E001");
        request.clockIn = {QStringLiteral("1130315"), QStringLiteral("11:00:00")};
        request.start = StartFromText(QStringLiteral("::00"));
        request.pay = {QStringLiteral("1"), QStringLiteral("05")};
        Database db(m_db->connectionString());
        QVERIFY(db.transaction());
        QVERIFY(ApplyLateness(db, request, LatenessOptions::forStation(), kIdentity).ok());
        QVERIFY(db.commit());
        QCOMPARE(m_db->count("遲到資料"), 0);
        QCOMPARE(m_db->count("SYSEDIT"), 0);
    }

    void refusalsReachTheCaller_data()
    {
        QTest::addColumn<QString>("clockIn");
        QTest::addColumn<QString>("payDay");
        QTest::addColumn<QString>("seed");
        QTest::addColumn<int>("kind");
        QTest::newRow("time not HH:MM:SS") << "9:00:00" << "05" << "" << int(RuleStatus::InvalidValue);
        QTest::newRow("pay day unusable") << "09:00:00" << "" << "" << int(RuleStatus::InvalidValue);
        QTest::newRow("999 numbers") << "09:00:00" << "05" << "1130315999" << int(RuleStatus::SerialExhausted);
    }

    void refusalsReachTheCaller()
    {
        QFETCH(QString, clockIn);
        QFETCH(QString, payDay);
        QFETCH(QString, seed);
        QFETCH(int, kind);
        if (!seed.isEmpty())
            QVERIFY(m_db->exec("INSERT INTO 遲到資料 (遲到單號, 員工代號, 遲到日期) VALUES (?, 'E009', '1130315')", {seed}));
        LatenessRequest request;
        request.employeeCode = QStringLiteral("E001");
        request.clockIn = {QStringLiteral("1130315"), clockIn};
        request.start = HourMinute{8, 30};
        request.pay = {QStringLiteral("1"), payDay};
        Database db(m_db->connectionString());
        QVERIFY(db.transaction());
        const RuleStatus status = ApplyLateness(db, request, LatenessOptions::forStation(), kIdentity);
        QCOMPARE(int(status.kind), kind);
        QVERIFY(!status.message.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestLateness)
#include "test_lateness.moc"
