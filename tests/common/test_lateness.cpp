/*
 * Runs ApplyLateness against temporary databases and compares the lateness rows and SYSEDIT audit
 * rows it leaves with expected text. Before each case a new database is made and the process clock
 * fixed, so stored numbers and audit times are predictable. A request carries employee, clock-in,
 * start and pay settings, while the options chosen by writer decide how existing rows are treated
 * and whether an audit row is written. ApplyLateness works inside a transaction that the caller
 * opens and commits, and the tests that expect success read the tables back after the commit.
 */
#include <QtTest>
#include <memory>

#include "AttendanceRules.h"
#include "Clock.h"
#include "Database.h"
#include "TestSupport.h"

namespace {
// The audit check expects the first value in the ID column and the second in COMPUTER.
const AuditIdentity kIdentity{QStringLiteral("KIOSK1\\clerk"), QStringLiteral("KIOSK1")};

// ClerkTypedMinutes is the clerk with the lateness box filled in; among the cases below, its
// result differs from Clerk's where the lateness is exactly 0 minutes.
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
    // Import leaves the switch for the final return, so each path returns a value. With no default
    // label, a compiler can still warn when a new Writer has no case.
    case Writer::Import:
        break;
    }
    return LatenessOptions::forImport();
}
} // namespace

// QtTest columns hold a Writer through its metatype. The macro specialises a Qt template, so it
// stands at global scope, after the anonymous namespace has closed.
Q_DECLARE_METATYPE(Writer)

class TestLateness : public QObject
{
    Q_OBJECT
    std::unique_ptr<TempDatabase> m_db;

private slots:
    // QtTest calls this before each data row as well as before each plain test, so rows seeded by
    // one case never reach the next.
    void init()
    {
        m_db = std::make_unique<TempDatabase>();
        QVERIFY2(m_db->isValid(), qPrintable(m_db->error()));
        // This moment, 1130315 in ROC years (2024 - 1911 = 113), is what the audit row's DATE must
        // show, whatever day the clock-in has.
        resetProcessState(QDateTime(QDate(2024, 3, 15), QTime(8, 45, 30)));
    }

    void cleanup() { Clock::reset(); }
    // One late clock-in (start 08:30) by each writer, against the day's rows.
    void applyByWriter_data()
    {
        QTest::addColumn<Writer>("writer");
        QTest::addColumn<QString>("seed"); // "", "row" (existing 20 minutes), "leave"
        QTest::addColumn<QString>("clockIn");
        QTest::addColumn<QString>("rows");  // number|minutes|pay date of the day's rows
        QTest::addColumn<QString>("audit"); // PO of the audit rows

        // The day's numbers of every employee count: the new row follows 002.
        QTest::newRow("clerk creates") << Writer::Clerk << ""
                                       << "08:45:10"
                                       << "1130315003|15|1130405"
                                       << "";
        // From 08:30 to 08:45:10 is 15 whole minutes, the seconds dropped. Pay day 5 of the month
        // after 1130315 gives 1130405. The three creating cases store the same row; the station
        // alone adds an audit row.
        QTest::newRow("station creates with audit") << Writer::Station << ""
                                                    << "08:45:10"
                                                    << "1130315003|15|1130405"
                                                    << "1130315003";
        QTest::newRow("import creates") << Writer::Import << ""
                                        << "08:45:10"
                                        << "1130315003|15|1130405"
                                        << "";
        // 09:00 is 30 minutes late, which replaces the stored 20. The pay date stays at the seeded
        // 1130301, where a newly created row would get 1130405.
        QTest::newRow("clerk replaces minutes") << Writer::Clerk << "row"
                                                << "09:00:00"
                                                << "1130315003|30|1130301"
                                                << "";
        QTest::newRow("station replaces minutes, audits again") << Writer::Station << "row"
                                                                << "09:00:00"
                                                                << "1130315003|30|1130301"
                                                                << "1130315003";
        // The same 30 minutes change nothing here: the import leaves a row that already exists at
        // its 20 minutes.
        QTest::newRow("import keeps the row") << Writer::Import << "row"
                                              << "09:00:00"
                                              << "1130315003|20|1130301"
                                              << "";
        // A leave row for the same employee and day keeps the 30 minutes from being stored,
        // whoever writes.
        QTest::newRow("leave: clerk") << Writer::Clerk << "leave"
                                      << "09:00:00"
                                      << ""
                                      << "";
        QTest::newRow("leave: station") << Writer::Station << "leave"
                                        << "09:00:00"
                                        << ""
                                        << "";
        QTest::newRow("leave: import") << Writer::Import << "leave"
                                       << "09:00:00"
                                       << ""
                                       << "";
        // 40 seconds after the start is 0 whole minutes. That does not count as late, so the
        // stored 20 minutes stay and the station writes no audit row.
        QTest::newRow("inside the minute: station") << Writer::Station << "row"
                                                    << "08:30:40"
                                                    << "1130315003|20|1130301"
                                                    << "";
        QTest::newRow("inside the minute: clerk") << Writer::Clerk << "row"
                                                  << "08:30:40"
                                                  << "1130315003|20|1130301"
                                                  << "";
        // The clerk's typed lateness box: exactly 0 minutes removes the day's row.
        QTest::newRow("inside the minute: clerk with typed minutes") << Writer::ClerkTypedMinutes << "row"
                                                                     << "08:30:40"
                                                                     << ""
                                                                     << "";
        // One minute before the start is not 0 minutes late, so the typed box does not remove the
        // row.
        QTest::newRow("early: clerk with typed minutes") << Writer::ClerkTypedMinutes << "row"
                                                         << "08:29:00"
                                                         << "1130315003|20|1130301"
                                                         << "";
    }

