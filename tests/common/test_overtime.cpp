/*
 * Derives overtime from clock-ins and clock-outs in a temporary database and compares the stored
 * 加班資料 and SYSEDIT rows with expected text. A test seeds 上班資料, and 假日資料 where a holiday matters,
 * then calls derive(), which looks up the shift's clock-in, runs the overtime rules in one
 * transaction and commits on success. The results are read back after derive() has let go of its
 * own Database object. init() has to run first, as it supplies the database and the fixed clock.
 */
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>
#include <memory>

#include "AttendanceRules.h"
#include "Clock.h"
#include "Database.h"
#include "OvertimeCases.h"
#include "TestSupport.h"

namespace {
const AuditIdentity kIdentity{QStringLiteral("KIOSK1\\clerk"), QStringLiteral("KIOSK1")};

// Every column of one overtime row as "column=value", a null as NULL.
QStringList overtimeRow(TempDatabase &temp, const QString &number)
{
    Database db(temp.connectionString());
    QStringList row;
    // A failed open, a failed query or a missing row gives an empty list, which cannot equal the
    // callers' expected lists.
    if (!db.open())
        return row;
    QSqlQuery query = db.prepare(QStringLiteral("SELECT * FROM 加班資料 WHERE 加班單號 = ?"));
    if (!db.exec(query, {number}) || !query.next())
        return row;
    // SELECT * follows the column order of the table, so the expected lists must name the columns
    // in that same order.
    for (int c = 0; c < query.record().count(); ++c) {
        const QVariant value = query.value(c);
        row << query.record().fieldName(c) + QLatin1Char('=')
                   + (value.isNull() ? QStringLiteral("NULL") : value.toString());
    }
    return row;
}

// A slot no rule wrote, as a new row holds it.
QStringList untouchedSlot(int n, const QString &category, const QString &hours = QStringLiteral("0"))
{
    // Slot 1 has no digit in most of its column names: n = 1 gives 類別 and 開始時, n = 3 gives 類別3 and
    // 開始時3. The 加班費 and 加班金額 columns carry the digit for slot 1 as well, so they use n and not s.
    const QString s = n == 1 ? QString() : QString::number(n);
    return {QStringLiteral("類別%1=%2").arg(s, category),  QStringLiteral("開始時%1=NULL").arg(s),
            QStringLiteral("開始分%1=NULL").arg(s),        QStringLiteral("結束時%1=NULL").arg(s),
            QStringLiteral("結束分%1=NULL").arg(s),        QStringLiteral("加班工時%1=%2").arg(s, hours),
            QStringLiteral("加班時間%1=%2").arg(s, hours), QStringLiteral("加班費%1=0").arg(n),
            QStringLiteral("加班費%1_1=").arg(n),          QStringLiteral("加班金額%1=0").arg(n)};
}

QStringList audits(TempDatabase &temp)
{
    QStringList result;
    for (const QStringList &row : temp.rows("SELECT PO, \"USER\", KIND FROM SYSEDIT ORDER BY rowid"))
        result << row.join(QLatin1Char('/'));
    return result;
}
} // namespace

using namespace overtime_cases;

// Each test gets its own m_db from init(), so serial numbers start afresh and row counts cover
// just what that test wrote. A slot ending in _data fills the table that its namesake reads with
// QFETCH, once per row.
class TestOvertime : public QObject
{
    Q_OBJECT
    std::unique_ptr<TempDatabase> m_db;

