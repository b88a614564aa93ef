// Several card-swipe kiosks of one kind swiping against one SQLite file at
// once. Each worker process runs the kiosk's own swipe path (employee lookup
// by card, then the swipe's transaction) and logs every outcome; the parent
// then checks the database against the logs: no recorded swipe lost, no
// number written twice or skipped, one clock row per employee and day (a
// clock-out swipe earlier than the day's stored one is a row of its own), the
// derived rows (overtime or lateness) with one audit row each, and every
// refused swipe reported.
//
//   stress_kiosk_swipes --station out|in [--processes 4] [--swipes 1000] [--busy-timeout ms]
// out: clock-out kiosks, every swipe past the overtime start (a later swipe
// of the day moves its row's time, an earlier one is a row of its own). in: clock-in kiosks, swipes on both
// sides of the lateness start (a later swipe of the day is a repeat that
// writes nothing). A short busy time-out makes kiosks give up on the lock,
// to show that each refusal is reported and leaves nothing behind. Exit code
// 0 when every check holds. Not timed.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QSqlQuery>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

#include "BenchSupport.h"
#include "Connection.h"
#include "Database.h"
#include "KioskSwipePath.h"
#include "TestSupport.h"

namespace {
const int Employees = 200;
const int Dates = 10;
const AuditIdentity Identity{QStringLiteral("STRESS\\kiosk"), QStringLiteral("STRESS")};

enum class Station { ClockOut, ClockIn };

// The clock table each kind of kiosk writes.
struct ClockTable {
    QString table, date, time;
};

ClockTable clockTable(Station station)
{
    if (station == Station::ClockIn)
        return {QStringLiteral("上班資料"), QStringLiteral("上班日期"), QStringLiteral("上班時間")};
    return {QStringLiteral("下班資料"), QStringLiteral("下班日期"), QStringLiteral("下班時間")};
}

QString dateOf(int d)
{
    return QStringLiteral("11503%1").arg(d + 10, 2, 10, QLatin1Char('0'));
}
QString employeeOf(int e)
{
    return QStringLiteral("E%1").arg(e, 4, 10, QLatin1Char('0'));
}
QString cardOf(int e)
{
    return QStringLiteral("K%1").arg(e, 4, 10, QLatin1Char('0'));
}

// The k-th swipe of a date out of `perDate` at kiosk `w`: clock-outs from
// 18:01 to about 23:00 (always overtime, the start being 18:00), clock-ins
// from 07:30 to about 09:30 (the lateness start being 08:00).
QString timeOf(Station station, int w, int k, int perDate)
{
    const int minutes =
        station == Station::ClockOut ? 18 * 60 + 1 + k * 300 / perDate + w : 7 * 60 + 30 + k * 120 / perDate + w;
    return QStringLiteral("%1:%2:%3")
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'))
        .arg(w * 10 + 5, 2, 10, QLatin1Char('0'));
}

// One swipe and its log line: "OK <where> <clock row number>",
// "REPEAT <where>" (clock-in: the day had its row) or "REFUSED <where> <message>".
QString swipeLine(Station station, const QString &connection, int e, const QString &date, const QString &time)
{
    const QString where = employeeOf(e) + QLatin1Char(' ') + date + QLatin1Char(' ') + time;
    RuleStatus status;
    QString number;
    bool repeat = false;
    if (station == Station::ClockOut) {
        ClockOutSwipeResult result;
        status = kioskSwipe(connection, cardOf(e), {date, time}, Identity, &result);
        number = result.clockOutNumber;
    } else {
        ClockInSwipeResult result;
        status = kioskSwipe(connection, cardOf(e), {date, time}, Identity, &result);
        number = result.clockInNumber;
        repeat = result.repeat;
    }
    if (!status)
        return QStringLiteral("REFUSED ") + where + QLatin1Char(' ')
               + (status.message.isEmpty() ? QStringLiteral("(no message)") : status.message);
    if (repeat)
        return QStringLiteral("REPEAT ") + where;
    return QStringLiteral("OK ") + where + QLatin1Char(' ') + number;
}

// Worker `w`: per date, `perDate` employees from its own offset, half a
// stretch on from the worker before, so most employees are swiped by two
// kiosks on each date.
int runWorker(Station station, const QString &connection, int w, int swipes, const QString &logPath)
{
    QFile log(logPath);
    if (!log.open(QIODevice::WriteOnly | QIODevice::Text))
        return 2;
    QTextStream out(&log);
    const int perDate = swipes / Dates;
    const int offset = w * perDate / 2;
    for (int s = 0; s < swipes; ++s) {
        const int d = (s / perDate) % Dates;
        const int k = s % perDate;
        const int e = (offset + k) % Employees;
        out << swipeLine(station, connection, e, dateOf(d), timeOf(station, w, k, perDate)) << '\n';
    }
    return 0;
}

bool seed(Station station, TempDatabase &temp)
{
    Database db(temp.connectionString());
    if (!db.transaction())
        return false;
    for (int e = 0; e < Employees; ++e) {
        if (!db.exec(
                QStringLiteral("INSERT INTO 人事資料 (員工代號, 員工姓名, 卡號, 遲到起算時, 遲到起算分, 加班起算時, "
                               "加班起算分, 加班費2, 加班費2_1) VALUES (?, ?, ?, '08', '00', '18', '00', '150', '時')"),
                {employeeOf(e), QStringLiteral("員工%1").arg(e), cardOf(e)}))
            return false;
        // Clock-outs derive their overtime from the day's clock-in.
        for (int d = 0; station == Station::ClockOut && d < Dates; ++d)
            if (!db.exec(
                    QStringLiteral(
                        "INSERT INTO 上班資料 (流水單號, 上班日期, 上班時間, 員工代號) VALUES (?, ?, '08:00:00', ?)"),
                    {dateOf(d) + QStringLiteral("%1").arg(e + 1, 3, 10, QLatin1Char('0')), dateOf(d), employeeOf(e)}))
                return false;
    }
    return db.commit();
}

// Numbers of each date run 001, 002, ... without a gap or a repeat.
int numberingFaults(TempDatabase &temp, const QString &table, const QString &column, QStringList *faults)
{
    int bad = 0;
    QHash<QString, QList<int>> byDate;
    for (const QStringList &row : temp.rows(QStringLiteral("SELECT %1 FROM %2").arg(column, table)))
        byDate[row.at(0).left(7)] << row.at(0).mid(7).toInt();
    for (auto it = byDate.begin(); it != byDate.end(); ++it) {
        QList<int> counters = it.value();
        std::sort(counters.begin(), counters.end());
        for (int i = 0; i < counters.size(); ++i)
            if (counters.at(i) != i + 1) {
                ++bad;
                *faults << QStringLiteral("%1 %2: counter %3 where %4 belongs")
                               .arg(table, it.key())
                               .arg(counters.at(i))
                               .arg(i + 1);
                break;
            }
    }
    return bad;
}

// What the kiosks said, swipe by swipe; a day is "employee date".
struct Logs {
    int recorded = 0, repeats = 0, refused = 0, silent = 0;
    QHash<QString, QSet<QString>> okTimes;   // times of recorded swipes
    QHash<QString, QSet<QString>> okNumbers; // clock row numbers reported
    QSet<QString> repeatDays;
    QStringList refusals; // a few, to show
};

Logs readLogs(const QString &folder, int processes, int swipes)
{
    Logs logs;
    for (int w = 0; w < processes; ++w) {
        QFile log(folder + QStringLiteral("/worker%1.log").arg(w));
        if (!log.open(QIODevice::ReadOnly | QIODevice::Text)) {
            logs.silent += swipes;
            continue;
        }
        const QStringList lines = QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString &line : lines) {
            const QStringList f = line.split(QLatin1Char(' '));
            const QString day = f.value(1) + QLatin1Char(' ') + f.value(2);
            if (f.value(0) == QLatin1String("OK") && f.size() == 5) {
                ++logs.recorded;
                logs.okTimes[day] << f.at(3);
                logs.okNumbers[day] << f.at(4);
            } else if (f.value(0) == QLatin1String("REPEAT") && f.size() == 4) {
                ++logs.repeats;
                logs.repeatDays << day;
            } else if (f.value(0) == QLatin1String("REFUSED") && f.size() > 4) {
                ++logs.refused;
                if (logs.refusals.size() < 5)
                    logs.refusals << line;
            }
        }
        logs.silent += swipes - int(lines.size());
    }
    return logs;
}

