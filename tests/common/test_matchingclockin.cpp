// Which clock-in a clock-out pays overtime from, as each writer of clock-outs
// stores it: the clerk's save, the clock-out station's swipe and the import's
// "Overtime: Out" line. A clock-out never pays a day
// that another clock-out has closed, nor a clock-in a day or more old; the
// overnight holiday shift and the station's repeat swipe still pay their whole
// evening; where two clock-outs of a shift are rows of their own, the first
// stored sets its overtime, whichever writer stored either. A later kiosk
// swipe moves its shift's latest clock-out, and the shift derived again
// replaces what its earlier derivation wrote, in the row that derivation
// dated; a derivation keeps another shift's slots of its row.
#include <QtTest>

#include <memory>

#include "Clock.h"
#include "ClerkSave.h"
#include "ClockOutSwipe.h"
#include "Database.h"
#include "ImportedPunch.h"
#include "OvertimeCases.h"
#include "RocDate.h"
#include "TestSupport.h"

using namespace overtime_cases;

namespace {
const AuditIdentity kIdentity{QStringLiteral("KIOSK1\\clerk"), QStringLiteral("KIOSK1")};
const QString kCode = QStringLiteral("E001");
const QString kName = QStringLiteral("王大明");
const HourMinute kOvertimeStart{18, 0};

// "1130315 08:00:00" moments of the stored rows and of the clock-outs written.
using Moments = QStringList;

bool seed(TempDatabase &temp, const QStringList &holidays, const Moments &clockIns, const Moments &clockOuts,
          const HourMinute &overtimeStart = kOvertimeStart)
{
    // Overtime from 18:00 on workdays unless given; a second employee's rows never count.
    bool ok = temp.exec(QStringLiteral("INSERT INTO 人事資料 (員工代號, 員工姓名, 卡號, 加班起算時, 加班起算分, "
                                       "加班費2, 加班費2_1) VALUES (?, ?, 'C001', ?, ?, '150', '時'), "
                                       "('E002', '李小華', 'C002', '18', '0', '150', '時')"),
                        {kCode, kName, QString::number(overtimeStart.hour), QString::number(overtimeStart.minute)});
    for (const QString &date : holidays)
        ok = ok
             && temp.exec(QStringLiteral("INSERT INTO 假日資料 (休假日期, 休假星期, 休假類別) VALUES (?, ?, '假日')"),
                          {date, WeekdayNameROC(date)});
    const auto insert = [&](const char *sql, const Moments &moments) {
        int n = 0;
        for (const QString &text : moments) {
            const ClockMoment m = *momentOf(text);
            const QString number = m.date + QStringLiteral("%1").arg(900 + ++n);
            ok = ok && temp.exec(QString::fromUtf8(sql), {number, m.date, m.time});
        }
    };
    insert("INSERT INTO 上班資料 (流水單號, 上班日期, 上班時間, 員工代號) VALUES (?, ?, ?, 'E001')", clockIns);
    insert("INSERT INTO 下班資料 (流水單號, 下班日期, 下班時間, 員工代號) VALUES (?, ?, ?, 'E001')", clockOuts);
    // Another employee clocked out in between: not this employee's day.
    ok = ok
         && temp.exec(QStringLiteral("INSERT INTO 下班資料 (流水單號, 下班日期, 下班時間, 員工代號) "
                                     "VALUES ('1130315801', '1130315', '12:00:00', 'E002')"));
    return ok;
}

// The employee's overtime rows as "date:minutes", minutes summed over the slots.
QStringList overtimeOf(TempDatabase &temp)
{
    QStringList rows;
    for (const QStringList &row :
         temp.rows(QStringLiteral("SELECT 加班日期, COALESCE(加班時間, 0) + COALESCE(加班時間2, 0) + "
                                  "COALESCE(加班時間3, 0) + COALESCE(加班時間4, 0) + COALESCE(加班時間5, 0) "
                                  "FROM 加班資料 WHERE 員工代號 = 'E001' ORDER BY 加班單號")))
        rows << row.at(0) + QLatin1Char(':') + row.at(1);
    return rows;
}

// E001 as each writer has it looked up.
AttendanceEmployee employee(const HourMinute &overtimeStart = kOvertimeStart)
{
    AttendanceEmployee e;
    e.code = kCode;
    e.name = kName;
    e.overtimeStart = overtimeStart;
    e.overtimeRate2 = ExactDecimal{150, 0};
    e.overtimeUnit2 = RateUnit::fromText(QStringLiteral("時"));
    return e;
}

const AttendanceSettings kSettings{kPay, false};

// Each writer stores one clock-out of E001 as its program does.
RuleStatus stationSwipe(TempDatabase &temp, const ClockMoment &moment, const AttendanceSettings &settings,
                        const HourMinute &overtimeStart)
{
    ClockOutSwipe swipe;
    swipe.employee = employee(overtimeStart);
    swipe.clockOut = moment;
    swipe.flexOvertime = settings.flexOvertime;
    swipe.pay = settings.pay;
    swipe.identity = kIdentity;
    return RecordClockOutSwipe(temp.connectionString(), swipe);
}

RuleStatus importLine(TempDatabase &temp, const ClockMoment &moment, const AttendanceSettings &settings)
{
    ImportedPunch punch;
    punch.kind = ImportedPunch::Kind::OvertimeOut;
    punch.employeeCode = kCode;
    punch.employeeName = kName;
    punch.moment = moment;
    return InOneTransaction(temp.connectionString(), [&](Database &db) {
        ImportedLine imported;
        return WriteImportedPunch(db, punch, settings, kIdentity, &imported);
    });
}

// A new record with the number taken at the save; the one-record-a-day test
// refuses a second clock-out of the day with "資料重複!".
RuleStatus clerkSave(TempDatabase &temp, const ClockMoment &moment, const AttendanceSettings &settings,
                     const HourMinute &overtimeStart)
{
    ClerkClockRecord record;
    record.moment = moment;
    record.employee = employee(overtimeStart);
    return InOneTransaction(temp.connectionString(), [&](Database &db) {
        ClerkSaveOutcome outcome;
        return SaveClerkRecord(db, ClockTable::clockOut(), record,
                               {.settings = settings, .currentUser = QStringLiteral("陳主任"), .identity = kIdentity},
                               DeriveClerkOvertime, &outcome);
    });
}

// The import reads the overtime start from the personnel row seed() wrote.
RuleStatus writeClockOut(TempDatabase &temp, Writer writer, const ClockMoment &moment,
                         const AttendanceSettings &settings = kSettings,
                         const HourMinute &overtimeStart = kOvertimeStart)
{
    switch (writer) {
    case Writer::Clerk:
        return clerkSave(temp, moment, settings, overtimeStart);
    case Writer::Station:
        return stationSwipe(temp, moment, settings, overtimeStart);
    case Writer::Import:
        break;
    }
    return importLine(temp, moment, settings);
}

// "station 1130315 19:00:00": a clock-out and the writer that stores it.
std::pair<Writer, ClockMoment> stepOf(const QString &text)
{
    const qsizetype space = text.indexOf(QLatin1Char(' '));
    const QStringView who = QStringView(text).left(space);
    const Writer writer = who == QLatin1String("clerk")     ? Writer::Clerk
                          : who == QLatin1String("station") ? Writer::Station
                                                            : Writer::Import;
    return {writer, *momentOf(text.mid(space + 1))};
}

// E001's overtime rows, one line each: the date, "flexible" for that row,
// then each slot holding minutes as "category start-end hours minutes amount".
QStringList overtimeSlotsOf(TempDatabase &temp)
{
    QString columns = QStringLiteral("加班日期, 彈性加班");
    for (int n = 1; n <= 5; ++n) {
        const QString s = n == 1 ? QString() : QString::number(n);
        columns +=
            QStringLiteral(", 類別%1, 開始時%1, 開始分%1, 結束時%1, 結束分%1, 加班工時%1, 加班時間%1, 加班金額%2")
                .arg(s)
                .arg(n);
    }
    QStringList rows;
    for (const QStringList &row :
         temp.rows(QStringLiteral("SELECT %1 FROM 加班資料 WHERE 員工代號 = 'E001' ORDER BY 加班單號").arg(columns))) {
        QStringList line{row.at(0)};
        if (row.at(1) == QLatin1String("1"))
            line << QStringLiteral("flexible");
        for (int slot = 2; slot + 8 <= row.size(); slot += 8) {
            if (row.at(slot + 6).toInt() > 0)
                line << QStringLiteral("%1 %2:%3-%4:%5 %6 %7 %8")
                            .arg(row.at(slot), row.at(slot + 1), row.at(slot + 2), row.at(slot + 3), row.at(slot + 4),
                                 row.at(slot + 5), row.at(slot + 6), row.at(slot + 7));
        }
        rows << line.join(QLatin1Char(' '));
    }
    return rows;
}

// A stored value as sqlite's quote() gives it, for reading: a text without
// its quotes, an empty text '', no value "null".
QString shown(const QString &quoted)
{
    if (quoted == QLatin1String("NULL"))
        return QStringLiteral("null");
    if (quoted.size() > 2 && quoted.startsWith(QLatin1Char('\'')))
        return quoted.mid(1, quoted.size() - 2);
    return quoted;
}

// Every column of E001's overtime rows, by number: 加班單號, 員工代號,
// 員工姓名, 加班日期, 發薪日期, 備註 and 彈性加班, then each slot as
// "類別 開始時:開始分-結束時:結束分 加班工時 加班時間 rate unit amount";
// a slot exactly as a new row starts it (no times, hours and minutes "0",
// rate "0", unit '', amount 0) as "-".
QStringList overtimeColumnsOf(TempDatabase &temp)
{
    QStringList quoted;
    for (const QStringList &column : temp.rows(QStringLiteral("PRAGMA table_info(加班資料)")))
        quoted << QStringLiteral("quote(%1)").arg(column.at(1));
    QStringList lines;
    for (QStringList row : temp.rows(QStringLiteral("SELECT %1 FROM 加班資料 WHERE 員工代號 = 'E001' ORDER BY 加班單號")
                                         .arg(quoted.join(QStringLiteral(", "))))) {
        for (QString &value : row)
            value = shown(value);
        QStringList line{(row.mid(0, 5) << row.at(55) << row.at(56)).join(QLatin1Char(' '))};
        for (int n = 1; n <= 5; ++n) {
            const QStringList slot = row.mid(5 + (n - 1) * 10, 10);
            const QStringList fresh{overtimeCategory(n), "null", "null", "null", "null", "0", "0", "0", "''", "0"};
            line << (slot == fresh ? QStringLiteral("-")
                                   : QStringLiteral("%1 %2:%3-%4:%5 %6 %7 %8 %9 %10")
                                         .arg(slot.at(0), slot.at(1), slot.at(2), slot.at(3), slot.at(4), slot.at(5),
                                              slot.at(6), slot.at(7), slot.at(8))
                                         .arg(slot.at(9)));
        }
        lines << line.join(QStringLiteral(" | "));
    }
    return lines;
}

// E001's clock-out rows by number: "number date time state".
QStringList clockOutsOf(TempDatabase &temp)
{
    QStringList lines;
    for (const QStringList &row : temp.rows(QStringLiteral("SELECT 流水單號, 下班日期, 下班時間, 狀態 FROM 下班資料 "
                                                           "WHERE 員工代號 = 'E001' ORDER BY 流水單號")))
        lines << row.join(QLatin1Char(' ')).trimmed();
    return lines;
}

// The audit rows as "PO/USER/KIND", in the order they were written.
QStringList auditsOf(TempDatabase &temp)
{
    QStringList result;
    for (const QStringList &row : temp.rows(QStringLiteral("SELECT PO, \"USER\", KIND FROM SYSEDIT ORDER BY rowid")))
        result << row.join(QLatin1Char('/'));
    return result;
}
} // namespace

