// Zandrel as a user runs it, on log files of very different sizes and
// contents: what a file costs must not grow with what it holds.
//
// Memory: the built program (bin/Zandrel, copied into a program folder of
// its own with a Feldrin.ini naming the database) imports a 1 MB log and a
// 96 MB log, taking turns, each on a fresh copy of one database. Both logs
// begin with the same lines of 100 employees (check-in, check-out, overtime
// in and out, each stored); the large one goes on with lines of employees
// that do not exist, each with a code of its own, which the import lists. The
// figure is the peak resident memory (VmHWM) of the Zandrel process, read
// once the file is in ok/ and logged; the floor is the same program's peak on
// the 1 MB log. Goal: at most 64 MB more for the 96 MB log.
//
// Refused lines: Zandrel imports a file of N lines whose employees do not
// exist, each code its own, and a file of N lines that are stored (the same
// dates, times and statuses for 100 employees), taking turns, from its start
// until the file is in ok/. Goal: a refused line costs at most what a stored
// line costs. Run on the disk (under $TMPDIR, SQLite's flush as the program
// has it) and in memory (/dev/shm, where a flush costs nothing).
//
// Prints the figures and goals; exits non-zero when a goal is missed, a run
// fails or the rows differ from what the lines ask.
//
//   bench_import_memory [--rounds 2] [--small-mb 1] [--large-mb 96] [--lines 80000]
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTime>
#include <cstdio>

#include "BenchSupport.h"
#include "Database.h"
#include "TestSupport.h"
#include "TextFile.h"
#include "ZandrelRun.h"

namespace {
const int kEmployees = 100;
const QDate kFirstDay(2024, 4, 1);
const QString kFileName = QStringLiteral("20240401.txt");
constexpr double MemoryGoalMb = 64;
constexpr double RefusedGoal = 1.0;
constexpr qint64 Mb = 1024 * 1024;

QString code(int e)
{
    return QStringLiteral("B%1").arg(e, 3, 10, QLatin1Char('0'));
}

// The i-th line of the employees' days: a check-in, a check-out, an overtime
// check-in and an overtime check-out a day each, under `codeOf` the line's
// employee.
QByteArray clockLine(int i, const std::function<QString(int)> &codeOf)
{
    const int slot = i % 4;
    const int e = (i / 4) % kEmployees;
    const int d = i / (4 * kEmployees);
    const QString day = kFirstDay.addDays(d).toString(QStringLiteral("yyyyMMdd"));
    const QTime times[] = {QTime(8, 15 + e % 30, 5), QTime(17, 30, 20), QTime(18, 0, 5),
                           QTime(18, 30, 10).addSecs(60 * ((e * 7 + d) % 330))};
    const char *const statuses[] = {"Check-In", "Check-Out", "Overtime: In", "Overtime: Out"};
    return TextFile::encodeAnsi(QStringLiteral("%1,%2,0000000001,%3,員工,%4\r\n")
                                    .arg(day, times[slot].toString(QStringLiteral("HH:mm:ss")), codeOf(i),
                                         QString::fromLatin1(statuses[slot])));
}

// The stored lines up to `bytes`, then refused lines, each of an employee of
// its own who does not exist, up to `totalBytes`.
bool writeLog(const QString &path, qint64 storedBytes, qint64 totalBytes, int *storedLines)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const auto known = [](int i) { return code((i / 4) % kEmployees); };
    const auto unknown = [](int i) { return QStringLiteral("U%1").arg(i, 8, 10, QLatin1Char('0')); };
    QByteArray block;
    int i = 0;
    for (; file.size() + block.size() < storedBytes; ++i) {
        block += clockLine(i, known);
        // Whole days of every employee, so the stored rows do not depend on
        // where the file ends.
        if (block.size() > 1 * Mb && i % (4 * kEmployees) == 4 * kEmployees - 1) {
            file.write(block);
            block.clear();
        }
    }
    while (i % (4 * kEmployees) != 0)
        block += clockLine(i++, known);
    *storedLines = i;
    for (; file.size() + block.size() < totalBytes; ++i) {
        block += clockLine(i, unknown);
        if (block.size() > 1 * Mb) {
            file.write(block);
            block.clear();
        }
    }
    return file.write(block) == block.size() && file.flush();
}

