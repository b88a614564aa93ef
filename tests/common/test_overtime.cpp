#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>
#include <memory>

#include "AttendanceRules.h"
#include "Clock.h"
#include "Database.h"
#include "TestSupport.h"

namespace {
const AuditIdentity kIdentity{QStringLiteral("KIOSK1\\clerk"), QStringLiteral("KIOSK1")};
const PaySettings kPay{QStringLiteral("1"), QStringLiteral("05")};

enum class Writer { Clerk, Station, Import };

OvertimeOptions optionsOf(Writer writer, const QString &flex)
{
    switch (writer) {
    case Writer::Clerk:
        return OvertimeOptions::forClerk(flex, QStringLiteral(" 陳主任 "));
    case Writer::Station:
        return OvertimeOptions::forStation(flex);
    case Writer::Import:
        break;
    }
    return OvertimeOptions::forImport(flex);
}

// "1130315 08:00:00" as a moment; "" as none.
std::optional<ClockMoment> momentOf(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    const QStringList parts = text.split(QLatin1Char(' '));
    return ClockMoment{parts.at(0), parts.at(1)};
}

QString describe(const OvertimeSlot &slot)
{
    return QStringLiteral("s%1 %2%3:%4-%5:%6 %7h %8m")
        .arg(slot.number)
        .arg(slot.category.isEmpty() ? QString() : slot.category + QLatin1Char(' '))
        .arg(slot.startHour, slot.startMinute, slot.endHour, slot.endMinute, slot.hours, slot.minutes);
}

QString describe(const OvertimePlan &plan)
{
    if (plan.isEmpty())
        return QStringLiteral("none");
    QStringList parts{plan.overtimeDate + QStringLiteral(" pay ") + plan.payDate};
    for (const OvertimeSlot &slot : plan.regular)
        parts << describe(slot);
    if (plan.flexible)
        parts << QStringLiteral("flex %1:%2-%3:%4 %5h %6m %7%8 %9")
                     .arg(plan.flexible->slot.startHour, plan.flexible->slot.startMinute, plan.flexible->slot.endHour,
                          plan.flexible->slot.endMinute, plan.flexible->slot.hours, plan.flexible->slot.minutes,
                          plan.flexible->rate, plan.flexible->unit)
                     .arg(plan.flexible->amount);
    return parts.join(QStringLiteral(" | "));
}

// Every column of one overtime row as "column=value", a null as NULL.
QStringList overtimeRow(TempDatabase &temp, const QString &number)
{
    Database db(temp.connectionString());
    QStringList row;
    if (!db.open())
        return row;
    QSqlQuery query = db.prepare(QStringLiteral("SELECT * FROM 加班資料 WHERE 加班單號 = ?"));
    if (!db.exec(query, {number}) || !query.next())
        return row;
    for (int c = 0; c < query.record().count(); ++c) {
        const QVariant value = query.value(c);
        row << query.record().fieldName(c) + QLatin1Char('=') +
                   (value.isNull() ? QStringLiteral("NULL") : value.toString());
    }
    return row;
}

// A slot no rule wrote, as a new row holds it.
QStringList untouchedSlot(int n, const QString &category, const QString &hours = QStringLiteral("0"))
{
    const QString s = n == 1 ? QString() : QString::number(n);
    return {QStringLiteral("類別%1=%2").arg(s, category),
            QStringLiteral("開始時%1=NULL").arg(s),
            QStringLiteral("開始分%1=NULL").arg(s),
            QStringLiteral("結束時%1=NULL").arg(s),
            QStringLiteral("結束分%1=NULL").arg(s),
            QStringLiteral("加班工時%1=%2").arg(s, hours),
            QStringLiteral("加班時間%1=%2").arg(s, hours),
            QStringLiteral("加班費%1=0").arg(n),
            QStringLiteral("加班費%1_1=").arg(n),
            QStringLiteral("加班金額%1=0").arg(n)};
}

QStringList audits(TempDatabase &temp)
{
    QStringList result;
    for (const QStringList &row : temp.rows("SELECT PO, \"USER\", KIND FROM SYSEDIT ORDER BY rowid"))
        result << row.join(QLatin1Char('/'));
    return result;
}
} // namespace