class TestMatchingClockIn : public QObject
{
    Q_OBJECT
private slots:
    void init() { resetProcessState(QDateTime(QDate(2024, 3, 18), QTime(9, 0))); }
    void cleanup() { Clock::reset(); }

    void overtimeOfEachWriter_data()
    {
        QTest::addColumn<Writer>("writer");
        QTest::addColumn<QStringList>("holidays");
        QTest::addColumn<Moments>("clockIns");
        QTest::addColumn<Moments>("clockOuts");
        QTest::addColumn<Moments>("written");
        QTest::addColumn<QStringList>("expected");

        struct Case {
            const char *name;
            QStringList holidays;
            Moments clockIns, clockOuts, written;
            // Per writer; "refused" where the clerk's one-a-day test stops the save.
            QStringList clerk, station, import;
        };
        const QStringList refused{QStringLiteral("refused")};
        const Case cases[] = {
            // A holiday shift never clocked out matches for less than a day.
            {"holiday clock-in 23:59:59 before",
             {"1130316"},
             {"1130316 10:00:01"},
             {},
             {"1130317 10:00:00"},
             {"1130316:1440"},
             {"1130316:1440"},
             {"1130317:1440"}},
            {"holiday clock-in exactly 24 hours before",
             {"1130316"},
             {"1130316 10:00:00"},
             {},
             {"1130317 10:00:00"},
             {},
             {},
             {}},
            // In on a holiday Saturday, never out, Monday's clock-in forgotten.
            {"holiday shift left open, out Monday",
             {"1130316"},
             {"1130316 08:00:00"},
             {},
             {"1130318 18:30:00"},
             {},
             {},
             {}},
            // The same, with Monday's clock-in: Monday's evening is paid.
            {"holiday shift left open, Monday clocked in",
             {"1130316"},
             {"1130316 08:00:00", "1130318 08:00:00"},
             {},
             {"1130318 18:30:00"},
             {"1130318:30"},
             {"1130318:30"},
             {"1130318:30"}},
            {"same day",
             {},
             {"1130315 08:00:00"},
             {},
             {"1130315 20:00:00"},
             {"1130315:120"},
             {"1130315:120"},
             {"1130315:120"}},
            // Forgot to clock in today: yesterday ended at 17:30 and stays unpaid.
            {"closed day", {}, {"1130314 08:00:00"}, {"1130314 17:30:00"}, {"1130315 22:05:00"}, {}, {}, {}},
            {"no clock-in at all", {}, {}, {}, {"1130315 22:00:00"}, {}, {}, {}},
            // In at 20:00 on a holiday, out at 02:30 the next day (26:30).
            {"overnight holiday shift",
             {"1130316"},
             {"1130316 20:00:00"},
             {},
             {"1130317 02:30:00"},
             {"1130316:390"},
             {"1130316:390"},
             {"1130317:390"}},
            // The station rewrites the day's row; the import keeps both lines
            // and pays the evening once; the clerk keeps one row a day.
            {"repeat clock-out the same evening",
             {},
             {"1130315 08:00:00"},
             {},
             {"1130315 20:00:00", "1130315 21:00:00"},
             {"1130315:120"},
             {"1130315:180"},
             {"1130315:120"}},
            // An earlier swipe of today already stored: the station's new
            // swipe rewrites that row, which closes nothing.
            {"the day's clock-out row rewritten",
             {},
             {"1130315 08:00:00"},
             {"1130315 18:30:00"},
             {"1130315 21:00:00"},
             refused,
             {"1130315:180"},
             {}},
            // A clock-in after the day's clock-out opens a new shift.
            {"clocked in again after a clock-out",
             {},
             {"1130315 08:00:00", "1130315 19:00:00"},
             {"1130315 17:00:00"},
             {"1130315 21:00:00"},
             refused,
             {"1130315:180"},
             {"1130315:180"}},
        };
        for (const Case &c : cases) {
            const std::pair<Writer, QStringList> writers[] = {
                {Writer::Clerk, c.clerk}, {Writer::Station, c.station}, {Writer::Import, c.import}};
            for (const auto &[writer, expected] : writers) {
                const char *who = writer == Writer::Clerk ? "clerk" : writer == Writer::Station ? "station" : "import";
                QTest::addRow("%s: %s", c.name, who)
                    << writer << c.holidays << c.clockIns << c.clockOuts << c.written << expected;
            }
        }
    }
    void overtimeOfEachWriter()
    {
        QFETCH(Writer, writer);
        QFETCH(QStringList, holidays);
        QFETCH(Moments, clockIns);
        QFETCH(Moments, clockOuts);
        QFETCH(Moments, written);
        QFETCH(QStringList, expected);

        TempDatabase temp;
        QVERIFY2(temp.isValid(), qPrintable(temp.error()));
        QVERIFY(seed(temp, holidays, clockIns, clockOuts));
        bool refusedOnce = false;
        for (const QString &text : written) {
            const RuleStatus status = writeClockOut(temp, writer, *momentOf(text));
            if (writer == Writer::Clerk && status.message == QStringLiteral("資料重複!")) {
                refusedOnce = true;
                continue;
            }
            QVERIFY2(status.ok(), qPrintable(status.message));
        }
        if (expected == QStringList{QStringLiteral("refused")}) {
            QVERIFY(refusedOnce);
            QCOMPARE(overtimeOf(temp), QStringList());
        } else {
            QCOMPARE(overtimeOf(temp), expected);
        }
    }

