// Cost of one kiosk swipe's database work as the kiosk does it (the employee
// lookup on its own connection, then the swipe's transaction), beside the
// same statements run bare on one open connection in one transaction, on an
// identical copy of a database holding a year of history. A clock-out swipe
// writes the day's clock-out row and, from the matching clock-in and the
// holiday test, a new overtime row with its audit row; a clock-in swipe
// checks the day for a clock-in, writes it and, late and not on leave, a
// lateness row with its audit row. The bare statements take their values
// from the same pure rules, and both copies must end with the same rows.
// Prints both medians, their ratio and the goal; exits non-zero when a goal
// is missed, a swipe fails or the rows differ.
//
// Goal: a swipe within 1.5 times its bare SQL.
//
//   bench_kiosk_swipe [--station out|in] [--history-days N]
//   (both stations when not given; 365 days of history, about 73,000 clock-ins)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "BenchSupport.h"
#include "Database.h"
#include "EmployeeRecord.h"
#include "KioskSwipePath.h"
#include "RocDate.h"
#include "TextHelpers.h"
#include "TestSupport.h"

namespace {
const int Employees = 200;
// Days of history before the swipe days (--history-days): 200 clock rows a day.
int HistoryDays = 365;
const QDate FirstSwipeDay(2026, 3, 2);
const int SwipeDays = 5;
const AuditIdentity Identity{QStringLiteral("BENCH\\kiosk"), QStringLiteral("BENCH")};
const PaySettings Pay{PaySettings::Method::NextMonthDay, 5};
constexpr double Goal = 1.5;

QString employeeOf(int e)
{
    return QStringLiteral("E%1").arg(e, 4, 10, QLatin1Char('0'));
}
QString cardOf(int e)
{
    return QStringLiteral("K%1").arg(e, 4, 10, QLatin1Char('0'));
}
enum class Station { ClockOut, ClockIn };

// A year of clock-ins before the swipe days, with the clock-outs and
// overtime (for the clock-out kiosk) or some lateness (for the clock-in
// kiosk) of those days; the clock-out kiosk's swipe days have their clock-ins.
bool seed(const QString &connection, Station station)
{
    Database db(connection);
    if (!db.transaction())
        return false;
    for (int e = 0; e < Employees; ++e)
        if (!db.exec(QStringLiteral("INSERT INTO 人事資料 (員工代號, 員工姓名, 卡號, 遲到起算時, 遲到起算分, 加班起算時, "
                                    "加班起算分, 加班費2, 加班費2_1) VALUES (?, ?, ?, '08', '00', '18', '00', '150', '時')"),
                     {employeeOf(e), QStringLiteral("員工%1").arg(e), cardOf(e)}))
            return false;
    QSqlQuery in = db.prepare(
        QStringLiteral("INSERT INTO 上班資料 (流水單號, 上班日期, 上班時間, 員工代號) VALUES (?, ?, '08:00:00', ?)"));
    QSqlQuery out = db.prepare(QStringLiteral(
        "INSERT INTO 下班資料 (流水單號, 下班日期, 下班時間, 員工代號, 狀態) VALUES (?, ?, '19:00:00', ?, '')"));
    QSqlQuery overtime =
        db.prepare(QStringLiteral("INSERT INTO 加班資料 (加班單號, 員工代號, 員工姓名, 加班日期, 發薪日期, 類別, "
                                  "開始時, 開始分, 結束時, 結束分, 加班工時, 加班時間, 彈性加班) "
                                  "VALUES (?, ?, ?, ?, ?, '加班費1', '18', '00', '19', '00', '1', '60', '0')"));
    QSqlQuery lateness = db.prepare(QStringLiteral("INSERT INTO 遲到資料 (遲到單號, 員工代號, 員工姓名, 遲到日期, "
                                                   "發薪日期, 遲到時間) VALUES (?, ?, ?, ?, ?, '5')"));
    const int lastDay = station == Station::ClockOut ? SwipeDays : 0;
    for (int day = -HistoryDays; day < lastDay; ++day) {
        const QString date = dateToRoc(FirstSwipeDay.addDays(day));
        for (int e = 0; e < Employees; ++e) {
            const QString number = numberOf(date, e + 1);
            const QString name = QStringLiteral("員工%1").arg(e);
            if (!db.exec(in, {number, date, employeeOf(e)}))
                return false;
            if (day >= 0)
                continue;
            if (station == Station::ClockIn) {
                if (e % 4 == 0 && !db.exec(lateness, {numberOf(date, e / 4 + 1), employeeOf(e), name, date, date}))
                    return false;
                continue;
            }
            if (!db.exec(out, {number, date, employeeOf(e)}))
                return false;
            if (e % 2 == 0 && !db.exec(overtime, {number, employeeOf(e), name, date, date}))
                return false;
        }
    }
    return db.commit();
}

// The same statements by hand on one open connection.
class BareSwipe
{
public:
    explicit BareSwipe(const QString &file) : m_db(openBareConnection(file)) { }

