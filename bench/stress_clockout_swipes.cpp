// Several clock-out kiosks swiping against one SQLite file at once. Each
// worker process runs the kiosk's own swipe path (employee lookup by card,
// then the swipe's transaction) and logs every outcome; the parent then
// checks the database against the logs: no recorded swipe lost, no number
// written twice or skipped, one clock-out row per employee and day, one
// audit row per created overtime row, and every refused swipe reported.
//
//   stress_clockout_swipes [--processes 4] [--swipes 1000] [--busy-timeout ms]
// A short busy time-out makes kiosks give up on the lock, to show that each
// refusal is reported and leaves nothing behind. Exit code 0 when every
// check holds. Not timed.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QSqlQuery>
#include <QTextStream>

#include <cstdio>

#include "Connection.h"
#include "Database.h"
#include "KioskSwipePath.h"
#include "TestSupport.h"

namespace {
const int Employees = 200;
const int Dates = 10;
const AuditIdentity Identity{QStringLiteral("STRESS\\kiosk"), QStringLiteral("STRESS")};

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

int argument(const QStringList &args, const QString &name, int fallback)
{
    const int at = int(args.indexOf(name));
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1).toInt() : fallback;
}

QString textArgument(const QStringList &args, const QString &name)
{
    const int at = int(args.indexOf(name));
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1) : QString();
}

// Worker `w`: per date, `perDate` employees from its own
// offset, half a stretch on from the worker before, so most employees are
// swiped by two kiosks on each date.
int runWorker(const QString &connection, int w, int swipes, const QString &logPath)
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
        const int minutes = 18 * 60 + 1 + k * 300 / perDate + w; // 18:01 to about 23:00: always overtime
        const QString time = QStringLiteral("%1:%2:%3")
                                 .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                                 .arg(minutes % 60, 2, 10, QLatin1Char('0'))
                                 .arg(w * 10 + 5, 2, 10, QLatin1Char('0'));
        const QString where = employeeOf(e) + QLatin1Char(' ') + dateOf(d) + QLatin1Char(' ') + time;

        ClockOutSwipeResult result;
        const RuleStatus status = kioskSwipe(connection, cardOf(e), {dateOf(d), time}, Identity, &result);
        if (status)
            out << "OK " << where << ' ' << result.clockOutNumber << '\n';
        else
            out << "REFUSED " << where << ' '
                << (status.message.isEmpty() ? QStringLiteral("(no message)") : status.message) << '\n';
    }
    return 0;
}