    // Clock-outs of one shift stored by different writers in the order they
    // can arrive: a time clock's log comes the next morning, or again. The
    // first stored sets the overtime.
    void overtimeOfTheFirstStoredClockOut_data()
    {
        QTest::addColumn<bool>("flexOvertime");
        QTest::addColumn<QStringList>("holidays");
        QTest::addColumn<Moments>("clockIns");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("overtime");
        QTest::addColumn<QStringList>("audits");

        const QString automatic = QStringLiteral("(刷卡自動產生)");
        const QString evening = QStringLiteral("1130315 加班費1 18:00-19:00 1 60 0");
        QTest::newRow("the time clock's earlier punch after a kiosk swipe")
            << false << QStringList() << Moments{"1130315 08:00:00"}
            << QStringList{"station 1130315 19:00:00", "import 1130315 18:30:00"} << QStringList{evening}
            << QStringList{"1130315001/" + automatic + "/加班"};
        QTest::newRow("a log delivered again after the kiosk moved its punch")
            << false << QStringList() << Moments{"1130315 08:00:00"}
            << QStringList{"import 1130315 18:30:00", "station 1130315 19:00:00", "import 1130315 18:30:00"}
            << QStringList{evening} << QStringList{"1130315001/" + automatic + "/加班"};
        // The kiosk's later swipe moves the imported row: still one clock-out.
        QTest::newRow("the kiosk's swipe after the time clock's punch")
            << false << QStringList() << Moments{"1130315 08:00:00"}
            << QStringList{"import 1130315 18:30:00", "station 1130315 19:00:00"} << QStringList{evening}
            << QStringList{"1130315001/" + automatic + "/加班"};
        // The later punch is a row of its own, and the kiosk's clock-out
        // before it closed the shift.
        QTest::newRow("the time clock's later punch after a kiosk swipe")
            << false << QStringList() << Moments{"1130315 08:00:00"}
            << QStringList{"station 1130315 18:30:00", "import 1130315 19:00:00"}
            << QStringList{"1130315 加班費1 18:00-18:30 0.5 30 0"} << QStringList{"1130315001/" + automatic + "/加班"};
        QTest::newRow("the evening's earlier punch of another day")
            << false << QStringList() << Moments{"1130314 08:00:00", "1130315 08:00:00"}
            << QStringList{"station 1130315 19:00:00", "import 1130314 18:30:00"}
            << QStringList{"1130314 加班費1 18:00-18:30 0.5 30 0", evening}
            << QStringList{"1130315001/" + automatic + "/加班", "1130314001/" + automatic + "/加班"};
        // In at 20:00 on a holiday, out at 02:30; the clerk adds the night's
        // 23:00 on its own day, the import dates its rows with the line's day.
        QTest::newRow("overnight holiday shift: the clerk's earlier clock-out after the kiosk's")
            << false << QStringList{"1130316"} << Moments{"1130316 20:00:00"}
            << QStringList{"station 1130317 02:30:00", "clerk 1130316 23:00:00"}
            << QStringList{"1130316 假日加班1 20:00-26:30 6.5 390 0"} << QStringList();
        QTest::newRow("overnight holiday shift: the log's earlier punch after the clerk's clock-out")
            << false << QStringList{"1130316"} << Moments{"1130316 20:00:00"}
            << QStringList{"clerk 1130317 02:30:00", "import 1130316 23:00:00"}
            << QStringList{"1130316 假日加班1 20:00-26:30 6.5 390 0"} << QStringList{"1130316001/陳主任/加班"};
        QTest::newRow("overnight holiday shift: the log's punches in reverse")
            << false << QStringList{"1130316"} << Moments{"1130316 20:00:00"}
            << QStringList{"import 1130317 02:30:00", "import 1130316 23:00:00"}
            << QStringList{"1130317 假日加班1 20:00-26:30 6.5 390 0"}
            << QStringList{"1130317001/" + automatic + "/加班"};
        // The next morning's clock-in opens the shift the 19:00 clock-out ends;
        // the import dates the night's holiday overtime with the line's day, so
        // both shifts' overtime shares the row of 1130317, whichever is stored
        // first, and neither clears the other's slots.
        const QStringList sharedRow{"1130317 加班費1 18:00-19:00 1 60 0 假日加班1 20:00-26:30 6.5 390 0"};
        QTest::newRow("overnight holiday shift: its punch after the next shift's clock-out")
            << false << QStringList{"1130316"} << Moments{"1130316 20:00:00", "1130317 08:00:00"}
            << QStringList{"station 1130317 19:00:00", "import 1130317 02:30:00"} << sharedRow
            << QStringList{"1130317001/" + automatic + "/加班"};
        QTest::newRow("overnight holiday shift: its punch, then the next shift's clock-out")
            << false << QStringList{"1130316"} << Moments{"1130316 20:00:00", "1130317 08:00:00"}
            << QStringList{"import 1130317 02:30:00", "import 1130317 19:00:00"} << sharedRow
            << QStringList{"1130317001/" + automatic + "/加班"};
        // A clock-out a day or more after the clock-in ends no shift of it.
        QTest::newRow("a stored clock-out a second short of a day after the clock-in")
            << false << QStringList{"1130316"} << Moments{"1130316 08:00:00"}
            << QStringList{"station 1130317 07:59:59", "import 1130316 18:00:00"}
            << QStringList{"1130316 假日加班1 08:00-31:59 23.98 1439 0"} << QStringList();
        QTest::newRow("a stored clock-out a day after the clock-in")
            << false << QStringList{"1130316"} << Moments{"1130316 08:00:00"}
            << QStringList{"station 1130317 08:00:00", "import 1130316 18:00:00"}
            << QStringList{"1130316 假日加班1 08:00-18:00 10 600 0"}
            << QStringList{"1130316001/" + automatic + "/加班"};
        QTest::newRow("flexible overtime of the kiosk's swipe, the log's earlier punch after it")
            << true << QStringList() << Moments{"1130315 08:00:00"}
            << QStringList{"station 1130315 23:00:00", "import 1130315 22:30:00"}
            << QStringList{"1130315 加班費1 18:00-20:00 2 120 0 加班費2 20:00-22:00 2 120 0",
                           "1130315 flexible 加班費2 22:00-23:00 1 60 150"}
            << QStringList{"1130315001/" + automatic + "/加班", "1130315002/" + automatic + "/加班"};
    }
    void overtimeOfTheFirstStoredClockOut()
    {
        QFETCH(bool, flexOvertime);
        QFETCH(QStringList, holidays);
        QFETCH(Moments, clockIns);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, overtime);
        QFETCH(QStringList, audits);