// Each recorded day has its clock rows at recorded times, the latest swipe's
// among them, under the numbers the kiosks reported; a clock-in day has one
// row; a repeat found its day's row.
bool checkClockRows(TempDatabase &temp, Station station, const Logs &logs)
{
    const ClockTable clock = clockTable(station);
    int lost = 0, strayRows = 0, doubleDays = 0, wrongNumber = 0, repeatsWithoutRow = 0;
    QHash<QString, int> rowsPerDay;
    QHash<QString, QSet<QString>> dayTimes, dayNumbers;
    for (const QStringList &row : temp.rows(
             QStringLiteral("SELECT 員工代號, %1, %2, 流水單號 FROM %3").arg(clock.date, clock.time, clock.table))) {
        const QString day = row.at(0) + QLatin1Char(' ') + row.at(1);
        if (++rowsPerDay[day] > 1 && station == Station::ClockIn)
            ++doubleDays;
        if (!logs.okTimes.value(day).contains(row.at(2)))
            ++strayRows;
        dayTimes[day] << row.at(2);
        dayNumbers[day] << row.at(3);
    }
    for (auto it = dayNumbers.cbegin(); it != dayNumbers.cend(); ++it)
        if (logs.okNumbers.value(it.key()) != it.value())
            ++wrongNumber;
    for (auto it = logs.okTimes.cbegin(); it != logs.okTimes.cend(); ++it)
        if (!dayTimes.value(it.key()).contains(*std::max_element(it.value().cbegin(), it.value().cend())))
            ++lost;
    for (const QString &day : logs.repeatDays)
        if (!rowsPerDay.contains(day))
            ++repeatsWithoutRow;
    std::printf("  %s days recorded %lld, rows %lld: lost %d, stray %d, doubled days %d, numbers not as reported %d, "
                "repeats without a row %d\n",
                qPrintable(clock.table), qlonglong(logs.okTimes.size()), qlonglong(rowsPerDay.size()), lost, strayRows,
                doubleDays, wrongNumber, repeatsWithoutRow);
    return lost == 0 && strayRows == 0 && doubleDays == 0 && wrongNumber == 0 && repeatsWithoutRow == 0;
}