bool seed(TempDatabase &temp)
{
    Database db(temp.connectionString());
    if (!db.transaction())
        return false;
    for (int e = 0; e < Employees; ++e) {
        if (!db.exec(QStringLiteral(
                         "INSERT INTO 人事資料 (員工代號, 員工姓名, 卡號, 加班起算時, 加班起算分, 加班費2, 加班費2_1) "
                         "VALUES (?, ?, ?, '18', '00', '150', '時')"),
                     {employeeOf(e), QStringLiteral("員工%1").arg(e), cardOf(e)}))
            return false;
        for (int d = 0; d < Dates; ++d)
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
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int processes = qMax(1, argument(args, QStringLiteral("--processes"), 4));
    const int swipes = qMax(Dates, argument(args, QStringLiteral("--swipes"), 1000)) / Dates * Dates;
    const int busyTimeout = argument(args, QStringLiteral("--busy-timeout"), 0);
    if (busyTimeout > 0)
        Database::setBusyTimeout(busyTimeout);
    if (args.contains(QStringLiteral("--worker")))
        return runWorker(SqliteConnectionString(textArgument(args, QStringLiteral("--db"))),
                         argument(args, QStringLiteral("--worker"), 0), swipes,
                         textArgument(args, QStringLiteral("--log")));

    TempDatabase temp;
    if (!temp.isValid() || !seed(temp)) {
        std::fprintf(stderr, "cannot build the database: %s\n", qPrintable(temp.error()));
        return 1;
    }

    QList<QProcess *> workers;
    for (int w = 0; w < processes; ++w) {
        auto *worker = new QProcess(&app);
        worker->setProcessChannelMode(QProcess::ForwardedChannels);
        worker->start(app.applicationFilePath(),
                      {QStringLiteral("--worker"), QString::number(w), QStringLiteral("--processes"),
                       QString::number(processes), QStringLiteral("--swipes"), QString::number(swipes),
                       QStringLiteral("--busy-timeout"), QString::number(busyTimeout), QStringLiteral("--db"),
                       temp.file(), QStringLiteral("--log"), temp.folder() + QStringLiteral("/worker%1.log").arg(w)});
        workers << worker;
    }
    bool workersOk = true;
    for (QProcess *worker : workers) {
        worker->waitForFinished(-1);
        workersOk = workersOk && worker->exitStatus() == QProcess::NormalExit && worker->exitCode() == 0;
    }

    // What the kiosks said, swipe by swipe.
    int recorded = 0, refused = 0, silent = 0;
    QHash<QString, QSet<QString>> okTimes;   // "employee date" -> times of recorded swipes
    QHash<QString, QSet<QString>> okNumbers; // "employee date" -> clock-out numbers reported
    QStringList refusals;
    for (int w = 0; w < processes; ++w) {
        QFile log(temp.folder() + QStringLiteral("/worker%1.log").arg(w));
        if (!log.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        const QStringList lines = QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString &line : lines) {
            const QStringList f = line.split(QLatin1Char(' '));
            const QString day = f.value(1) + QLatin1Char(' ') + f.value(2);
            if (f.value(0) == QLatin1String("OK") && f.size() == 5) {
                ++recorded;
                okTimes[day] << f.at(3);
                okNumbers[day] << f.at(4);
            } else if (f.value(0) == QLatin1String("REFUSED") && f.size() > 4) {
                ++refused;
                if (refusals.size() < 5)
                    refusals << line;
            }
        }
        silent += swipes - int(lines.size());
    }

    QStringList faults;
    // Each recorded day has exactly its one row, at a recorded time, under the number the kiosks reported.
    int lost = 0, strayRows = 0, doubleDays = 0, wrongNumber = 0;
    QHash<QString, int> rowsPerDay;
    for (const QStringList &row :
         temp.rows(QStringLiteral("SELECT 員工代號, 下班日期, 下班時間, 流水單號 FROM 下班資料"))) {
        const QString day = row.at(0) + QLatin1Char(' ') + row.at(1);
        if (++rowsPerDay[day] > 1)
            ++doubleDays;
        if (!okTimes.contains(day) || !okTimes.value(day).contains(row.at(2)))
            ++strayRows;
        if (okNumbers.value(day) != QSet<QString>{row.at(3)})
            ++wrongNumber;
    }
    for (auto it = okTimes.cbegin(); it != okTimes.cend(); ++it)
        if (!rowsPerDay.contains(it.key()))
            ++lost;
    const int numbering = numberingFaults(temp, QStringLiteral("下班資料"), QStringLiteral("流水單號"), &faults)
                          + numberingFaults(temp, QStringLiteral("加班資料"), QStringLiteral("加班單號"), &faults);

    // Overtime: one regular row per employee and day (every swipe here is
    // past 18:00 on a workday), at most one flexible row, one audit row each.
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

    std::printf("%d processes x %d swipes against one SQLite file\n", processes, swipes);
    std::printf("  recorded %d, refused and reported %d, unreported %d\n", recorded, refused, silent);
    for (const QString &line : refusals)
        std::printf("    e.g. %s\n", qPrintable(line));
    std::printf(
        "  clock-out days recorded %lld, rows %lld: lost %d, stray %d, doubled days %d, numbers not as reported %d\n",
        qlonglong(okTimes.size()), qlonglong(rowsPerDay.size()), lost, strayRows, doubleDays, wrongNumber);
    std::printf("  overtime rows %d (regular %s over %s days, flexible %s), doubled %s, audit rows %s, rows with "
                "exactly one audit row %s\n",
                overtimeRows, qPrintable(regularRows), qPrintable(overtimeDays), qPrintable(flexibleRows),
                qPrintable(doubledOvertime), qPrintable(audits), qPrintable(auditedRows));
    std::printf("  numbering faults (gap or repeat) %d\n", numbering);
    for (const QString &fault : faults)
        std::printf("    %s\n", qPrintable(fault));

    const bool ok = workersOk && silent == 0 && recorded + refused == processes * swipes && lost == 0 && strayRows == 0
                    && doubleDays == 0 && wrongNumber == 0 && numbering == 0 && regularRows == overtimeDays
                    && overtimeDays.toInt() == int(okTimes.size()) && doubledOvertime == QLatin1String("0")
                    && audits.toInt() == overtimeRows && auditedRows.toInt() == overtimeRows;
    std::printf("%s\n", ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}