        TempDatabase temp;
        QVERIFY2(temp.isValid(), qPrintable(temp.error()));
        QVERIFY(seed(temp, holidays, clockIns, {}));
        const AttendanceSettings settings{kPay, flexOvertime};
        for (const QString &text : steps) {
            const auto [writer, moment] = stepOf(text);
            const RuleStatus status = writeClockOut(temp, writer, moment, settings);
            QVERIFY2(status.ok(), qPrintable(text + QStringLiteral(": ") + status.message));
        }
        QCOMPARE(overtimeSlotsOf(temp), overtime);
        QCOMPARE(auditsOf(temp), audits);
    }

    // Clock-outs of one shift from every writer in the orders they arrive,
    // every column of the overtime rows compared: a kiosk swipe earlier than
    // a stored clock-out of its shift is a row of its own and changes nothing
    // stored; a later one moves the shift's latest clock-out and derives the
    // shift again, in place of what its earlier derivation wrote.
    void kioskSwipeAmongStoredClockOuts_data()
    {
        QTest::addColumn<QStringList>("holidays");
        QTest::addColumn<Moments>("clockIns");
        QTest::addColumn<Moments>("clockOuts");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("rows");

        // Overtime from 17:00; in at 08:00 on Friday 1130315 (whose numbers
        // go on after another employee's 801), or at 20:00 on the holiday
        // Saturday 1130316. "flex" ends a step stored with FlexOvertime "1".
        const QString in = QStringLiteral("1130315 08:00:00");
        const QString head = QStringLiteral("overtime 1130315001 E001 王大明 1130315 1130405 null 0 | ");
        const QString twoHours = QStringLiteral("加班費1 17:00-19:00 2 120 0 '' 0 | ");
        const QString till1915 = head + twoHours + QStringLiteral("加班費2 19:00-19:15 0.25 15 0 '' 0 | - | - | -");
        const QString till1940 = head + twoHours + QStringLiteral("加班費2 19:00-19:40 0.67 40 0 '' 0 | - | - | -");
        const QString automatic = QStringLiteral("audit 1130315001/(刷卡自動產生)/加班");
        const QString clerk = QStringLiteral("audit 1130315001/陳主任/加班");
        const QString night = QStringLiteral("假日加班1 20:00-26:30 6.5 390 0 '' 0");
        const QString slotOneWithoutHours = QStringLiteral("加班費1 null:null-null:null null null 0 '' 0");

        // The time clock's 19:15:44, then the kiosk whose clock runs 45
        // minutes behind: the punch and its overtime stay.
        QTest::newRow("the time clock's clock-out, then an earlier kiosk swipe")
            << QStringList() << Moments{in} << Moments()
            << QStringList{"import 1130315 19:15:44", "station 1130315 18:30:08"}
            << QStringList{"out 1130315802 1130315 19:15:44 首刷", "out 1130315803 1130315 18:30:08", till1915,
                           automatic};
        QTest::newRow("the time clock's clock-out, then a later kiosk swipe")
            << QStringList() << Moments{in} << Moments()
            << QStringList{"import 1130315 19:15:44", "station 1130315 19:40:00"}
            << QStringList{"out 1130315802 1130315 19:40:00 首刷", till1940, automatic};
        // The later swipe moves the shift's latest clock-out, the time clock's
        // punch, whose overtime it derives again; the earlier swipe stays.
        QTest::newRow("the time clock's clock-out, then an earlier and a later kiosk swipe")
            << QStringList() << Moments{in} << Moments()
            << QStringList{"import 1130315 19:15:44", "station 1130315 18:30:08", "station 1130315 19:40:00"}
            << QStringList{"out 1130315802 1130315 19:40:00 首刷", "out 1130315803 1130315 18:30:08", till1940,
                           automatic};
        QTest::newRow("a clerk's clock-out, then an earlier kiosk swipe")
            << QStringList() << Moments{in} << Moments()
            << QStringList{"clerk 1130315 19:15:44", "station 1130315 18:30:08"}
            << QStringList{"out 1130315802 1130315 19:15:44", "out 1130315803 1130315 18:30:08", till1915, clerk};
        QTest::newRow("a clerk's clock-out, then a later kiosk swipe")
            << QStringList() << Moments{in} << Moments()
            << QStringList{"clerk 1130315 19:15:44", "station 1130315 19:40:00"}
            << QStringList{"out 1130315802 1130315 19:40:00", till1940, clerk};
        QTest::newRow("a clerk's clock-out, then an earlier and a later kiosk swipe")
            << QStringList() << Moments{in} << Moments()
            << QStringList{"clerk 1130315 19:15:44", "station 1130315 18:30:08", "station 1130315 19:40:00"}
            << QStringList{"out 1130315802 1130315 19:40:00", "out 1130315803 1130315 18:30:08", till1940, clerk};
        QTest::newRow("the kiosk's own row, then a later swipe")
            << QStringList() << Moments{in} << Moments()
            << QStringList{"station 1130315 18:30:08", "station 1130315 19:15:44"}
            << QStringList{"out 1130315802 1130315 19:15:44", till1915, automatic};
        // A punch is stored once, whichever row holds it.
        QTest::newRow("the time clock's clock-out, an earlier kiosk swipe, then a swipe in the punch's second")
            << QStringList() << Moments{in} << Moments()
            << QStringList{"import 1130315 19:15:44", "station 1130315 18:30:08", "station 1130315 19:15:44"}
            << QStringList{"out 1130315802 1130315 19:15:44 首刷", "out 1130315803 1130315 18:30:08", till1915,
                           automatic};
        // Derived again whole: the flexible row of the first swipe is emptied.
        QTest::newRow("the kiosk's own row, then a later swipe with flexible overtime switched off")
            << QStringList() << Moments{in} << Moments()
            << QStringList{"station 1130315 22:30:00 flex", "station 1130315 23:00:00"}
            << QStringList{"out 1130315802 1130315 23:00:00",
                           head + twoHours + QStringLiteral("加班費2 19:00-23:00 4 240 0 '' 0 | - | - | -"),
                           QStringLiteral("overtime 1130315002 E001 王大明 1130315 1130405 null 1 | ")
                               + slotOneWithoutHours + QStringLiteral(" | - | - | - | -"),
                           automatic, QStringLiteral("audit 1130315002/(刷卡自動產生)/加班")};
        // In at 20:00 on the holiday, out at 02:30; the import dates its row
        // with the line's day, the kiosk with the clock-in's.
        QTest::newRow("overnight holiday shift: the time clock's 02:30, then an earlier kiosk swipe")
            << QStringList{"1130316"} << Moments{"1130316 20:00:00"} << Moments()
            << QStringList{"import 1130317 02:30:00", "station 1130317 01:45:00"}
            << QStringList{"out 1130317001 1130317 02:30:00 首刷", "out 1130317002 1130317 01:45:00",
                           QStringLiteral("overtime 1130317001 E001 王大明 1130317 1130405 null 0 | ")
                               + slotOneWithoutHours + QStringLiteral(" | - | ") + night + QStringLiteral(" | - | -"),
                           QStringLiteral("audit 1130317001/(刷卡自動產生)/加班")};
        // The day of the swipe holds only the night before's clock-out: the
        // swipe before midnight is still earlier than its shift's 02:30.
        QTest::newRow("overnight holiday shift: the time clock's 02:30, then a kiosk swipe before midnight")
            << QStringList{"1130316"} << Moments{"1130315 22:00:00", "1130316 20:00:00"} << Moments{"1130316 07:00:00"}
            << QStringList{"import 1130317 02:30:00", "station 1130316 23:00:00"}
            << QStringList{"out 1130316901 1130316 07:00:00", "out 1130316902 1130316 23:00:00",
                           "out 1130317001 1130317 02:30:00 首刷",
                           QStringLiteral("overtime 1130317001 E001 王大明 1130317 1130405 null 0 | ")
                               + slotOneWithoutHours + QStringLiteral(" | - | ") + night + QStringLiteral(" | - | -"),
                           QStringLiteral("audit 1130317001/(刷卡自動產生)/加班")};
        QTest::newRow("overnight holiday shift: the kiosk's own row, then a later swipe")
            << QStringList{"1130316"} << Moments{"1130316 20:00:00"} << Moments()
            << QStringList{"station 1130317 01:00:00", "station 1130317 02:30:00"}
            << QStringList{"out 1130317001 1130317 02:30:00",
                           QStringLiteral("overtime 1130316001 E001 王大明 1130316 1130405 null 0 | - | - | ") + night
                               + QStringLiteral(" | - | -")};
        // Without a clock-in no shift tells the rows apart: the day keeps one
        // row, moved on, and no overtime.
        QTest::newRow("no clock-in: the kiosk's own row, then a later swipe")
            << QStringList() << Moments() << Moments()
            << QStringList{"station 1130315 18:30:08", "station 1130315 19:15:44"}
            << QStringList{"out 1130315802 1130315 19:15:44"};
        // The next morning's shift ends with a swipe later than the night's
        // 02:30: that row keeps its punch and holiday overtime, and the swipe
        // is a row of its own whose evening shares the night's overtime row.
        const QString sharedRow = QStringLiteral("overtime 1130317001 E001 王大明 1130317 1130405 null 0 | "
                                                 "加班費1 17:00-19:00 2 120 0 '' 0 | - | ")
                                  + night + QStringLiteral(" | - | -");
        QTest::newRow("overnight holiday shift: the time clock's 02:30, then the next shift's kiosk swipe")
            << QStringList{"1130316"} << Moments{"1130316 20:00:00", "1130317 08:00:00"} << Moments()
            << QStringList{"import 1130317 02:30:00", "station 1130317 19:00:00"}
            << QStringList{"out 1130317001 1130317 02:30:00 首刷", "out 1130317002 1130317 19:00:00", sharedRow,
                           QStringLiteral("audit 1130317001/(刷卡自動產生)/加班")};
        // The later swipe moves the evening's own row, whenever the night's
        // line arrived, and derives its workday slots again; the night's
        // holiday slot in the shared row stays.
        const QString eveningTill1930 = QStringLiteral("overtime 1130317001 E001 王大明 1130317 1130405 null 0 | "
                                                       "加班費1 17:00-19:00 2 120 0 '' 0 | "
                                                       "加班費2 19:00-19:30 0.5 30 0 '' 0 | ")
                                        + night + QStringLiteral(" | - | -");
        QTest::newRow("overnight holiday shift: the next shift's swipe, the time clock's 02:30, then a later swipe")
            << QStringList{"1130316"} << Moments{"1130316 20:00:00", "1130317 08:00:00"} << Moments()
            << QStringList{"station 1130317 19:00:00", "import 1130317 02:30:00", "station 1130317 19:30:00"}
            << QStringList{"out 1130317001 1130317 19:30:00", "out 1130317002 1130317 02:30:00 二刷", eveningTill1930,
                           QStringLiteral("audit 1130317001/(刷卡自動產生)/加班")};
        QTest::newRow("overnight holiday shift: the time clock's 02:30, the next shift's swipe, then a later swipe")
            << QStringList{"1130316"} << Moments{"1130316 20:00:00", "1130317 08:00:00"} << Moments()
            << QStringList{"import 1130317 02:30:00", "station 1130317 19:00:00", "station 1130317 19:30:00"}
            << QStringList{"out 1130317001 1130317 02:30:00 首刷", "out 1130317002 1130317 19:30:00", eveningTill1930,
                           QStringLiteral("audit 1130317001/(刷卡自動產生)/加班")};
        // The clerk dates the night's overtime by its clock-in's day.
        QTest::newRow("overnight holiday shift: the next shift's swipe, the clerk's clock-out of the night, then a "
                      "later swipe")
            << QStringList{"1130316"} << Moments{"1130316 20:00:00", "1130317 08:00:00"} << Moments()
            << QStringList{"station 1130317 19:00:00", "clerk 1130316 23:00:00", "station 1130317 19:30:00"}
            << QStringList{"out 1130316001 1130316 23:00:00",
                           "out 1130317001 1130317 19:30:00",
                           QStringLiteral("overtime 1130316001 E001 王大明 1130316 1130405 null 0 | - | - | "
                                          "假日加班1 20:00-23:00 3 180 0 '' 0 | - | -"),
                           QStringLiteral("overtime 1130317001 E001 王大明 1130317 1130405 null 0 | "
                                          "加班費1 17:00-19:00 2 120 0 '' 0 | 加班費2 19:00-19:30 0.5 30 0 '' 0 | "
                                          "- | - | -"),
                           QStringLiteral("audit 1130317001/(刷卡自動產生)/加班"),
                           QStringLiteral("audit 1130316001/陳主任/加班")};
        // The mirror: a workday shift from Friday 23:00 ends at 22:00 on the
        // holiday, its log line dating its overtime, flexible row too, by that
        // day; the holiday's shift from 22:30, derived again, rewrites only
        // its holiday slot of the shared row.
        QTest::newRow("a workday's overtime dated the holiday, then the holiday shift's swipe and a later swipe")
            << QStringList{"1130316"} << Moments{"1130315 23:00:00", "1130316 22:30:00"} << Moments()
            << QStringList{"import 1130316 22:00:00 flex", "station 1130316 23:00:00", "station 1130316 23:30:00"}
            << QStringList{"out 1130316001 1130316 22:00:00 首刷",
                           "out 1130316002 1130316 23:30:00",
                           QStringLiteral("overtime 1130316001 E001 王大明 1130316 1130405 null 0 | ") + twoHours
                               + QStringLiteral("加班費2 19:00-21:00 2 120 0 '' 0 | "
                                                "假日加班1 22:30-23:30 1 60 0 '' 0 | - | -"),
                           QStringLiteral("overtime 1130316002 E001 王大明 1130316 1130405 null 1 | ")
                               + slotOneWithoutHours
                               + QStringLiteral(" | 加班費2 21:00-22:00 1 60 150 時 150 | - | - | -"),
                           QStringLiteral("audit 1130316001/(刷卡自動產生)/加班"),
                           QStringLiteral("audit 1130316002/(刷卡自動產生)/加班")};
        // The import dates a shift's overtime by the clock-out's day: a later
        // swipe derives it again in that row, not a second one dated by the
        // clock-in (a holiday night from Saturday 20:00, a workday night from
        // Thursday 20:00).
        const QStringList weekend{"1130316", "1130317"};
        QTest::newRow("holiday night: the time clock's 02:30, then a later kiosk swipe")
            << weekend << Moments{"1130316 20:00:00"} << Moments()
            << QStringList{"import 1130317 02:30:00", "station 1130317 03:00:00"}
            << QStringList{"out 1130317001 1130317 03:00:00 首刷",
                           QStringLiteral("overtime 1130317001 E001 王大明 1130317 1130405 null 0 | ")
                               + slotOneWithoutHours
                               + QStringLiteral(" | - | 假日加班1 20:00-27:00 7 420 0 '' 0 | - | -"),
                           QStringLiteral("audit 1130317001/(刷卡自動產生)/加班")};
        QTest::newRow("workday night: the time clock's clock-out the next evening, then a later kiosk swipe")
            << QStringList() << Moments{"1130314 20:00:00"} << Moments()
            << QStringList{"import 1130315 19:00:00", "station 1130315 19:30:00"}
            << QStringList{"out 1130315802 1130315 19:30:00 首刷",
                           head + twoHours + QStringLiteral("加班費2 19:00-19:30 0.5 30 0 '' 0 | - | - | -"),
                           automatic};
        // The clerk's clock-out set the night's overtime, in the clock-in's
        // row; the time clock's later punch derived nothing, and the swipe
        // that moves it derives the night again where the clerk's went.
        QTest::newRow("holiday night: the clerk's clock-out, the time clock's later punch, then a later kiosk swipe")
            << QStringList{"1130316"} << Moments{"1130316 20:00:00"} << Moments()
            << QStringList{"clerk 1130317 02:00:00", "import 1130317 02:30:00", "station 1130317 03:00:00"}
            << QStringList{"out 1130317001 1130317 02:00:00", "out 1130317002 1130317 03:00:00 二刷",
                           QStringLiteral("overtime 1130316001 E001 王大明 1130316 1130405 null 0 | - | - | "
                                          "假日加班1 20:00-27:00 7 420 0 '' 0 | - | -"),
                           QStringLiteral("audit 1130316001/陳主任/加班")};
        // The time clock's first punch set the night's overtime; the swipe
        // moves its later one and derives the night again in the row the
        // first one's line dated.
        QTest::newRow("holiday night: two punches of the time clock, then a later kiosk swipe")
            << QStringList{"1130316"} << Moments{"1130316 20:00:00"} << Moments()
            << QStringList{"import 1130317 02:30:00", "import 1130317 02:45:00", "station 1130317 03:00:00"}
            << QStringList{"out 1130317001 1130317 02:30:00 首刷", "out 1130317002 1130317 03:00:00 二刷",
                           QStringLiteral("overtime 1130317001 E001 王大明 1130317 1130405 null 0 | ")
                               + slotOneWithoutHours
                               + QStringLiteral(" | - | 假日加班1 20:00-27:00 7 420 0 '' 0 | - | -"),
                           QStringLiteral("audit 1130317001/(刷卡自動產生)/加班")};
        // Two holiday shifts in one row: the night's slot 3, dated Sunday by
        // the import, and Sunday's own slot 4, derived again alone.
        QTest::newRow("holiday night's time clock's 02:30, then Sunday's swipe and a later swipe")
            << weekend << Moments{"1130316 20:00:00", "1130317 08:00:00"} << Moments()
            << QStringList{"import 1130317 02:30:00", "station 1130317 17:00:00", "station 1130317 18:00:00"}
            << QStringList{"out 1130317001 1130317 02:30:00 首刷", "out 1130317002 1130317 18:00:00",
                           QStringLiteral("overtime 1130317001 E001 王大明 1130317 1130405 null 0 | ")
                               + slotOneWithoutHours + QStringLiteral(" | - | ") + night
                               + QStringLiteral(" | 假日加班2 08:00-18:00 10 600 0 '' 0 | -"),
                           QStringLiteral("audit 1130317001/(刷卡自動產生)/加班")};
        // The shift's latest clock-out by time moves, not the day's last
        // stored; the earlier punch keeps its time.
        QTest::newRow("a kiosk swipe, a kiosk whose clock runs behind, then a later swipe")
            << QStringList() << Moments{in} << Moments()
            << QStringList{"station 1130315 19:30:00", "station 1130315 18:30:00", "station 1130315 19:45:00"}
            << QStringList{"out 1130315802 1130315 19:45:00", "out 1130315803 1130315 18:30:00",
                           head + twoHours + QStringLiteral("加班費2 19:00-19:45 0.75 45 0 '' 0 | - | - | -"),
                           automatic};
        QTest::newRow("a kiosk swipe, the time clock's earlier punch, then a later swipe")
            << QStringList() << Moments{in} << Moments()
            << QStringList{"station 1130315 18:00:00", "import 1130315 17:30:00", "station 1130315 19:00:00"}
            << QStringList{"out 1130315802 1130315 19:00:00", "out 1130315803 1130315 17:30:00 二刷",
                           head + QStringLiteral("加班費1 17:00-19:00 2 120 0 '' 0 | - | - | - | -"), automatic};
        // A swipe between two clock-outs of its shift is earlier than one of
        // them: a row of its own, nothing moved or derived.
        QTest::newRow("a kiosk swipe, the time clock's later punch, then a swipe between them")
            << QStringList() << Moments{in} << Moments()
            << QStringList{"station 1130315 18:00:00", "import 1130315 19:15:00", "station 1130315 18:30:00"}
            << QStringList{"out 1130315802 1130315 18:00:00", "out 1130315803 1130315 19:15:00 二刷",
                           "out 1130315804 1130315 18:30:00",
                           head + QStringLiteral("加班費1 17:00-18:00 1 60 0 '' 0 | - | - | - | -"), automatic};
        // FlexOvertime switched between the two derivations: what the
        // earlier wrote under it is replaced all the same.
        const QString flexibleHead = QStringLiteral("overtime 1130315002 E001 王大明 1130315 1130405 null 1 | ")
                                     + slotOneWithoutHours + QStringLiteral(" | ");
        QTest::newRow("the time clock's clock-out, then a later swipe with flexible overtime switched off")
            << QStringList() << Moments{in} << Moments()
            << QStringList{"import 1130315 22:30:00 flex", "station 1130315 23:00:00"}
            << QStringList{"out 1130315802 1130315 23:00:00 首刷",
                           head + twoHours + QStringLiteral("加班費2 19:00-23:00 4 240 0 '' 0 | - | - | -"),
                           flexibleHead + QStringLiteral("- | - | - | -"), automatic,
                           QStringLiteral("audit 1130315002/(刷卡自動產生)/加班")};
        QTest::newRow("the kiosk's own row, then a later swipe with flexible overtime switched on")
            << QStringList() << Moments{in} << Moments()
            << QStringList{"station 1130315 22:30:00", "station 1130315 23:00:00 flex"}
            << QStringList{"out 1130315802 1130315 23:00:00",
                           head + twoHours + QStringLiteral("加班費2 19:00-21:00 2 120 0 '' 0 | - | - | -"),
                           flexibleHead + QStringLiteral("加班費2 21:00-23:00 2 120 150 時 300 | - | - | -"), automatic,
                           QStringLiteral("audit 1130315002/(刷卡自動產生)/加班")};
        // A clock-out of the day's second shift, later than the swipe, is not
        // of the swipe's shift: the first shift's row moves all the same.
        QTest::newRow("two shifts in a day: the first's swipe and a later swipe, the second's clock-out stored")
            << QStringList() << Moments{in, "1130315 19:00:00"} << Moments{"1130315 22:00:00"}
            << QStringList{"station 1130315 17:30:00", "station 1130315 18:00:00"}
            << QStringList{"out 1130315901 1130315 22:00:00", "out 1130315902 1130315 18:00:00",
                           head + QStringLiteral("加班費1 17:00-18:00 1 60 0 '' 0 | - | - | - | -"), automatic};
        // Without a clock-in a swipe earlier than a clock-out of the day is a
        // row of its own, and a later one moves the day's latest by time.
        QTest::newRow("no clock-in: a swipe between two stored clock-outs")
            << QStringList() << Moments() << Moments{"1130315 17:00:00", "1130315 19:15:44"}
            << QStringList{"station 1130315 18:30:08"}
            << QStringList{"out 1130315901 1130315 17:00:00", "out 1130315902 1130315 19:15:44",
                           "out 1130315903 1130315 18:30:08"};
        QTest::newRow("no clock-in: a stored clock-out, the time clock's earlier punch, then a later swipe")
            << QStringList() << Moments() << Moments{"1130315 19:15:44"}
            << QStringList{"import 1130315 18:00:00", "station 1130315 19:40:00"}
            << QStringList{"out 1130315901 1130315 19:40:00", "out 1130315902 1130315 18:00:00 二刷"};
        // A row keeps the date its number carries: a swipe after midnight is
        // a row of its own, and the night's clock-out before it set the
        // shift's overtime.
        QTest::newRow("overnight holiday shift: the kiosk's swipe before midnight, then one after it")
            << QStringList{"1130316"} << Moments{"1130316 20:00:00"} << Moments()
            << QStringList{"station 1130316 23:00:00", "station 1130317 02:30:00"}
            << QStringList{"out 1130316001 1130316 23:00:00", "out 1130317001 1130317 02:30:00",
                           QStringLiteral("overtime 1130316001 E001 王大明 1130316 1130405 null 0 | - | - | "
                                          "假日加班1 20:00-23:00 3 180 0 '' 0 | - | -")};
    }
    void kioskSwipeAmongStoredClockOuts()
    {
        QFETCH(QStringList, holidays);
        QFETCH(Moments, clockIns);
        QFETCH(Moments, clockOuts);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, rows);

        const HourMinute start{17, 0};
        TempDatabase temp;
        QVERIFY2(temp.isValid(), qPrintable(temp.error()));
        QVERIFY(seed(temp, holidays, clockIns, clockOuts, start));
        for (const QString &text : steps) {
            const auto [writer, moment] = stepOf(text);
            const AttendanceSettings settings{kPay, text.endsWith(QLatin1String(" flex"))};
            const RuleStatus status = writeClockOut(temp, writer, moment, settings, start);
            QVERIFY2(status.ok(), qPrintable(text + QStringLiteral(": ") + status.message));
        }
        QStringList stored;
        for (const QString &line : clockOutsOf(temp))
            stored << QStringLiteral("out ") + line;
        for (const QString &line : overtimeColumnsOf(temp))
            stored << QStringLiteral("overtime ") + line;
        for (const QString &line : auditsOf(temp))
            stored << QStringLiteral("audit ") + line;
        QCOMPARE(stored, rows);
    }
};

QTEST_MAIN(TestMatchingClockIn)
#include "test_matchingclockin.moc"