// The employees and the settings the import reads.
bool seed(TempDatabase &db)
{
    for (int e = 0; e < kEmployees; ++e)
        if (!db.exec(
                QStringLiteral("INSERT INTO 人事資料 (員工代號, 員工姓名, 遲到起算時, 遲到起算分, 加班起算時, "
                               "加班起算分, 加班費2, 加班費2_1) VALUES (?, ?, '08', '30', '18', '00', '250', '時')"),
                {code(e), QStringLiteral("員工%1").arg(e)}))
            return false;
    return db.exec(
               QStringLiteral("INSERT INTO 發薪日期設定 (發薪方式, 發薪日期, 員工薪資表預設) VALUES ('1', '05', '0')"))
           && db.exec(
               QStringLiteral("INSERT INTO 人事差勤預設 (加班超時新增彈性加班, 薪資發放含彈性加班) VALUES ('1', '0')"))
           && db.exec(QStringLiteral("INSERT INTO 系統設定 (設定1, 設定2, 設定3, 設定4, 設定5, 設定6) "
                                     "VALUES ('0', '0', '', '0', '', '0')"))
           && db.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

// Runs `sql` with `values` on the database file, on a connection of its own.
bool execOn(const QString &file, const QString &sql, const QVariantList &values)
{
    bool ok = false;
    {
        QSqlDatabase db = openBareConnection(file, QStringLiteral("settings"));
        QSqlQuery query(db);
        ok = db.isOpen() && query.prepare(sql);
        for (const QVariant &value : values)
            query.addBindValue(value);
        ok = ok && query.exec();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("settings"));
    return ok;
}

qint64 countOn(const QString &file, const QString &table)
{
    qint64 count = -1;
    {
        QSqlDatabase db = openBareConnection(file, QStringLiteral("count"));
        QSqlQuery query(db);
        if (query.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)) && query.next())
            count = query.value(0).toLongLong();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("count"));
    return count;
}

// Zandrel started on a fresh copy of `clean` with the file at `log` waiting in
// a new import folder, until the file is in ok/ and logged.
ZandrelRun importLog(const ZandrelFolder &folder, const QString &clean, const QString &work, const QString &log)
{
    const QString database = work + QStringLiteral("/zandrel.db");
    const QString importFolder = work + QStringLiteral("/clock/");
    QDir(importFolder).removeRecursively();
    if (!copyDatabase(clean, database) || !QDir().mkpath(importFolder) || !QFile::copy(log, importFolder + kFileName)
        || !writeInstallation(folder, database)) {
        std::fprintf(stderr, "cannot prepare the run under %s\n", qPrintable(work));
        return {};
    }
    const ZandrelRun run = zandrelImports(
        folder, importFolder, kFileName,
        [&](const QString &dailyTime) {
            return execOn(database,
                          QStringLiteral("UPDATE 系統設定 SET 設定3 = ?, 設定4 = '0', 設定5 = ?, 設定6 = '0'"),
                          {importFolder, dailyTime});
        },
        1800000);
    return run.peakKb < 0 ? ZandrelRun() : run;
}

struct Inputs {
    QString zandrel;
    QString clean;
};

// The rows a file's stored lines wrote: each line one clock row.
bool rowsAsAsked(const QString &work, qint64 storedLines)
{
    const QString database = work + QStringLiteral("/zandrel.db");
    const qint64 rows = countOn(database, QStringLiteral("上班資料")) + countOn(database, QStringLiteral("下班資料"));
    if (rows == storedLines)
        return true;
    std::fprintf(stderr, "the import wrote %lld clock rows for %lld stored lines\n", rows, storedLines);
    return false;
}

bool measureMemory(const Inputs &inputs, int rounds, qint64 smallMb, qint64 largeMb, double *small, double *large)
{
    const QString base = QDir::tempPath();
    QTemporaryDir work(base + QStringLiteral("/bench_import_memory-XXXXXX"));
    ZandrelFolder folder(base);
    if (!work.isValid() || !folder.make(inputs.zandrel)) {
        std::fprintf(stderr, "cannot make the folders under %s\n", qPrintable(base));
        return false;
    }
    const QString smallLog = work.filePath(QStringLiteral("small.txt"));
    const QString largeLog = work.filePath(QStringLiteral("large.txt"));
    int storedSmall = 0;
    int storedLarge = 0;
    if (!writeLog(smallLog, smallMb * Mb, smallMb * Mb, &storedSmall)
        || !writeLog(largeLog, smallMb * Mb, largeMb * Mb, &storedLarge)) {
        std::fprintf(stderr, "cannot write the logs\n");
        return false;
    }
    std::printf("peak resident memory of Zandrel importing a %lld MB log (%d lines) and a %lld MB log (the same lines, "
                "then lines of employees who do not exist, each its own), %d rounds taking turns (%s):\n",
                smallMb, storedSmall, largeMb, rounds, qPrintable(work.path()));
    std::vector<double> smallPeaks;
    std::vector<double> largePeaks;
    for (int round = 0; round < rounds; ++round) {
        for (const bool isLarge : {round % 2 != 0, round % 2 == 0}) {
            const ZandrelRun run = importLog(folder, inputs.clean, work.path(), isLarge ? largeLog : smallLog);
            if (run.seconds < 0 || !rowsAsAsked(work.path(), storedSmall))
                return false;
            (isLarge ? largePeaks : smallPeaks).push_back(run.peakKb / 1024.0);
            std::printf("  round %d, the %lld MB log: peak %.1f MB, %.1f s\n", round + 1, isLarge ? largeMb : smallMb,
                        run.peakKb / 1024.0, run.seconds);
            std::fflush(stdout);
        }
    }
    *small = median(smallPeaks);
    *large = median(largePeaks);
    return true;
}