Q_DECLARE_METATYPE(Writer)

class TestOvertime : public QObject
{
    Q_OBJECT
    std::unique_ptr<TempDatabase> m_db;

    RuleStatus derive(Writer writer, const QString &flex, const QString &clockOut,
                      const QString &start = QStringLiteral("18:00:00"), const QString &name = QStringLiteral("王大明"),
                      OvertimeOutcome *outcome = nullptr)
    {
        OvertimeRequest request;
        request.owner = {QStringLiteral("E001"), name};
        request.clockOut = *momentOf(clockOut);
        request.overtimeStart = StartFromText(start);
        request.rate2 = QStringLiteral("150");
        request.unit2 = QStringLiteral("時");
        request.pay = kPay;
        Database db(m_db->connectionString());
        if (!db.transaction())
            return RuleStatus::fromDatabase(db);
        const RuleStatus status = DeriveOvertime(db, request, optionsOf(writer, flex), kIdentity, outcome);
        if (status)
            db.commit();
        return status;
    }

private slots:
    void init()
    {
        m_db = std::make_unique<TempDatabase>();
        QVERIFY2(m_db->isValid(), qPrintable(m_db->error()));
        resetProcessState(QDateTime(QDate(2024, 3, 16), QTime(2, 0, 1)));
    }

    void cleanup() { Clock::reset(); }