    void applyByWriter()
    {
        QFETCH(Writer, writer);
        QFETCH(QString, seed);
        QFETCH(QString, clockIn);
        QFETCH(QString, rows);
        QFETCH(QString, audit);

        // Another employee's row and another day's row stay out of it.
        QVERIFY(m_db->exec(
            "INSERT INTO 遲到資料 VALUES ('1130315002', 'E002', '林小美', '1130315', '1130405', '5', NULL)"));
        // This leave is for the day before the clock-in. The creating cases still expect a row, so
        // leave must match the date as well as the employee.
        QVERIFY(m_db->exec("INSERT INTO 請假資料 (員工代號, 請假日期) VALUES ('E001', '1130314')"));
        // The pay date and the remark 補登 differ from what ApplyLateness gives a new row, so the
        // checks below can tell an updated row from one deleted and created again.
        if (seed == QLatin1String("row"))
            QVERIFY(m_db->exec(
                "INSERT INTO 遲到資料 VALUES ('1130315003', 'E001', '王大明', '1130315', '1130301', '20', '補登')"));
        if (seed == QLatin1String("leave"))
            QVERIFY(
                m_db->exec("INSERT INTO 請假資料 (員工代號, 請假日期, 請假類別) VALUES ('E001', '1130315', '事假')"));

        LatenessRequest request;
        request.employeeCode = QStringLiteral("E001");
        request.employeeName = QStringLiteral("王大明");
        request.clockIn = {QStringLiteral("1130315"), clockIn};
        request.start = HourMinute{8, 30};
        request.pay = {PaySettings::Method::NextMonthDay, 5};
        {
            Database db(m_db->connectionString());
            QVERIFY(db.transaction());
            const RuleStatus status = ApplyLateness(db, request, optionsOf(writer), kIdentity);
            // QVERIFY2 returns from the test on failure, so a refused request never reaches the
            // commit.
            QVERIFY2(status.ok(), qPrintable(status.message));
            QVERIFY(db.commit());
        }

        // Joining the rows checks their count, order and content in one comparison: no rows give
        // an empty text, and a second row would show after a semicolon.
        QStringList found;
        for (const QStringList &row :
             m_db->rows("SELECT 遲到單號, 遲到時間, 發薪日期 FROM 遲到資料 WHERE 員工代號 = 'E001' ORDER BY 遲到單號"))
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
        // E002's row has the same date, so an update that matched on the day alone would change
        // its 5 minutes.
        QCOMPARE(m_db->value("SELECT 遲到時間 FROM 遲到資料 WHERE 遲到單號 = '1130315002'"), QStringLiteral("5"));
    }