    // With `movedFrom`, the clock-out stored at that moment moved on to
    // `clockOut`, and its shift derived again.
    RuleStatus derive(Writer writer, const QString &flex, const QString &clockOut,
                      const QString &start = QStringLiteral("18:00:00"), const QString &name = QStringLiteral("王大明"),
                      OvertimeOutcome *outcome = nullptr, const QString &movedFrom = QString())
    {
        OvertimeRequest request;
        request.owner = {QStringLiteral("E001"), name};
        // The result is dereferenced unchecked, so the text must be a valid moment such as
        // "1130315 22:01:00". Years count from 1911: 113 is 2024.
        request.clockOut = *momentOf(clockOut);
        request.overtimeStart = StartFromText(start);
        // A rate of 150 per hour. The station test finds it in the flexible row, where 1 minute
        // counts as 0.02 hours and 150 × 0.02 gives 3; the regular row has a rate of 0.
        request.rate2 = ExactDecimal{150, 0};
        request.unit2 = RateUnit::fromText(QStringLiteral("時"));
        request.pay = kPay;
        Database db(m_db->connectionString());
        if (!db.transaction())
            return RuleStatus::fromDatabase(db);
        std::optional<ClockMoment> clockIn;
        RuleStatus status = ShiftClockIn(db, request.owner.employeeCode, request.clockOut, &clockIn);
        // Without movedFrom this is a first derivation. Otherwise the earlier one is replaced,
        // which needs the clock-in found above; when there is none, that call is skipped and the
        // status stays ok.
        if (status && movedFrom.isEmpty())
            status = DeriveOvertime(db, request, optionsOf(writer, flex), kIdentity, outcome);
        else if (status && clockIn)
            status = DeriveOvertimeAgain(db, request, optionsOf(writer, flex), *clockIn,
                                         {.number = QString(), .from = *momentOf(movedFrom)}, kIdentity, outcome);
        // A refused derivation is left uncommitted; exhaustedNumbersRefuseTheClockOut then expects
        // neither an overtime row nor an audit row from it.
        if (status)
            db.commit();
        return status;
    }

private slots:
    void init()
    {
        m_db = std::make_unique<TempDatabase>();
        QVERIFY2(m_db->isValid(), qPrintable(m_db->error()));
        // The clock stands on the day after the overtime, so audit rows are stamped
        // 1130316-02:00:01 while 加班日期 stays 1130315. A mix-up of the two dates would show.
        resetProcessState(QDateTime(QDate(2024, 3, 16), QTime(2, 0, 1)));
    }

    void cleanup() { Clock::reset(); }
    void matchingClockInIsTheLatestAtOrBefore()
    {
        // The 21:00:00 of E002 lies closer to the 22:00:00 asked for below and would win if the
        // employee were ignored.
        QVERIFY(m_db->exec("INSERT INTO 上班資料 (流水單號, 上班日期, 上班時間, 員工代號) VALUES "
                           "('1130314001', '1130314', '08:00:00', 'E001'), "
                           "('1130315001', '1130315', '08:00:00', 'E001'), "
                           "('1130315002', '1130315', '23:00:00', 'E001'), "
                           "('1130315003', '1130315', '21:00:00', 'E002')"));
        Database db(m_db->connectionString());
        std::optional<ClockMoment> found;
        QVERIFY(MatchingClockIn(db, "E001", {"1130315", "22:00:00"}, QString(), &found).ok());
        QVERIFY(found);
        QCOMPARE(found->date + found->time, QStringLiteral("113031508:00:00"));
        QVERIFY(MatchingClockIn(db, "E001", {"1130315", "23:00:00"}, QString(), &found).ok());
        QCOMPARE(found->time, QStringLiteral("23:00:00"));
        QVERIFY(MatchingClockIn(db, "E001", {"1130315", "07:59:59"}, QString(), &found).ok());
        QCOMPARE(found->date, QStringLiteral("1130314"));
        // found still holds the previous match here, so the lookup has to clear it when nothing
        // fits.
        QVERIFY(MatchingClockIn(db, "E001", {"1130313", "23:59:59"}, QString(), &found).ok());
        QVERIFY(!found);
    }

