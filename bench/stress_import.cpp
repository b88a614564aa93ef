// Several import programs on one import folder and one SQLite file, all
// started at the same moment, as two workstations whose schedules name the
// same minute. Each worker process runs the import program's own run once
// and logs what it listed; the parent then checks that one of them imported
// the file and the others found the folder claimed (or the file gone), that
// every punch is stored once (the file repeats some of its lines, as a time
// clock may), that the rows are those a single import writes, and that the
// file is in ok/ and logged once.
//
//   stress_import [--processes 2] [--lines 6000]
// Exit code 0 when every check holds. Not timed.
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTime>

#include <cstdio>

#include "BenchSupport.h"
#include "Connection.h"
#include "Database.h"
#include "ImportRun.h"
#include "RocDate.h"
#include "TestSupport.h"
#include "SafeFile.h"
#include "TextFile.h"

namespace {
const int Employees = 100;
const QDate FirstDay(2026, 3, 2);
const QString FileName = QStringLiteral("20260302.txt");

QString codeOf(int e)
{
    return QStringLiteral("S%1").arg(e, 3, 10, QLatin1Char('0'));
}

// Each employee's day: a check-in, an overtime check-in, a check-out and an
// overtime check-out; every twentieth line is written twice.
QStringList clockLines(int count)
{
    QStringList lines;
    for (int i = 0; lines.size() < count; ++i) {
        const int slot = i % 4;
        const int e = (i / 4) % Employees;
        const QDate day = FirstDay.addDays(i / (4 * Employees));
        const QTime times[] = {QTime(8, 10 + e % 40, 5), QTime(13, 0, 5), QTime(17, 30, 20),
                               QTime(18, 5).addSecs(60 * ((e * 7 + i / (4 * Employees)) % 300))};
        const char *const statuses[] = {"Check-In", "Overtime: In", "Check-Out", "Overtime: Out"};
        lines << QStringLiteral("%1,%2,00000%3,%4,員工%5,%6")
                     .arg(day.toString(QStringLiteral("yyyyMMdd")), times[slot].toString(QStringLiteral("HH:mm:ss")))
                     .arg(e, 5, 10, QLatin1Char('0'))
                     .arg(codeOf(e))
                     .arg(e)
                     .arg(QLatin1String(statuses[slot]));
        if (i % 20 == 19 && lines.size() < count)
            lines << lines.last();
    }
    return lines;
}

bool seed(TempDatabase &temp)
{
    Database db(temp.connectionString());
    if (!db.transaction())
        return false;
    for (int e = 0; e < Employees; ++e)
        if (!db.exec(
                QStringLiteral("INSERT INTO 人事資料 (員工代號, 員工姓名, 遲到起算時, 遲到起算分, 加班起算時, "
                               "加班起算分, 加班費2, 加班費2_1) VALUES (?, ?, '08', '30', '18', '00', '150', '時')"),
                {codeOf(e), QStringLiteral("員工%1").arg(e)}))
            return false;
    return db.commit();
}

ImportContext contextFor(const QString &connectionString, const QString &folder)
{
    ImportContext context;
    context.connectionString = connectionString;
    context.folder = folder;
    context.settings = {{PaySettings::Method::NextMonthDay, 5}, true};
    context.identity = {QStringLiteral("STRESS\\import"), QStringLiteral("STRESS")};
    return context;
}

// Worker: waits for the common start, runs once, logs each entry it listed.
int runWorker(const QString &connection, const QString &folder, qint64 startAt, const QString &logPath)
{
    QFile log(logPath);
    if (!log.open(QIODevice::WriteOnly | QIODevice::Text))
        return 2;
    QTextStream out(&log);
    QThread::msleep(qMax<qint64>(0, startAt - QDateTime::currentMSecsSinceEpoch()));
    ImportRun run(contextFor(connection, folder));
    run.onEntry = [&](ImportRun::EntryKind, const QString &text) { out << text << '\n'; };
    return run.run() == ImportRun::Result::Failed ? 1 : 0;
}

// Every row the import writes, table by table, the audit rows without their
// time of writing.
QStringList storedRows(TempDatabase &temp)
{
    const QList<QPair<QString, QString>> tables{
        {QStringLiteral("上班資料"), QStringLiteral("*")},
        {QStringLiteral("遲到資料"), QStringLiteral("*")},
        {QStringLiteral("下班資料"), QStringLiteral("*")},
        {QStringLiteral("加班資料"), QStringLiteral("*")},
        {QStringLiteral("SYSEDIT"), QStringLiteral("PO, ID, COMPUTER, \"USER\", KIND")}};
    QStringList rows;
    for (const auto &[table, columns] : tables)
        for (const QStringList &row : temp.rows(QStringLiteral("SELECT %1 FROM %2 ORDER BY 1").arg(columns, table)))
            rows << table + QLatin1Char('|') + row.join(QLatin1Char('|'));
    return rows;
}

// Each punch of the file in its clock table once: none lost, none doubled.
bool checkPunches(TempDatabase &temp, const QStringList &lines)
{
    bool ok = true;
    for (const bool clockIn : {true, false}) {
        const QString table = clockIn ? QStringLiteral("上班資料") : QStringLiteral("下班資料");
        const QString date = clockIn ? QStringLiteral("上班日期") : QStringLiteral("下班日期");
        const QString time = clockIn ? QStringLiteral("上班時間") : QStringLiteral("下班時間");
        QSet<QString> punches; // "code date time"
        for (const QString &line : lines) {
            const QStringList f = line.split(QLatin1Char(','));
            if (f.at(5).endsWith(QLatin1String("In")) == clockIn)
                punches << f.at(3) + QLatin1Char(' ')
                               + dateToRoc(QDate::fromString(f.at(0), QStringLiteral("yyyyMMdd"))) + QLatin1Char(' ')
                               + f.at(1);
        }
        QSet<QString> stored;
        int doubled = 0;
        for (const QStringList &row :
             temp.rows(QStringLiteral("SELECT 員工代號, %1, %2 FROM %3").arg(date, time, table))) {
            const QString punch = row.join(QLatin1Char(' '));
            if (stored.contains(punch))
                ++doubled;
            stored << punch;
        }
        const qsizetype lost = (punches - stored).size();
        const qsizetype stray = (stored - punches).size();
        std::printf("  %s punches %lld, rows %lld: lost %lld, doubled %d, stray %lld\n", qPrintable(table),
                    qlonglong(punches.size()), qlonglong(stored.size() + doubled), qlonglong(lost), doubled,
                    qlonglong(stray));
        ok = ok && lost == 0 && doubled == 0 && stray == 0;
    }
    return ok;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int processes = qMax(2, argument(args, QStringLiteral("--processes"), 2));
    const int lineCount = qMax(1, argument(args, QStringLiteral("--lines"), 6000));
    if (args.contains(QStringLiteral("--worker")))
        return runWorker(SqliteConnectionString(textArgument(args, QStringLiteral("--db"))),
                         textArgument(args, QStringLiteral("--folder")),
                         textArgument(args, QStringLiteral("--start-at")).toLongLong(),
                         textArgument(args, QStringLiteral("--log")));

    TempDatabase temp;
    TempDatabase single;
    QTemporaryDir singleFolder;
    if (!temp.isValid() || !seed(temp) || !single.isValid() || !seed(single) || !singleFolder.isValid()) {
        std::fprintf(stderr, "cannot build the databases: %s%s\n", qPrintable(temp.error()),
                     qPrintable(single.error()));
        return 1;
    }
    const QStringList lines = clockLines(lineCount);
    const QString folder = temp.folder() + QStringLiteral("/clock/");
    if (!QDir().mkpath(folder) || !TextFile::writeLines(folder + FileName, lines)
        || !TextFile::writeLines(singleFolder.filePath(FileName), lines)) {
        std::fprintf(stderr, "cannot write the file\n");
        return 1;
    }
    QByteArray delivered;
    SafeFile::readBytes(folder + FileName, &delivered);

    // Time for every worker to start before any of them runs.
    const qint64 startAt = QDateTime::currentMSecsSinceEpoch() + 1000 + 200 * processes;
    QList<QProcess *> workers;
    for (int w = 0; w < processes; ++w) {
        auto *worker = new QProcess(&app);
        worker->setProcessChannelMode(QProcess::ForwardedChannels);
        worker->start(app.applicationFilePath(),
                      {QStringLiteral("--worker"), QStringLiteral("--db"), temp.file(), QStringLiteral("--folder"),
                       folder, QStringLiteral("--start-at"), QString::number(startAt), QStringLiteral("--log"),
                       temp.folder() + QStringLiteral("/worker%1.log").arg(w)});
        workers << worker;
    }
    bool ok = true;
    for (QProcess *worker : workers) {
        worker->waitForFinished(-1);
        ok = ok && worker->exitStatus() == QProcess::NormalExit && worker->exitCode() == 0;
    }
    std::printf("%d importers started at one moment on one folder and one SQLite file, a %d-line file\n", processes,
                lineCount);

    // One imported the file; the others found the folder claimed, or came
    // after the file was gone.
    int imported = 0;
    int claimed = 0;
    int other = 0;
    for (int w = 0; w < processes; ++w) {
        QFile log(temp.folder() + QStringLiteral("/worker%1.log").arg(w));
        if (!log.open(QIODevice::ReadOnly | QIODevice::Text)) {
            ++other;
            continue;
        }
        for (const QString &entry : QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (entry.endsWith(FileName + QStringLiteral("-匯入完畢")))
                ++imported;
            else if (entry.contains(QStringLiteral("匯入資料夾正由")))
                ++claimed;
            else if (!entry.contains(QStringLiteral("已匯入過"))) {
                ++other;
                std::printf("    e.g. %s\n", qPrintable(entry));
            }
        }
    }
    std::printf("  workers that imported the file %d, found the folder claimed %d, other entries %d\n", imported,
                claimed, other);
    ok = ok && imported == 1 && other == 0;

    ok = checkPunches(temp, lines) && ok;
    if (ImportRun(contextFor(single.connectionString(), singleFolder.path() + QLatin1Char('/'))).run()
        != ImportRun::Result::Finished) {
        std::fprintf(stderr, "the single import failed\n");
        return 1;
    }
    const bool asSingle = storedRows(temp) == storedRows(single);
    std::printf("  rows (clock, lateness, overtime, audit) as one importer alone writes them: %s\n",
                asSingle ? "yes" : "no");

    QByteArray moved;
    const bool inOk = SafeFile::readBytes(folder + QStringLiteral("ok/") + FileName, &moved) && moved == delivered;
    const bool left = QFileInfo::exists(folder + FileName);
    int logged = 0;
    const QDir logFolder(folder + QStringLiteral("log"));
    for (const QString &name : logFolder.entryList({QStringLiteral("*.txt")}, QDir::Files)) {
        QString text;
        if (TextFile::read(logFolder.filePath(name), &text))
            logged += int(text.count(FileName + QStringLiteral("-匯入完畢")));
    }
    std::printf("  file in ok/ %s, left in the folder %s, logged %d time(s)\n", inOk ? "yes" : "no",
                left ? "yes" : "no", logged);
    ok = ok && asSingle && inOk && !left && logged == 1;
    std::printf("%s\n", ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}