    void hoursText_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("1") << 1 << "0.02";
        QTest::newRow("10") << 10 << "0.17";
        QTest::newRow("20") << 20 << "0.33";
        QTest::newRow("30") << 30 << "0.5";
        QTest::newRow("100") << 100 << "1.67";
        QTest::newRow("120") << 120 << "2";
        QTest::newRow("570") << 570 << "9.5";
    }

    void hoursText()
    {
        QFETCH(int, minutes);
        QFETCH(QString, expected);
        QCOMPARE(OvertimeHoursText(minutes), expected);
    }

    void split_data()
    {
        QTest::addColumn<Writer>("writer");
        QTest::addColumn<QString>("clockIn");
        QTest::addColumn<QString>("holiday"); // 休假星期, "-" for a workday
        QTest::addColumn<QString>("clockOut");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("flex");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("expected");

        const QString in = QStringLiteral("1130315 08:00:00");
        const QString day = QStringLiteral("1130315 pay 1130405");
        const QString s1Full = QStringLiteral("s1 18:00-20:00 2h 120m");
        const QString s2Capped = QStringLiteral("s2 20:00-22:00 2h 120m");
        auto row = [](const QString &name) -> QTestData & { return QTest::newRow(qPrintable(name)); };

        // Workday thresholds, start 18:00.
        row("120 minutes") << Writer::Clerk << in << "-" << "1130315 20:00:59" << "18:00" << "1" << "150" << "時"
                           << day + " | " + s1Full;
        row("121 minutes") << Writer::Clerk << in << "-" << "1130315 20:01:00" << "18:00" << "1" << "150" << "時"
                           << day + " | " + s1Full + " | s2 20:00-20:01 0.02h 1m";
        row("240 minutes, flexible on") << Writer::Station << in << "-" << "1130315 22:00:30" << "18:00" << "1"
                                        << "150" << "時" << day + " | " + s1Full + " | " + s2Capped;
        row("241 minutes, flexible on, per hour")
            << Writer::Station << in << "-" << "1130315 22:01:00" << "18:00" << "1" << "150" << "時"
            << day + " | " + s1Full + " | " + s2Capped + " | flex 22:00-22:01 0.02h 1m 150時 3";
        row("241 minutes, flexible on, per minute")
            << Writer::Import << in << "-" << "1130315 22:01:00" << "18:00" << "1" << "150" << ""
            << day + " | " + s1Full + " | " + s2Capped + " | flex 22:00-22:01 0.02h 1m 150 180";
        row("241 minutes, flexible off") << Writer::Station << in << "-" << "1130315 22:01:00" << "18:00" << "0"
                                         << "150" << "時" << day + " | " + s1Full + " | s2 20:00-22:01 2.02h 121m";
        row("330 minutes, flexible on") << Writer::Import << in << "-" << "1130315 23:30:00" << "18:00" << "1"
                                        << "2" << "分"
                                        << day + " | " + s1Full + " | " + s2Capped + " | flex 22:00-23:30 1.5h 90m 2分 180";
        // 17:30 start, clock-out 22:10: 280 minutes.
        row("rounded hours drive the amount, per hour")
            << Writer::Clerk << in << "-" << "1130315 22:10:00" << "17:30" << "1" << "200" << "時"
            << day + " | s1 17:30-19:30 2h 120m | s2 19:30-21:30 2h 120m | flex 21:30-22:10 0.67h 40m 200時 134";
        row("rounded hours drive the amount, per minute")
            << Writer::Clerk << in << "-" << "1130315 22:10:00" << "17:30" << "1" << "3" << "分"
            << day + " | s1 17:30-19:30 2h 120m | s2 19:30-21:30 2h 120m | flex 21:30-22:10 0.67h 40m 3分 121";
        row("280 minutes, flexible off") << Writer::Clerk << in << "-" << "1130315 22:10:00" << "17:30" << "0"
                                         << "200" << "時" << day + " | s1 17:30-19:30 2h 120m | s2 19:30-22:10 2.67h 160m";
        // 0.57 x 150 and 0.15 x 1.5 x 60 are x.5 exactly; in binary floating point just below.
        row("half a unit, per hour") << Writer::Station << in << "-" << "1130315 22:34:00" << "18:00" << "1" << "150"
                                     << "時" << day + " | " + s1Full + " | " + s2Capped + " | flex 22:00-22:34 0.57h 34m 150時 86";
        row("half a unit, per minute") << Writer::Import << in << "-" << "1130315 22:09:00" << "18:00" << "1" << "1.5"
                                       << "" << day + " | " + s1Full + " | " + s2Capped + " | flex 22:00-22:09 0.15h 9m 1.5 14";
        row("rate read from its leading number")
            << Writer::Station << in << "-" << "1130315 23:30:00" << "18:00" << "1" << " 1.50元" << " 時 "
            << day + " | " + s1Full + " | " + s2Capped + " | flex 22:00-23:30 1.5h 90m 1.5時 2";
        row("no rate") << Writer::Station << in << "-" << "1130315 23:30:00" << "18:00" << "1" << "" << "時"
                       << day + " | " + s1Full + " | " + s2Capped + " | flex 22:00-23:30 1.5h 90m 0時 0";
        row("one-digit start minute") << Writer::Clerk << in << "-" << "1130315 19:00:00" << "17:5" << "1" << "150"
                                      << "時" << day + " | s1 17:05-19:00 1.92h 115m";
        row("before the start") << Writer::Clerk << in << "-" << "1130315 17:59:59" << "18:00" << "1" << "150" << "時"
                                << "none";
        row("inside the start's minute") << Writer::Station << in << "-" << "1130315 18:00:40" << "18:00" << "1"
                                         << "150" << "時" << "none";
        row("after midnight") << Writer::Station << in << "-" << "1130316 00:30:00" << "18:00" << "1" << "150"
                              << "時" << "none";
        row("no overtime start on a workday") << Writer::Import << in << "-" << "1130315 21:00:00" << "" << "1"
                                              << "150" << "時" << "none";
        row("no clock-in") << Writer::Import << "" << "-" << "1130315 21:00:00" << "18:00" << "1" << "150" << "時"
                           << "none";
        // The latest clock-in was the day before: the clerk and the station date
        // the overtime by it, the import by the clock-out.
        row("earlier clock-in, clerk") << Writer::Clerk << "1130314 08:00:00" << "-" << "1130315 19:00:00" << "18:00"
                                       << "1" << "150" << "時" << "1130314 pay 1130405 | s1 18:00-19:00 1h 60m";
        row("earlier clock-in, import") << Writer::Import << "1130314 08:00:00" << "-" << "1130315 19:00:00"
                                        << "18:00" << "1" << "150" << "時" << day + " | s1 18:00-19:00 1h 60m";

        // Holidays: the whole stay, from the clock-in.
        const QString sat = QStringLiteral("1130316 08:00:20");
        row("Saturday holiday") << Writer::Station << sat << "六" << "1130316 17:30:10" << "18:00" << "1" << "150"
                                << "時" << "1130316 pay 1130405 | s3 假日加班1 08:00-17:30 9.5h 570m";
        row("Sunday holiday") << Writer::Station << sat << "日" << "1130316 17:30:10" << "18:00" << "1" << "150"
                              << "時" << "1130316 pay 1130405 | s4 假日加班2 08:00-17:30 9.5h 570m";
        row("holiday past four hours makes no flexible row")
            << Writer::Clerk << sat << "六" << "1130316 13:30:00" << "08:00" << "1" << "150" << "時"
            << "1130316 pay 1130405 | s3 假日加班1 08:00-13:30 5.5h 330m";
        row("holiday across midnight, clerk") << Writer::Clerk << "1130816 20:00:00" << "六" << "1130817 02:30:00"
                                              << "18:00" << "1" << "150" << "時"
                                              << "1130816 pay 1130905 | s3 假日加班1 20:00-26:30 6.5h 390m";
        row("holiday across midnight, import") << Writer::Import << "1130816 20:00:00" << "日" << "1130817 02:30:00"
                                               << "18:00" << "1" << "150" << "時"
                                               << "1130817 pay 1130905 | s4 假日加班2 20:00-26:30 6.5h 390m";
        row("holiday pay date follows the clock-out") << Writer::Clerk << "1130531 22:00:00" << "五"
                                                      << "1130601 06:00:00" << "18:00" << "1" << "150" << "時"
                                                      << "1130531 pay 1130705 | s3 假日加班1 22:00-30:00 8h 480m";
        row("holiday without start, clerk") << Writer::Clerk << sat << "六" << "1130316 10:00:00" << "" << "1"
                                            << "150" << "時" << "1130316 pay 1130405 | s3 假日加班1 08:00-10:00 2h 120m";
        row("holiday without start, import") << Writer::Import << sat << "六" << "1130316 10:00:00" << "" << "1"
                                             << "150" << "時" << "1130316 pay 1130405 | s3 假日加班1 08:00-10:00 2h 120m";
        row("holiday without start, station") << Writer::Station << sat << "六" << "1130316 10:00:00" << "" << "1"
                                              << "150" << "時" << "none";
        row("holiday inside one minute") << Writer::Clerk << "1130316 08:00:10" << "六" << "1130316 08:00:50"
                                         << "18:00" << "1" << "150" << "時" << "none";
    }

    void split()
    {
        QFETCH(Writer, writer);
        QFETCH(QString, clockIn);
        QFETCH(QString, holiday);
        QFETCH(QString, clockOut);
        QFETCH(QString, start);
        QFETCH(QString, flex);
        QFETCH(QString, rate);
        QFETCH(QString, unit);
        QFETCH(QString, expected);

        OvertimeInput input;
        input.clockIn = momentOf(clockIn);
        if (holiday != QLatin1String("-"))
            input.holidayWeekday = holiday;
        input.clockOut = *momentOf(clockOut);
        input.overtimeStart = StartFromText(start);
        input.rate2 = rate;
        input.unit2 = unit;
        input.pay = kPay;
        OvertimePlan plan;
        const RuleStatus status = OvertimeSplit(input, optionsOf(writer, flex), &plan);
        QVERIFY2(status.ok(), qPrintable(status.message));
        QCOMPARE(describe(plan), expected);
    }

    void splitRefusesWhatCannotBeStored_data()
    {
        QTest::addColumn<QString>("clockOut");
        QTest::addColumn<QString>("payDay");
        QTest::newRow("clock-out time out of range") << "1130315 25:00:00" << "05";
        QTest::newRow("clock-out time without seconds") << "1130315 21:00" << "05";
        QTest::newRow("no pay day") << "1130315 21:00:00" << "";
    }

    void splitRefusesWhatCannotBeStored()
    {
        QFETCH(QString, clockOut);
        QFETCH(QString, payDay);
        OvertimeInput input;
        input.clockIn = ClockMoment{QStringLiteral("1130315"), QStringLiteral("08:00:00")};
        input.clockOut = *momentOf(clockOut);
        input.overtimeStart = HourMinute{18, 0};
        input.pay = {QStringLiteral("1"), payDay};
        OvertimePlan plan;
        const RuleStatus status = OvertimeSplit(input, OvertimeOptions::forClerk("1", "陳主任"), &plan);
        QCOMPARE(status.kind, RuleStatus::InvalidValue);
        QVERIFY(plan.isEmpty());
    }

    void matchingClockInIsTheLatestAtOrBefore()
    {
        QVERIFY(m_db->exec("INSERT INTO 上班資料 (流水單號, 上班日期, 上班時間, 員工代號) VALUES "
                           "('1130314001', '1130314', '08:00:00', 'E001'), "
                           "('1130315001', '1130315', '08:00:00', 'E001'), "
                           "('1130315002', '1130315', '23:00:00', 'E001'), "
                           "('1130315003', '1130315', '21:00:00', 'E002')"));
        Database db(m_db->connectionString());
        std::optional<ClockMoment> found;
        QVERIFY(MatchingClockIn(db, "E001", {"1130315", "22:00:00"}, &found).ok());
        QVERIFY(found);
        QCOMPARE(found->date + found->time, QStringLiteral("113031508:00:00"));
        QVERIFY(MatchingClockIn(db, "E001", {"1130315", "23:00:00"}, &found).ok());
        QCOMPARE(found->time, QStringLiteral("23:00:00"));
        QVERIFY(MatchingClockIn(db, "E001", {"1130315", "07:59:59"}, &found).ok());
        QCOMPARE(found->date, QStringLiteral("1130314"));
        QVERIFY(MatchingClockIn(db, "E001", {"1130313", "23:59:59"}, &found).ok());
        QVERIFY(!found);
    }

    void stationWritesBothRowsExactly()
    {
        QVERIFY(m_db->exec("INSERT INTO 上班資料 (流水單號, 上班日期, 上班時間, 員工代號) "
                           "VALUES ('1130315001', '1130315', '08:00:00', 'E001')"));
        OvertimeOutcome outcome;
        const RuleStatus status = derive(Writer::Station, "1", "1130315 22:01:00", "18:00:00", "王大明", &outcome);
        QVERIFY2(status.ok(), qPrintable(status.message));
        QVERIFY(outcome.regularCreated && outcome.flexibleCreated);

        const QStringList head{"加班單號=1130315001", "員工代號=E001", "員工姓名=王大明", "加班日期=1130315",
                               "發薪日期=1130405"};
        QStringList regular = head;
        regular << "類別=加班費1" << "開始時=18" << "開始分=00" << "結束時=20" << "結束分=00" << "加班工時=2"
                << "加班時間=120" << "加班費1=0" << "加班費1_1=" << "加班金額1=0";
        regular << "類別2=加班費2" << "開始時2=20" << "開始分2=00" << "結束時2=22" << "結束分2=00" << "加班工時2=2"
                << "加班時間2=120" << "加班費2=0" << "加班費2_1=" << "加班金額2=0";
        regular << untouchedSlot(3, "假日加班1") << untouchedSlot(4, "假日加班2") << untouchedSlot(5, "加班費3")
                << "備註=NULL" << "彈性加班=0";
        QCOMPARE(overtimeRow(*m_db, "1130315001"), regular);

        QStringList flexible = head;
        flexible[0] = "加班單號=1130315002";
        flexible << untouchedSlot(1, "加班費1", "NULL");
        flexible << "類別2=加班費2" << "開始時2=22" << "開始分2=00" << "結束時2=22" << "結束分2=01" << "加班工時2=0.02"
                 << "加班時間2=1" << "加班費2=150" << "加班費2_1=時" << "加班金額2=3";
        flexible << untouchedSlot(3, "假日加班1") << untouchedSlot(4, "假日加班2") << untouchedSlot(5, "加班費3")
                 << "備註=NULL" << "彈性加班=1";
        QCOMPARE(overtimeRow(*m_db, "1130315002"), flexible);

        QCOMPARE(m_db->rows("SELECT PO, ID, COMPUTER, \"USER\", KIND, \"DATE\" FROM SYSEDIT ORDER BY PO"),
                 (QVector<QStringList>{
                     {"1130315001", "KIOSK1\\clerk", "KIOSK1", "(刷卡自動產生)", "加班", "1130316-02:00:01"},
                     {"1130315002", "KIOSK1\\clerk", "KIOSK1", "(刷卡自動產生)", "加班", "1130316-02:00:01"}}));
    }

    void auditRowsByWriter_data()
    {
        QTest::addColumn<Writer>("writer");
        QTest::addColumn<QString>("holiday");  // 休假星期 of the clock-in date, "" for a workday
        QTest::addColumn<QString>("audit");    // PO/USER/KIND of the audit rows
        QTest::addColumn<QString>("slot1");    // 加班工時, 加班時間 of the regular row
        QTest::newRow("clerk workday") << Writer::Clerk << ""
                                       << "1130315001/陳主任/加班;1130315002/(刷卡自動產生)/加班" << "2|120";
        QTest::newRow("station workday") << Writer::Station << ""
                                         << "1130315001/(刷卡自動產生)/加班;1130315002/(刷卡自動產生)/加班" << "2|120";
        QTest::newRow("import workday") << Writer::Import << ""
                                        << "1130315001/(刷卡自動產生)/加班;1130315002/(刷卡自動產生)/加班" << "2|120";
        QTest::newRow("clerk holiday") << Writer::Clerk << "六" << "1130315001/陳主任/加班" << "0|0";
        QTest::newRow("station holiday") << Writer::Station << "六" << "" << "0|0";
        QTest::newRow("import holiday") << Writer::Import << "六" << "1130315001/(刷卡自動產生)/加班" << "|";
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

    void laterClockOutsUpdateTheSameRows()
    {
        QVERIFY(m_db->exec("INSERT INTO 上班資料 (流水單號, 上班日期, 上班時間, 員工代號) "
                           "VALUES ('1130315001', '1130315', '08:00:00', 'E001')"));
        QVERIFY(derive(Writer::Station, "1", "1130315 20:30:00").ok());
        QCOMPARE(audits(*m_db), QStringList{"1130315001/(刷卡自動產生)/加班"});

        // More minutes, under another name: the regular row keeps number and name.
        OvertimeOutcome outcome;
        QVERIFY(derive(Writer::Station, "1", "1130315 23:00:00", "18:00:00", "王小明", &outcome).ok());
        QVERIFY(!outcome.regularCreated);
        QVERIFY(outcome.flexibleCreated);
        QCOMPARE(outcome.regularNumber, QStringLiteral("1130315001"));
        QCOMPARE(outcome.flexibleNumber, QStringLiteral("1130315002"));

        // Fewer minutes: slot 1 follows, slot 2 and the flexible row stay.
        QVERIFY(derive(Writer::Station, "1", "1130315 19:00:00").ok());
        QCOMPARE(m_db->rows("SELECT 員工姓名, 開始時, 結束時, 結束分, 加班工時, 加班時間, 結束時2, 加班時間2 "
                            "FROM 加班資料 WHERE 加班單號 = '1130315001'"),
                 (QVector<QStringList>{{"王大明", "18", "19", "00", "1", "60", "22", "120"}}));
        QCOMPARE(m_db->rows("SELECT 員工姓名, 加班時間2, 加班金額2 FROM 加班資料 WHERE 加班單號 = '1130315002'"),
                 (QVector<QStringList>{{"王小明", "60", "150"}}));
        QCOMPARE(m_db->count("加班資料"), 2);
        QCOMPARE(audits(*m_db), (QStringList{"1130315001/(刷卡自動產生)/加班", "1130315002/(刷卡自動產生)/加班"}));
    }

    void regularRowIsTheFirstNonFlexibleRow_data()
    {
        QTest::addColumn<QString>("seed"); // 加班單號:彈性加班 of the employee's rows that day ("null" for NULL)
        QTest::addColumn<QString>("updated");
        QTest::addColumn<int>("rows");
        QTest::newRow("only a flexible row: a new regular row") << "1130315004:1" << "1130315005" << 2;
        QTest::newRow("null flag counts as regular") << "1130315004:1,1130315007:null" << "1130315007" << 2;
        QTest::newRow("blank flag counts as regular") << "1130315003:1,1130315006: " << "1130315006" << 2;
        QTest::newRow("first by number") << "1130315008:0,1130315002:2,1130315001:1" << "1130315002" << 3;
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
            const QString flag = entry.section(QLatin1Char(':'), 1);
            QVERIFY(m_db->exec("INSERT INTO 加班資料 (加班單號, 員工代號, 加班日期, 彈性加班) VALUES (?, 'E001', '1130315', ?)",
                               {number, flag == QLatin1String("null") ? QVariant() : QVariant(flag)}));
        }
        OvertimeOutcome outcome;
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
        QVERIFY(derive(writer, "1", "1130315 22:30:00").ok());
        QCOMPARE(m_db->count("加班資料"), 0);
        QCOMPARE(m_db->count("SYSEDIT"), 0);
    }

    void holidayIsTheClockInDate()
    {
        // A workday clock-in ending on a holiday stays workday overtime.
        QVERIFY(m_db->exec("INSERT INTO 假日資料 (休假日期, 休假星期) VALUES ('1130316', '日')"));
        QVERIFY(m_db->exec("INSERT INTO 上班資料 (流水單號, 上班日期, 上班時間, 員工代號) "
                           "VALUES ('1130315001', '1130315', '20:00:00', 'E001')"));
        QVERIFY(derive(Writer::Station, "0", "1130316 23:30:00").ok());
        QCOMPARE(m_db->rows("SELECT 加班單號, 加班日期, 發薪日期, 加班時間, 加班時間2, 加班工時2, 加班時間4 FROM 加班資料"),
                 (QVector<QStringList>{{"1130315001", "1130315", "1130405", "120", "210", "3.5", "0"}}));
    }

    void exhaustedNumbersRefuseTheClockOut()
    {
        QVERIFY(m_db->exec("INSERT INTO 上班資料 (流水單號, 上班日期, 上班時間, 員工代號) "
                           "VALUES ('1130315001', '1130315', '08:00:00', 'E001')"));
        QVERIFY(m_db->exec("INSERT INTO 加班資料 (加班單號, 員工代號, 加班日期) VALUES ('1130315999', 'E002', '1130315')"));
        const RuleStatus status = derive(Writer::Import, "1", "1130315 21:00:00");
        QCOMPARE(status.kind, RuleStatus::SerialExhausted);
        QCOMPARE(status.message, QStringLiteral("當日流水單號已達999筆!"));
        QCOMPARE(m_db->count("加班資料"), 1);
        QCOMPARE(m_db->count("SYSEDIT"), 0);
    }
};

QTEST_GUILESS_MAIN(TestOvertime)
#include "test_overtime.moc"