    // Clocking out at 22:01 after a start at 18:00 gives 241 minutes. The first 120 fill slot 1 of
    // the regular row, the next 120 its slot 2, and the minute left over goes to slot 2 of a
    // second, flexible row.
    void stationWritesBothRowsExactly()
    {
        QVERIFY(m_db->exec("INSERT INTO 上班資料 (流水單號, 上班日期, 上班時間, 員工代號) "
                           "VALUES ('1130315001', '1130315', '08:00:00', 'E001')"));
        OvertimeOutcome outcome;
        const RuleStatus status = derive(Writer::Station, "1", "1130315 22:01:00", "18:00:00", "王大明", &outcome);
        QVERIFY2(status.ok(), qPrintable(status.message));
        QVERIFY(outcome.regularCreated && outcome.flexibleCreated);

        // Shared by both rows. The number is the overtime date plus a three-digit serial, and with
        // kPay the date 1130315 is paid on 1130405.
        const QStringList head{"加班單號=1130315001", "員工代號=E001", "員工姓名=王大明", "加班日期=1130315",
                               "發薪日期=1130405"};
        QStringList regular = head;
        regular << "類別=加班費1"
                << "開始時=18"
                << "開始分=00"
                << "結束時=20"
                << "結束分=00"
                << "加班工時=2"
                << "加班時間=120"
                << "加班費1=0"
                << "加班費1_1="
                << "加班金額1=0";
        regular << "類別2=加班費2"
                << "開始時2=20"
                << "開始分2=00"
                << "結束時2=22"
                << "結束分2=00"
                << "加班工時2=2"
                << "加班時間2=120"
                << "加班費2=0"
                << "加班費2_1="
                << "加班金額2=0";
        regular << untouchedSlot(3, "假日加班1") << untouchedSlot(4, "假日加班2") << untouchedSlot(5, "加班費3")
                << "備註=NULL"
                << "彈性加班=0";
        QCOMPARE(overtimeRow(*m_db, "1130315001"), regular);

        QStringList flexible = head;
        flexible[0] = "加班單號=1130315002";
        // Hours and minutes of the unused slot 1 are NULL in a flexible row, unlike the 0 in its
        // other unused slots.
        flexible << untouchedSlot(1, "加班費1", "NULL");
        flexible << "類別2=加班費2"
                 << "開始時2=22"
                 << "開始分2=00"
                 << "結束時2=22"
                 << "結束分2=01"
                 << "加班工時2=0.02"
                 << "加班時間2=1"
                 << "加班費2=150"
                 << "加班費2_1=時"
                 << "加班金額2=3";
        flexible << untouchedSlot(3, "假日加班1") << untouchedSlot(4, "假日加班2") << untouchedSlot(5, "加班費3")
                 << "備註=NULL"
                 << "彈性加班=1";
        QCOMPARE(overtimeRow(*m_db, "1130315002"), flexible);

        QCOMPARE(m_db->rows("SELECT PO, ID, COMPUTER, \"USER\", KIND, \"DATE\" FROM SYSEDIT ORDER BY PO"),
                 (QVector<QStringList>{
                     {"1130315001", "KIOSK1\\clerk", "KIOSK1", "(刷卡自動產生)", "加班", "1130316-02:00:01"},
                     {"1130315002", "KIOSK1\\clerk", "KIOSK1", "(刷卡自動產生)", "加班", "1130316-02:00:01"}}));
    }

    void auditRowsByWriter_data()
    {
        QTest::addColumn<Writer>("writer");
        QTest::addColumn<QString>("holiday"); // 休假星期 of the clock-in date, "" for a workday
        QTest::addColumn<QString>("audit");   // PO/USER/KIND of the audit rows
        QTest::addColumn<QString>("slot1");   // 加班工時, 加班時間 of the regular row
        // The clerk is named, as 陳主任, on the regular row alone; the flexible row created along
        // with it is audited as (刷卡自動產生).
        QTest::newRow("clerk workday") << Writer::Clerk << ""
                                       << "1130315001/陳主任/加班;1130315002/(刷卡自動產生)/加班"
                                       << "2|120";
        QTest::newRow("station workday") << Writer::Station << ""
                                         << "1130315001/(刷卡自動產生)/加班;1130315002/(刷卡自動產生)/加班"
                                         << "2|120";
        QTest::newRow("import workday") << Writer::Import << ""
                                        << "1130315001/(刷卡自動產生)/加班;1130315002/(刷卡自動產生)/加班"
                                        << "2|120";
        QTest::newRow("clerk holiday") << Writer::Clerk << "六"
                                       << "1130315001/陳主任/加班"
                                       << "0|0";
        QTest::newRow("station holiday") << Writer::Station << "六"
                                         << ""
                                         << "0|0";
        // The lone bar stands for an existing row whose hours and minutes are both empty. A
        // missing row would join to an empty string without the bar.
        QTest::newRow("import holiday") << Writer::Import << "六"
                                        << "1130315001/(刷卡自動產生)/加班"
                                        << "|";
    }

    void auditRowsByWriter()
    {
        QFETCH(Writer, writer);
        QFETCH(QString, holiday);
        QFETCH(QString, audit);
        QFETCH(QString, slot1);
        QVERIFY(m_db->exec("INSERT INTO 上班資料 (流水單號, 上班日期, 上班時間, 員工代號) "
                           "VALUES ('1130315001', '1130315', '08:00:00', 'E001')"));
        if (!holiday.isEmpty())
            QVERIFY(m_db->exec("INSERT INTO 假日資料 (休假日期, 休假星期) VALUES ('1130315', ?)", {holiday}));
        const RuleStatus status = derive(writer, "1", "1130315 22:01:00");
        QVERIFY2(status.ok(), qPrintable(status.message));
        QCOMPARE(audits(*m_db).join(QLatin1Char(';')), audit);
        QCOMPARE(m_db->rows("SELECT 加班工時, 加班時間 FROM 加班資料 WHERE 加班單號 = '1130315001'").value(0).join('|'),
                 slot1);
    }