struct Place {
    const char *name;
    QString base;
    std::vector<double> refused, stored;
};

bool measureRefused(Place &place, const Inputs &inputs, int rounds, int lines)
{
    QTemporaryDir work(place.base + QStringLiteral("/bench_import_memory-XXXXXX"));
    ZandrelFolder folder(place.base);
    if (!work.isValid() || !folder.make(inputs.zandrel)) {
        std::fprintf(stderr, "cannot make the folders under %s\n", qPrintable(place.base));
        return false;
    }
    const QString storedLog = work.filePath(QStringLiteral("stored.txt"));
    const QString refusedLog = work.filePath(QStringLiteral("refused.txt"));
    {
        QFile stored(storedLog);
        QFile refused(refusedLog);
        if (!stored.open(QIODevice::WriteOnly) || !refused.open(QIODevice::WriteOnly))
            return false;
        const auto known = [](int i) { return code((i / 4) % kEmployees); };
        const auto unknown = [](int i) { return QStringLiteral("U%1").arg(i, 8, 10, QLatin1Char('0')); };
        for (int i = 0; i < lines; ++i) {
            stored.write(clockLine(i, known));
            refused.write(clockLine(i, unknown));
        }
    }
    std::printf("%s (%s):\n", place.name, qPrintable(work.path()));
    for (int round = 0; round < rounds; ++round) {
        for (const bool isRefused : {round % 2 == 0, round % 2 != 0}) {
            const ZandrelRun run = importLog(folder, inputs.clean, work.path(), isRefused ? refusedLog : storedLog);
            if (run.seconds < 0 || !rowsAsAsked(work.path(), isRefused ? 0 : lines))
                return false;
            (isRefused ? place.refused : place.stored).push_back(run.seconds);
        }
        std::printf("  round %d: %d refused lines %.2f s, %d stored lines %.2f s\n", round + 1, lines,
                    place.refused.back(), lines, place.stored.back());
        std::fflush(stdout);
    }
    return true;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rounds = std::max(1, argument(args, QStringLiteral("--rounds"), 2));
    const qint64 smallMb = std::max(1, argument(args, QStringLiteral("--small-mb"), 1));
    const qint64 largeMb = std::max<qint64>(smallMb, argument(args, QStringLiteral("--large-mb"), 96));
    const int lines = std::max(400, argument(args, QStringLiteral("--lines"), 80000));
    Inputs inputs;
    inputs.zandrel = builtZandrel();
    if (inputs.zandrel.isEmpty())
        return 1;
    TempDatabase temp;
    if (!temp.isValid() || !seed(temp)) {
        std::fprintf(stderr, "cannot build the database: %s\n", qPrintable(temp.error()));
        return 1;
    }
    Database::closeIdleConnections();
    inputs.clean = temp.file();

    double small = 0;
    double large = 0;
    if (!measureMemory(inputs, rounds, smallMb, largeMb, &small, &large))
        return 1;
    Place disk{"on the disk, SQLite's flush as the program has it", QDir::tempPath(), {}, {}};
    Place memory{"in memory, where a flush costs nothing", QStringLiteral("/dev/shm"), {}, {}};
    std::printf("Zandrel importing %d lines of employees who do not exist, each code its own, and %d stored lines, "
                "from its start to the file in ok/, %d rounds taking turns\n",
                lines, lines, rounds);
    if (!QFileInfo(memory.base).isDir()) {
        std::fprintf(stderr, "no /dev/shm for the run in memory\n");
        return 1;
    }
    if (!measureRefused(disk, inputs, rounds, lines) || !measureRefused(memory, inputs, rounds, lines))
        return 1;

    bool met = large - small <= MemoryGoalMb;
    std::printf("peak resident memory: medians %.1f MB for the %lld MB log, %.1f MB for the %lld MB log: %.1f MB more "
                "(goal: at most %.0f MB more)\n",
                small, smallMb, large, largeMb, large - small, MemoryGoalMb);
    for (const Place *place : {&disk, &memory}) {
        const double refused = median(place->refused), stored = median(place->stored);
        met = met && refused / stored <= RefusedGoal;
        std::printf("%s: medians %.2f s refused (%.1f us a line), %.2f s stored (%.1f us a line): ratio %.2f (goal: at "
                    "most %.1f)\n",
                    place->name, refused, refused / lines * 1e6, stored, stored / lines * 1e6, refused / stored,
                    RefusedGoal);
    }
    std::printf("%s\n", goalVerdict(met));
    return met ? 0 : 1;
}