    // Lookup, clock-out row, matching clock-in, holiday, overtime rows,
    // numbers, inserts.
    bool swipeOut(int e, const QString &date, const QString &time)
    {
        BareStatements &q = m_statements;
        AttendanceEmployee employee;
        if (!lookUp(q, e, OvertimeEmployeeColumns, &employee) || !q.run(QStringLiteral("BEGIN IMMEDIATE"), {}))
            return false;
        const QString code = employee.code, name = employee.name;
        if (!q.run(
                QStringLiteral("SELECT 流水單號 FROM 下班資料 WHERE 下班日期 = ? AND 員工代號 = ? ORDER BY 流水單號"),
                {date, code})
            || q.next())
            return false;
        const QString clockOutNumber =
            bareNextNumber(q, QStringLiteral("下班資料"), QStringLiteral("流水單號"), date);
        if (!q.run(
                QStringLiteral("INSERT INTO 下班資料 (流水單號, 下班日期, 下班時間, 員工代號, 備註, 狀態) VALUES (?, "
                               "?, ?, ?, ?, ?)"),
                {clockOutNumber, date, time, code, QVariant(QMetaType::fromType<QString>()), QStringLiteral("")}))
            return false;
        if (!q.run(QStringLiteral("SELECT 上班日期, 上班時間 FROM 上班資料 WHERE 員工代號 = ? AND (上班日期 < ? OR "
                                  "(上班日期 = ? AND 上班時間 <= ?)) "
                                  "ORDER BY 上班日期 DESC, 上班時間 DESC"),
                   {code, date, date, time})
            || !q.next())
            return false;
        const QString clockInDate = q.value(0).toString();
        const QString clockInTime = q.value(1).toString();
        // No clock-out of the employee closes that day in between.
        if (!q.run(QStringLiteral(
                       "SELECT 流水單號 FROM 下班資料 WHERE 員工代號 = ? AND (下班日期 > ? OR (下班日期 = ? AND "
                       "下班時間 > ?)) AND (下班日期 < ? OR (下班日期 = ? AND 下班時間 <= ?)) AND 流水單號 <> ?"),
                   {code, clockInDate, clockInDate, clockInTime, date, date, time, clockOutNumber})
            || q.next())
            return false;
        if (!q.run(QStringLiteral("SELECT 休假星期 FROM 假日資料 WHERE 休假日期 = ?"), {clockInDate}) || q.next())
            return false;
        if (!q.run(QStringLiteral(
                       "SELECT 加班單號, 彈性加班 FROM 加班資料 WHERE 員工代號 = ? AND 加班日期 = ? ORDER BY 加班單號"),
                   {code, clockInDate})
            || q.next())
            return false;
        // The row's values from the same pure rule the kiosk applies.
        OvertimeInput input;
        input.clockIn = ClockMoment{clockInDate, clockInTime};
        input.clockOut = {date, time};
        input.overtimeStart = employee.overtimeStart;
        input.rate2 = employee.overtimeRate2;
        input.unit2 = employee.overtimeUnit2;
        input.pay = Pay;
        OvertimePlan plan;
        if (!OvertimeSplit(input, OvertimeOptions::forStation(true), &plan) || plan.isEmpty() || plan.flexible)
            return false;
        const QString overtimeNumber =
            bareNextNumber(q, QStringLiteral("加班資料"), QStringLiteral("加班單號"), clockInDate);
        if (!q.run(overtimeInsertStatement(), overtimeRowValues(overtimeNumber, code, name, plan, false, true)))
            return false;
        if (!q.run(QStringLiteral(
                       "INSERT INTO SYSEDIT (PO, ID, COMPUTER, \"USER\", KIND, \"DATE\") VALUES (?, ?, ?, ?, ?, ?)"),
                   {overtimeNumber, Identity.stationUser, Identity.computerName, QStringLiteral("(刷卡自動產生)"),
                    QStringLiteral("加班"), date + QStringLiteral("-19:30:00")}))
            return false;
        q.finish();
        return m_db.commit();
    }