    // Three derivations for one shift, with 150, 300 and 60 minutes. They must reuse the rows by
    // number, add the flexible row once it is needed, and audit a row when it is created but not
    // when it is updated.
    void laterClockOutsUpdateTheSameRows()
    {
        QVERIFY(m_db->exec("INSERT INTO 上班資料 (流水單號, 上班日期, 上班時間, 員工代號) "
                           "VALUES ('1130315001', '1130315', '08:00:00', 'E001')"));
        QVERIFY(derive(Writer::Station, "1", "1130315 20:30:00").ok());
        QCOMPARE(audits(*m_db), QStringList{"1130315001/(刷卡自動產生)/加班"});

        // The kiosk's row moved on, under another name: the regular row
        // keeps number and name.
        OvertimeOutcome outcome;
        // The regular row takes 240 of the 300 minutes. The other 60 need a flexible row, which is
        // new and so gets the name 王小明.
        QVERIFY(
            derive(Writer::Station, "1", "1130315 23:00:00", "18:00:00", "王小明", &outcome, "1130315 20:30:00").ok());
        QVERIFY(!outcome.regularCreated);
        QVERIFY(outcome.flexibleCreated);
        QCOMPARE(outcome.regularNumber, QStringLiteral("1130315001"));
        QCOMPARE(outcome.flexibleNumber, QStringLiteral("1130315002"));

        // Fewer minutes: what the earlier derivation wrote is replaced, so
        // slot 2 and the flexible row keep nothing of it; numbers and names
        // stay.
        QVERIFY(
            derive(Writer::Station, "1", "1130315 19:00:00", "18:00:00", "王大明", nullptr, "1130315 23:00:00").ok());
        QCOMPARE(m_db->rows("SELECT 員工姓名, 開始時, 結束時, 結束分, 加班工時, 加班時間, 結束時2, 加班時間2 "
                            "FROM 加班資料 WHERE 加班單號 = '1130315001'"),
                 (QVector<QStringList>{{"王大明", "18", "19", "00", "1", "60", "", "0"}}));
        QCOMPARE(m_db->rows("SELECT 員工姓名, 開始時2, 加班時間2, 加班費2, 加班費2_1, 加班金額2 FROM 加班資料 "
                            "WHERE 加班單號 = '1130315002'"),
                 (QVector<QStringList>{{"王小明", "", "0", "0", "", "0"}}));
        // The flexible row is emptied but not deleted, so its number stays taken.
        QCOMPARE(m_db->count("加班資料"), 2);
        QCOMPARE(audits(*m_db), (QStringList{"1130315001/(刷卡自動產生)/加班", "1130315002/(刷卡自動產生)/加班"}));
    }

    // In these cases a flag of 1 makes a row flexible, while null, a blank, 0 and 2 count as
    // regular.
    void regularRowIsTheFirstNonFlexibleRow_data()
    {
        QTest::addColumn<QString>("seed"); // 加班單號:彈性加班 of the employee's rows that day ("null" for NULL)
        QTest::addColumn<QString>("updated");
        QTest::addColumn<int>("rows");
        // The new number follows the highest one in use, 004 + 1 = 005, and does not fill the gap
        // at 001.
        QTest::newRow("only a flexible row: a new regular row") << "1130315004:1"
                                                                << "1130315005" << 2;
        QTest::newRow("null flag counts as regular") << "1130315004:1,1130315007:null"
                                                     << "1130315007" << 2;
        QTest::newRow("blank flag counts as regular") << "1130315003:1,1130315006: "
                                                      << "1130315006" << 2;
        // Insertion order would pick 008. By number 001 comes first, but it is flexible, which
        // leaves 002 even though its flag is not 0.
        QTest::newRow("first by number") << "1130315008:0,1130315002:2,1130315001:1"
                                         << "1130315002" << 3;
    }