// One regular overtime row per employee and day (every swipe is past 18:00
// on a workday), at most one flexible row, one audit row each.
bool checkOvertime(TempDatabase &temp, const Logs &logs)
{
    const QString regularRows = temp.value(QStringLiteral("SELECT COUNT(*) FROM 加班資料 WHERE 彈性加班 = '0'"));
    const QString flexibleRows = temp.value(QStringLiteral("SELECT COUNT(*) FROM 加班資料 WHERE 彈性加班 = '1'"));
    const QString doubledOvertime = temp.value(QStringLiteral(
        "SELECT COUNT(*) FROM (SELECT 1 FROM 加班資料 GROUP BY 員工代號, 加班日期, 彈性加班 HAVING COUNT(*) > 1)"));
    const QString overtimeDays = temp.value(
        QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT 員工代號, 加班日期 FROM 加班資料 WHERE 彈性加班 = '0')"));
    const QString audits = temp.value(QStringLiteral("SELECT COUNT(*) FROM SYSEDIT"));
    const QString auditedRows = temp.value(QStringLiteral(
        "SELECT COUNT(*) FROM 加班資料 o WHERE (SELECT COUNT(*) FROM SYSEDIT s WHERE s.PO = o.加班單號) = 1"));
    const int overtimeRows = regularRows.toInt() + flexibleRows.toInt();
    std::printf("  overtime rows %d (regular %s over %s days, flexible %s), doubled %s, audit rows %s, rows with "
                "exactly one audit row %s\n",
                overtimeRows, qPrintable(regularRows), qPrintable(overtimeDays), qPrintable(flexibleRows),
                qPrintable(doubledOvertime), qPrintable(audits), qPrintable(auditedRows));
    return regularRows == overtimeDays && overtimeDays.toInt() == int(logs.okTimes.size())
           && doubledOvertime == QLatin1String("0") && audits.toInt() == overtimeRows
           && auditedRows.toInt() == overtimeRows;
}