    // Sends one request as the station and as the import and compares the listed columns. Each
    // writer gets a database of its own, so both must arrive at serial 001.
    void createdRowAndAuditRowExactly()
    {
        LatenessRequest request;
        request.employeeCode = QStringLiteral("E001");
        request.employeeName = QStringLiteral("王大明");
        // With the start at 08:00, 09:30:59 is 90 minutes; the 59 seconds are dropped.
        request.clockIn = {QStringLiteral("1131215"), QStringLiteral("09:30:59")};
        // The start comes from an hour text and a minute text without leading zeros, and must be
        // read as 08:00 for the 90 minutes to come out.
        request.start = StartFromColumns(QStringLiteral("8"), QStringLiteral("0"));
        // The month after 1131215 lies in the next year, so pay day 10 must give 1140110.
        request.pay = {PaySettings::Method::NextMonthDay, 10};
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
            // The CASE keeps a remark of NULL apart from an empty one, which shows as []: the
            // station leaves NULL, the import stores an empty text.
            const auto rows = temp.rows("SELECT 遲到單號, 員工代號, 員工姓名, 遲到日期, 發薪日期, 遲到時間, "
                                        "CASE WHEN 備註 IS NULL THEN 'NULL' ELSE '[' || 備註 || ']' END FROM 遲到資料");
            QCOMPARE(rows.size(), 1);
            const QString remark = writer == Writer::Import ? QStringLiteral("[]") : QStringLiteral("NULL");
            QCOMPARE(rows.first(), (QStringList{"1131215001", "E001", "王大明", "1131215", "1140110", "90", remark}));
            // The identity's user goes to ID, while USER holds the marker (刷卡自動產生). DATE is the
            // fixed clock's 1130315, not the clock-in's 1131215.
            const auto audit = temp.rows("SELECT PO, ID, COMPUTER, \"USER\", KIND, \"DATE\" FROM SYSEDIT");
            if (writer == Writer::Station)
                QCOMPARE(audit, (QVector<QStringList>{{"1131215001", "KIOSK1\\clerk", "KIOSK1", "(刷卡自動產生)",
                                                       "遲到", "1130315-08:45:30"}}));
            else
                QVERIFY(audit.isEmpty());
        }
    }

    // A start text without hour or minute means there is nothing to be late for: ApplyLateness
    // reports success and writes neither a lateness row nor an audit row, even for a clock-in at
    // 11:00.
    void noStartWritesNothing()
    {
        LatenessRequest request;
        request.employeeCode = QStringLiteral("E001");
        request.clockIn = {QStringLiteral("1130315"), QStringLiteral("11:00:00")};
        request.start = StartFromText(QStringLiteral("::00"));
        request.pay = {PaySettings::Method::NextMonthDay, 5};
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
        // The expected kind travels as an int, so the enum needs no metatype of its own.
        QTest::addColumn<int>("kind");
        QTest::newRow("time not HH:MM:SS") << "9:00:00"
                                           << "05"
                                           << "" << int(RuleStatus::InvalidValue);
        QTest::newRow("pay day unusable") << "09:00:00"
                                          << ""
                                          << "" << int(RuleStatus::InvalidValue);
        // A single stored row with serial 999 is enough for the refusal: numbering goes on from
        // the day's highest number, not from the count of rows, and the serial has three digits.
        QTest::newRow("999 numbers") << "09:00:00"
                                     << "05"
                                     << "1130315999" << int(RuleStatus::SerialExhausted);
    }

    void refusalsReachTheCaller()
    {
        QFETCH(QString, clockIn);
        QFETCH(QString, payDay);
        QFETCH(QString, seed);
        QFETCH(int, kind);
        if (!seed.isEmpty())
            QVERIFY(m_db->exec("INSERT INTO 遲到資料 (遲到單號, 員工代號, 遲到日期) VALUES (?, 'E009', '1130315')",
                               {seed}));
        LatenessRequest request;
        request.employeeCode = QStringLiteral("E001");
        request.clockIn = {QStringLiteral("1130315"), clockIn};
        request.start = HourMinute{8, 30};
        // An empty pay day raises nothing here; the refusal arrives as the status of
        // ApplyLateness.
        request.pay = PaySettings::fromTexts(QStringLiteral("1"), payDay);
        Database db(m_db->connectionString());
        QVERIFY(db.transaction());
        const RuleStatus status = ApplyLateness(db, request, LatenessOptions::forStation(), kIdentity);
        // The transaction is left uncommitted, because only the returned status matters here. The
        // message must not be empty, so that the caller has something to show.
        QCOMPARE(int(status.kind), kind);
        QVERIFY(!status.message.isEmpty());
    }
};

// The guiless main needs no display. Because the Q_OBJECT class is defined in a .cpp, moc's output
// is included after it.
QTEST_GUILESS_MAIN(TestLateness)
#include "test_lateness.moc"