    void regularRowIsTheFirstNonFlexibleRow()
    {
        QFETCH(QString, seed);
        QFETCH(QString, updated);
        QFETCH(int, rows);
        QVERIFY(m_db->exec("INSERT INTO 上班資料 (流水單號, 上班日期, 上班時間, 員工代號) "
                           "VALUES ('1130315001', '1130315', '08:00:00', 'E001')"));
        for (const QString &entry : seed.split(QLatin1Char(','))) {
            const QString number = entry.section(QLatin1Char(':'), 0, 0);
            // With no end given, section() returns the rest of the entry unchanged, so the blank
            // flag survives as one space.
            const QString flag = entry.section(QLatin1Char(':'), 1);
            QVERIFY(m_db->exec(
                "INSERT INTO 加班資料 (加班單號, 員工代號, 加班日期, 彈性加班) VALUES (?, 'E001', '1130315', ?)",
                {number, flag == QLatin1String("null") ? QVariant() : QVariant(flag)}));
        }
        OvertimeOutcome outcome;
        // One hour of overtime needs no flexible row, so the row count grows only when a new
        // regular row is made.
        QVERIFY(derive(Writer::Clerk, "1", "1130315 19:00:00", "18:00:00", "王大明", &outcome).ok());
        QCOMPARE(outcome.regularNumber, updated);
        QCOMPARE(m_db->value("SELECT 加班時間 FROM 加班資料 WHERE 加班單號 = ?", {updated}), QStringLiteral("60"));
        QCOMPARE(m_db->value("SELECT COUNT(*) FROM 加班資料 WHERE 加班時間 = '60'"), QStringLiteral("1"));
        QCOMPARE(m_db->count("加班資料"), rows);
    }

    void noMatchingClockInWritesNothing_data()
    {
        QTest::addColumn<Writer>("writer");
        QTest::newRow("clerk") << Writer::Clerk;
        QTest::newRow("station") << Writer::Station;
        QTest::newRow("import") << Writer::Import;
    }

    void noMatchingClockInWritesNothing()
    {
        QFETCH(Writer, writer);
        // Another employee's clock-in, and this employee's only after the clock-out.
        QVERIFY(m_db->exec("INSERT INTO 上班資料 (流水單號, 上班日期, 上班時間, 員工代號) VALUES "
                           "('1130315001', '1130315', '08:00:00', 'E002'), "
                           "('1130315002', '1130315', '23:00:00', 'E001')"));
        // Having no matching clock-in is not an error: the status is ok for each writer, and
        // neither table gains a row.
        QVERIFY(derive(writer, "1", "1130315 22:30:00").ok());
        QCOMPARE(m_db->count("加班資料"), 0);
        QCOMPARE(m_db->count("SYSEDIT"), 0);
    }

    void holidayIsTheClockInDate()
    {
        // A workday clock-in ending on a holiday (within the day a clock-in
        // matches for) stays workday overtime.
        QVERIFY(m_db->exec("INSERT INTO 假日資料 (休假日期, 休假星期) VALUES ('1130316', '日')"));
        QVERIFY(m_db->exec("INSERT INTO 上班資料 (流水單號, 上班日期, 上班時間, 員工代號) "
                           "VALUES ('1130315001', '1130315', '23:40:00', 'E001')"));
        // With flex "0" nothing is split off into a flexible row. From 18:00 to 23:30 is 330
        // minutes: 120 in slot 1 and the other 210, or 3.5 hours, in slot 2. 加班時間4 belongs to a
        // holiday slot and stays 0.
        QVERIFY(derive(Writer::Station, "0", "1130316 23:30:00").ok());
        QCOMPARE(
            m_db->rows("SELECT 加班單號, 加班日期, 發薪日期, 加班時間, 加班時間2, 加班工時2, 加班時間4 FROM 加班資料"),
            (QVector<QStringList>{{"1130315001", "1130315", "1130405", "120", "210", "3.5", "0"}}));
    }

    void exhaustedNumbersRefuseTheClockOut()
    {
        QVERIFY(m_db->exec("INSERT INTO 上班資料 (流水單號, 上班日期, 上班時間, 員工代號) "
                           "VALUES ('1130315001', '1130315', '08:00:00', 'E001')"));
        // The last serial of the day belongs to another employee, which shows that the numbers of
        // a date are shared across employees.
        QVERIFY(
            m_db->exec("INSERT INTO 加班資料 (加班單號, 員工代號, 加班日期) VALUES ('1130315999', 'E002', '1130315')"));
        const RuleStatus status = derive(Writer::Import, "1", "1130315 21:00:00");
        QCOMPARE(status.kind, RuleStatus::SerialExhausted);
        QCOMPARE(status.message, QStringLiteral("當日流水單號已達999筆!"));
        QCOMPARE(m_db->count("加班資料"), 1);
        QCOMPARE(m_db->count("SYSEDIT"), 0);
    }
};

// A QCoreApplication is enough here, as no widget is used. The .moc include has to stay because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestOvertime)
#include "test_overtime.moc"