// Exactly the recorded first swipes past 08:00's minute have a lateness row
// of their minutes, each with one audit row.
bool checkLateness(TempDatabase &temp, const Logs &logs)
{
    QSet<QString> expected; // "employee date minutes"
    for (auto it = logs.okTimes.cbegin(); it != logs.okTimes.cend(); ++it) {
        const QString time = *it.value().cbegin();
        const int minutes = time.left(2).toInt() * 60 + time.mid(3, 2).toInt() - 8 * 60;
        if (minutes > 0)
            expected << it.key() + QLatin1Char(' ') + QString::number(minutes);
    }
    QSet<QString> written;
    int doubled = 0;
    for (const QStringList &row : temp.rows(QStringLiteral("SELECT 員工代號, 遲到日期, 遲到時間 FROM 遲到資料"))) {
        const QString day = row.join(QLatin1Char(' '));
        if (written.contains(day))
            ++doubled;
        written << day;
    }
    const QString audits = temp.value(QStringLiteral("SELECT COUNT(*) FROM SYSEDIT"));
    const QString auditedRows = temp.value(
        QStringLiteral("SELECT COUNT(*) FROM 遲到資料 l WHERE (SELECT COUNT(*) FROM SYSEDIT s WHERE s.PO = l.遲到單號 "
                       "AND s.KIND = '遲到') = 1"));
    const int rows = temp.count(QStringLiteral("遲到資料"));
    std::printf("  lateness rows %d for %lld late first swipes: missing %lld, unexpected %lld, doubled %d, audit rows "
                "%s, rows with exactly one audit row %s\n",
                rows, qlonglong(expected.size()), qlonglong((expected - written).size()),
                qlonglong((written - expected).size()), doubled, qPrintable(audits), qPrintable(auditedRows));
    return written == expected && doubled == 0 && audits.toInt() == rows && auditedRows.toInt() == rows;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString stationName = textArgument(args, QStringLiteral("--station"));
    if (stationName != QLatin1String("in") && stationName != QLatin1String("out")) {
        std::fprintf(stderr, "usage: stress_kiosk_swipes --station out|in [--processes N] [--swipes N] "
                             "[--busy-timeout MS]\n");
        return 2;
    }
    const Station station = stationName == QLatin1String("in") ? Station::ClockIn : Station::ClockOut;
    const int processes = qMax(1, argument(args, QStringLiteral("--processes"), 4));
    const int swipes = qMax(Dates, argument(args, QStringLiteral("--swipes"), 1000)) / Dates * Dates;
    const int busyTimeout = argument(args, QStringLiteral("--busy-timeout"), 0);
    if (busyTimeout > 0)
        Database::setBusyTimeout(busyTimeout);
    if (args.contains(QStringLiteral("--worker")))
        return runWorker(station, SqliteConnectionString(textArgument(args, QStringLiteral("--db"))),
                         argument(args, QStringLiteral("--worker"), 0), swipes,
                         textArgument(args, QStringLiteral("--log")));

    TempDatabase temp;
    if (!temp.isValid() || !seed(station, temp)) {
        std::fprintf(stderr, "cannot build the database: %s\n", qPrintable(temp.error()));
        return 1;
    }

    QList<QProcess *> workers;
    for (int w = 0; w < processes; ++w) {
        auto *worker = new QProcess(&app);
        worker->setProcessChannelMode(QProcess::ForwardedChannels);
        worker->start(app.applicationFilePath(),
                      {QStringLiteral("--station"), stationName, QStringLiteral("--worker"), QString::number(w),
                       QStringLiteral("--processes"), QString::number(processes), QStringLiteral("--swipes"),
                       QString::number(swipes), QStringLiteral("--busy-timeout"), QString::number(busyTimeout),
                       QStringLiteral("--db"), temp.file(), QStringLiteral("--log"),
                       temp.folder() + QStringLiteral("/worker%1.log").arg(w)});
        workers << worker;
    }
    bool workersOk = true;
    for (QProcess *worker : workers) {
        worker->waitForFinished(-1);
        workersOk = workersOk && worker->exitStatus() == QProcess::NormalExit && worker->exitCode() == 0;
    }

    const Logs logs = readLogs(temp.folder(), processes, swipes);
    std::printf("%d %s kiosks x %d swipes against one SQLite file\n", processes,
                station == Station::ClockIn ? "clock-in" : "clock-out", swipes);
    std::printf("  recorded %d, repeats %d, refused and reported %d, unreported %d\n", logs.recorded, logs.repeats,
                logs.refused, logs.silent);
    for (const QString &line : logs.refusals)
        std::printf("    e.g. %s\n", qPrintable(line));

    bool ok = workersOk && logs.silent == 0 && logs.recorded + logs.repeats + logs.refused == processes * swipes;
    ok = checkClockRows(temp, station, logs) && ok;
    ok = (station == Station::ClockIn ? checkLateness(temp, logs) : checkOvertime(temp, logs)) && ok;
    QStringList faults;
    const ClockTable clock = clockTable(station);
    const int numbering =
        numberingFaults(temp, clock.table, QStringLiteral("流水單號"), &faults)
        + (station == Station::ClockIn
               ? numberingFaults(temp, QStringLiteral("遲到資料"), QStringLiteral("遲到單號"), &faults)
               : numberingFaults(temp, QStringLiteral("加班資料"), QStringLiteral("加班單號"), &faults));
    std::printf("  numbering faults (gap or repeat) %d\n", numbering);
    for (const QString &fault : faults)
        std::printf("    %s\n", qPrintable(fault));
    ok = ok && numbering == 0;
    std::printf("%s\n", ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}