    // Lookup, the day's clock-in, clock-in row, leave, the day's lateness
    // row, numbers, inserts.
    bool swipeIn(int e, const QString &date, const QString &time)
    {
        BareStatements &q = m_statements;
        AttendanceEmployee employee;
        if (!lookUp(q, e, GreetingEmployeeColumns, &employee) || !q.run(QStringLiteral("BEGIN IMMEDIATE"), {}))
            return false;
        const QString code = employee.code, name = employee.name;
        if (!q.run(QStringLiteral("SELECT COUNT(*) FROM 上班資料 WHERE 上班日期 = ? AND 員工代號 = ?"), {date, code})
            || !q.next() || q.value(0).toInt() != 0)
            return false;
        const QString clockInNumber = bareNextNumber(q, QStringLiteral("上班資料"), QStringLiteral("流水單號"), date);
        if (!q.run(QStringLiteral("INSERT INTO 上班資料 (流水單號, 上班日期, 上班時間, 員工代號, 備註, 狀態, 請假) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                   {clockInNumber, date, time, code, QVariant(QMetaType::fromType<QString>()), QStringLiteral(""),
                    QStringLiteral("0")}))
            return false;
        if (!q.run(QStringLiteral("SELECT COUNT(*) FROM 請假資料 WHERE 請假日期 = ? AND 員工代號 = ?"), {date, code})
            || !q.next() || q.value(0).toInt() != 0)
            return false;
        if (!q.run(
                QStringLiteral("SELECT 遲到單號 FROM 遲到資料 WHERE 遲到日期 = ? AND 員工代號 = ? ORDER BY 遲到單號"),
                {date, code})
            || q.next())
            return false;
        const QString latenessNumber = bareNextNumber(q, QStringLiteral("遲到資料"), QStringLiteral("遲到單號"), date);
        if (!q.run(QStringLiteral(
                       "INSERT INTO 遲到資料 (遲到單號, 員工代號, 員工姓名, 遲到日期, 發薪日期, 遲到時間, 備註) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                   {latenessNumber, code, name, date, PayDateRule(date, Pay),
                    QString::number(LatenessRule(*employee.latenessStart, *parseClockTime(time))), nullText()}))
            return false;
        if (!q.run(QStringLiteral(
                       "INSERT INTO SYSEDIT (PO, ID, COMPUTER, \"USER\", KIND, \"DATE\") VALUES (?, ?, ?, ?, ?, ?)"),
                   {latenessNumber, Identity.stationUser, Identity.computerName, QStringLiteral("(刷卡自動產生)"),
                    QStringLiteral("遲到"), date + QStringLiteral("-08:05:00")}))
            return false;
        q.finish();
        return m_db.commit();
    }

private:
    bool lookUp(BareStatements &q, int e, const QStringList &columns, AttendanceEmployee *employee)
    {
        if (!q.run(QStringLiteral("SELECT %1 FROM 人事資料 WHERE (員工代號 = ? OR 員工姓名 = ? OR 卡號 = ?) "
                                  "AND (離職日期 = '' OR 離職日期 IS NULL)")
                       .arg(employeeSelectList(columns)),
                   {cardOf(e), cardOf(e), cardOf(e)})
            || !q.next())
            return false;
        QStringList values;
        for (int i = 0; i < columns.size(); ++i)
            values << q.value(i).toString();
        *employee = AttendanceEmployee::fromRow(values, columns);
        q.finish();
        return true;
    }

    QSqlDatabase m_db;
    BareStatements m_statements{m_db};
};

// The station's swipes on a fresh database, then on a copy by hand, taking
// turns; prints the medians and their ratio. False when a swipe failed.
bool measure(Station station)
{
    TempDatabase temp;
    if (!temp.isValid() || !seed(temp.connectionString(), station)) {
        std::fprintf(stderr, "cannot build the database: %s\n", qPrintable(temp.error()));
        return false;
    }
    {
        Database db(temp.connectionString());
        db.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    const QString bareFile = temp.folder() + QStringLiteral("/bare.db");
    if (!QFile::copy(temp.file(), bareFile)) {
        std::fprintf(stderr, "cannot copy the database\n");
        return false;
    }

    std::vector<double> kiosk, bare;
    {
        BareSwipe bareSwipe(bareFile);
        const QString connection = temp.connectionString();
        // The same swipes in the same order on both copies, taking turns;
        // every one makes its derived row (overtime, or lateness of 1 to 59 minutes).
        for (int day = 0; day < SwipeDays; ++day) {
            const QString date = dateToRoc(FirstSwipeDay.addDays(day));
            for (int e = 0; e < Employees; ++e) {
                const QString minute = QStringLiteral("%1").arg(1 + e % 59, 2, 10, QLatin1Char('0'));
                const QString time = (station == Station::ClockOut ? QStringLiteral("19:") : QStringLiteral("08:"))
                                     + minute + QStringLiteral(":00");
                QElapsedTimer timer;
                timer.start();
                bool ok = false;
                if (station == Station::ClockOut) {
                    ClockOutSwipeResult result;
                    ok = kioskSwipe(connection, cardOf(e), {date, time}, Identity, &result)
                         && result.overtime.regularCreated;
                } else {
                    ClockInSwipeResult result;
                    ok = kioskSwipe(connection, cardOf(e), {date, time}, Identity, &result)
                         && result.lateness.what == LatenessOutcome::Created;
                }
                if (!ok) {
                    std::fprintf(stderr, "kiosk swipe failed\n");
                    return false;
                }
                kiosk.push_back(timer.nsecsElapsed() / 1e6);
                timer.restart();
                if (!(station == Station::ClockOut ? bareSwipe.swipeOut(e, date, time)
                                                   : bareSwipe.swipeIn(e, date, time))) {
                    std::fprintf(stderr, "bare swipe failed\n");
                    return false;
                }
                bare.push_back(timer.nsecsElapsed() / 1e6);
            }
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bare"));
    Database::closeIdleConnections();
    {
        const QStringList mine = attendanceRowsOf(temp.file()), theirs = attendanceRowsOf(bareFile);
        if (mine != theirs) {
            std::fprintf(stderr, "the bare SQL wrote other rows than the kiosk; first difference at %s\n",
                         qPrintable(firstDifference(mine, theirs)));
            return false;
        }
    }
    const double k = median(kiosk);
    const double b = median(bare);
    std::printf("%s over %d swipes, %d days of history (%d clock-ins before), the rows of both alike:\n"
                "  kiosk median %.3f ms, bare SQL in one transaction median %.3f ms, ratio %.2f (goal: at most %.1f): "
                "%s\n",
                station == Station::ClockOut ? "one clock-out swipe (lookup, clock-out row, overtime row and audit row)"
                                             : "one clock-in swipe (lookup, clock-in row, lateness row and audit row)",
                int(kiosk.size()), HistoryDays, HistoryDays * Employees, k, b, k / b, Goal, goalVerdict(k / b <= Goal));
    return k / b <= Goal;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int at = int(args.indexOf(QStringLiteral("--station")));
    const QString station = at >= 0 ? args.value(at + 1) : QString();
    const int days = int(args.indexOf(QStringLiteral("--history-days")));
    if (days >= 0)
        HistoryDays = args.value(days + 1).toInt();
    bool ok = true;
    if (station.isEmpty() || station == QLatin1String("out"))
        ok = measure(Station::ClockOut) && ok;
    if (station.isEmpty() || station == QLatin1String("in"))
        ok = measure(Station::ClockIn) && ok;
    return ok ? 0 : 1;
}
