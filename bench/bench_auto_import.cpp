// An import of one 20,000-line time-clock file (100 employees, 50 days, each
// day a check-in, an overtime check-in, a check-out and an overtime check-out)
// against the bare SQL of the same per-line transactions on an equal
// database, in one run. Prints lines per second of both and their ratio.
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTime>
#include <cstdio>

#include "BenchSupport.h"
#include "Database.h"
#include "ImportRun.h"
#include "RocDate.h"
#include "TestSupport.h"
#include "TextFile.h"

namespace {
const int kEmployees = 100;
const int kDays = 50;
const QDate kFirstDay(2024, 4, 1);

struct Line {
    QString date; // RocDate
    QString time;
    QString code;
    QString status;
};

QString code(int e) { return QStringLiteral("B%1").arg(e, 3, 10, QLatin1Char('0')); }

QList<Line> makeLines()
{
    QList<Line> lines;
    for (int d = 0; d < kDays; ++d) {
        const QString date = dateToRoc(kFirstDay.addDays(d));
        for (int e = 0; e < kEmployees; ++e) {
            const QTime in(8, 15 + e % 30, 5);
            const QTime out = QTime(18, 0, 10).addSecs(60 * ((e * 7 + d) % 330));
            lines << Line{date, in.toString("HH:mm:ss"), code(e), "Check-In"}
                  << Line{date, "13:00:00", code(e), "Overtime: In"}
                  << Line{date, "17:30:20", code(e), "Check-Out"}
                  << Line{date, out.toString("HH:mm:ss"), code(e), "Overtime: Out"};
        }
    }
    return lines;
}

bool seed(TempDatabase &db)
{
    for (int e = 0; e < kEmployees; ++e)
        if (!db.exec(QStringLiteral("INSERT INTO 人事資料 (員工代號, 員工姓名, 遲到起算時, 遲到起算分, 加班起算時, "
                                    "加班起算分, 加班費2, 加班費2_1) VALUES (?, ?, '08', '30', '18', '00', '250', '時')"),
                     {code(e), QStringLiteral("員工%1").arg(e)}))
            return false;
    for (int d = 0; d < kDays; ++d) {
        const QDate day = kFirstDay.addDays(d);
        if (day.dayOfWeek() == 7
            && !db.exec(QStringLiteral("INSERT INTO 假日資料 (休假日期, 休假星期) VALUES (?, '日')"), {dateToRoc(day)}))
            return false;
    }
    return true;
}

double importSeconds(TempDatabase &db, const QList<Line> &lines)
{
    QTemporaryDir folder;
    QStringList text;
    for (const Line &l : lines) {
        const QDate day = rocToDate(l.date);
        text << QStringLiteral("%1,%2,0000000001,%3,員工,%4").arg(day.toString("yyyyMMdd"), l.time, l.code, l.status);
    }
    if (!TextFile::writeLines(folder.filePath("20240401.txt"), text))
        return -1;
    ImportContext context;
    context.connectionString = db.connectionString();
    context.folder = folder.path() + QLatin1Char('/');
    context.settings = {{QStringLiteral("1"), QStringLiteral("05")}, true};
    context.identity = {QStringLiteral("BENCH\\user"), QStringLiteral("BENCH")};
    ImportRun run(context);
    QString error;
    run.onEntry = [&](ImportRun::EntryKind kind, const QString &entry) {
        if (kind == ImportRun::EntryKind::Error)
            error = entry;
    };
    QElapsedTimer timer;
    timer.start();
    const ImportRun::Result result = run.run();
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (result != ImportRun::Result::Finished || !error.isEmpty()) {
        std::fprintf(stderr, "import failed: %s\n", qPrintable(error));
        return -1;
    }
    return seconds;
}

// The same statements per line, prepared once, on one bare connection.
double bareSeconds(TempDatabase &temp, const QList<Line> &lines)
{
    QSqlDatabase db = openBareConnection(temp.file());
    if (!db.isOpen())
        return -1;
    const auto prepared = [&](const char *sql) {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        query.prepare(QString::fromUtf8(sql));
        return query;
    };
    QSqlQuery begin = prepared("BEGIN IMMEDIATE"), commit = prepared("COMMIT");
    QSqlQuery employee = prepared("SELECT 遲到起算時, 遲到起算分, 加班起算時, 加班起算分, 加班費2, 加班費2_1 "
                                  "FROM 人事資料 WHERE 員工代號 = ?");
    QSqlQuery storedIn = prepared("SELECT 流水單號 FROM 上班資料 WHERE 員工代號 = ? AND 上班日期 = ? AND 上班時間 = ?");
    QSqlQuery storedOut =
        prepared("SELECT 流水單號 FROM 下班資料 WHERE 員工代號 = ? AND 下班日期 = ? AND 下班時間 = ?");
    QSqlQuery countIn = prepared("SELECT COUNT(*) FROM 上班資料 WHERE 上班日期 = ? AND 員工代號 = ?");
    QSqlQuery countOut = prepared("SELECT COUNT(*) FROM 下班資料 WHERE 下班日期 = ? AND 員工代號 = ?");
    QSqlQuery maxIn = prepared("SELECT MAX(流水單號) FROM 上班資料 WHERE 流水單號 BETWEEN ? AND ?");
    QSqlQuery maxOut = prepared("SELECT MAX(流水單號) FROM 下班資料 WHERE 流水單號 BETWEEN ? AND ?");
    QSqlQuery maxLate = prepared("SELECT MAX(遲到單號) FROM 遲到資料 WHERE 遲到單號 BETWEEN ? AND ?");
    QSqlQuery maxOvertime = prepared("SELECT MAX(加班單號) FROM 加班資料 WHERE 加班單號 BETWEEN ? AND ?");
    QSqlQuery insertIn = prepared("INSERT INTO 上班資料 (流水單號, 上班日期, 上班時間, 員工代號, 備註, 狀態, 請假) "
                                  "VALUES (?, ?, ?, ?, NULL, ?, '0')");
    QSqlQuery insertOut = prepared("INSERT INTO 下班資料 (流水單號, 下班日期, 下班時間, 員工代號, 備註, 狀態) "
                                   "VALUES (?, ?, ?, ?, NULL, ?)");
    QSqlQuery leave = prepared("SELECT COUNT(*) FROM 請假資料 WHERE 請假日期 = ? AND 員工代號 = ?");
    QSqlQuery lateRow = prepared("SELECT 遲到單號 FROM 遲到資料 WHERE 遲到日期 = ? AND 員工代號 = ?");
    QSqlQuery insertLate = prepared("INSERT INTO 遲到資料 (遲到單號, 員工代號, 員工姓名, 遲到日期, 發薪日期, 遲到時間, 備註) "
                                    "VALUES (?, ?, '員工', ?, '1130505', ?, '')");
    QSqlQuery matching = prepared("SELECT 上班日期, 上班時間 FROM 上班資料 WHERE 員工代號 = ? AND (上班日期 < ? OR "
                                  "(上班日期 = ? AND 上班時間 <= ?)) ORDER BY 上班日期 DESC, 上班時間 DESC");
    QSqlQuery holiday = prepared("SELECT 休假星期 FROM 假日資料 WHERE 休假日期 = ?");
    QSqlQuery overtimeRows = prepared("SELECT 加班單號, 彈性加班 FROM 加班資料 WHERE 員工代號 = ? AND 加班日期 = ? "
                                      "ORDER BY 加班單號");
    QSqlQuery insertOvertime = prepared("INSERT INTO 加班資料 (加班單號, 員工代號, 員工姓名, 加班日期, 發薪日期, 彈性加班, "
                                        "類別, 開始時, 開始分, 結束時, 結束分, 加班工時, 加班時間) "
                                        "VALUES (?, ?, '員工', ?, '1130505', ?, '加班費1', '18', '00', ?, ?, ?, ?)");
    QSqlQuery updateOvertime = prepared("UPDATE 加班資料 SET 結束時 = ?, 結束分 = ?, 加班時間 = ? WHERE 加班單號 = ?");
    QSqlQuery audit = prepared("INSERT INTO SYSEDIT (PO, ID, COMPUTER, \"USER\", KIND, \"DATE\") "
                               "VALUES (?, 'BENCH\\user', 'BENCH', '(刷卡自動產生)', '加班', '1130601-00:00:00')");

    bool ok = true;
    const auto run = [&](QSqlQuery &query, const QVariantList &values) {
        for (int i = 0; i < values.size(); ++i)
            query.bindValue(i, values.at(i));
        if (!query.exec()) {
            std::fprintf(stderr, "bare SQL failed: %s\n", qPrintable(query.lastError().text()));
            ok = false;
        }
        return query.next();
    };
    const auto next = [&](QSqlQuery &max, const QString &date) {
        run(max, {date + "000", date + "999"});
        const QString highest = max.value(0).toString();
        return date + QStringLiteral("%1").arg(highest.isEmpty() ? 1 : highest.right(3).toInt() + 1, 3, 10,
                                               QLatin1Char('0'));
    };

    QElapsedTimer timer;
    timer.start();
    for (const Line &l : lines) {
        run(begin, {});
        run(employee, {l.code});
        const bool clockIn = l.status.endsWith(QLatin1String("In"));
        run(clockIn ? storedIn : storedOut, {l.code, l.date, l.time});
        run(clockIn ? countIn : countOut, {l.date, l.code});
        const int count = (clockIn ? countIn : countOut).value(0).toInt();
        const QString number = next(clockIn ? maxIn : maxOut, l.date);
        run(clockIn ? insertIn : insertOut, {number, l.date, l.time, l.code, count ? "二刷" : "首刷"});
        const int minutes = QTime(18, 0).secsTo(QTime::fromString(l.time, "HH:mm:ss")) / 60;
        if (l.status == QLatin1String("Check-In") && count == 0 && l.time > QLatin1String("08:31")) {
            run(leave, {l.date, l.code});
            if (!run(lateRow, {l.date, l.code}))
                run(insertLate, {next(maxLate, l.date), l.code, l.date,
                                 QString::number(QTime(8, 30).secsTo(QTime::fromString(l.time, "HH:mm:ss")) / 60)});
        } else if (l.status == QLatin1String("Overtime: Out")) {
            run(matching, {l.code, l.date, l.date, l.time});
            run(holiday, {l.date});
            if (minutes > 0) {
                QString regular, flexible;
                for (run(overtimeRows, {l.code, l.date}); overtimeRows.isValid(); overtimeRows.next())
                    (overtimeRows.value(1).toString() == QLatin1String("1") ? flexible : regular) =
                        overtimeRows.value(0).toString();
                const QVariantList end{l.time.left(2), l.time.mid(3, 2)};
                const auto write = [&](QString &key, const QString &flex, int slotMinutes) {
                    if (key.isEmpty()) {
                        key = next(maxOvertime, l.date);
                        run(insertOvertime, QVariantList{key, l.code, l.date, flex} + end
                                                << QString::number(slotMinutes / 60.0, 'g', 3) << slotMinutes);
                        run(audit, {key});
                    } else {
                        run(updateOvertime, end + QVariantList{slotMinutes, key});
                    }
                };
                write(regular, QStringLiteral("0"), qMin(minutes, 240));
                if (minutes > 240)
                    write(flexible, QStringLiteral("1"), minutes - 240);
            }
        }
        run(commit, {});
        if (!ok)
            return -1;
    }
    return timer.nsecsElapsed() / 1e9;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QList<Line> lines = makeLines();
    TempDatabase imported;
    TempDatabase bare;
    if (!imported.isValid() || !bare.isValid() || !seed(imported) || !seed(bare)) {
        std::fprintf(stderr, "cannot build the databases\n");
        return 1;
    }
    const double importTime = importSeconds(imported, lines);
    const double bareTime = bareSeconds(bare, lines);
    if (importTime < 0 || bareTime < 0)
        return 1;
    const double importRate = lines.size() / importTime;
    const double bareRate = lines.size() / bareTime;
    std::printf("import of a %lld-line file: %.0f lines/s (%.2f s)\n", qlonglong(lines.size()), importRate, importTime);
    std::printf("bare SQL of the same per-line transactions: %.0f lines/s (%.2f s)\n", bareRate, bareTime);
    std::printf("ratio import/bare: %.2f (goal: at least 0.33)\n", importRate / bareRate);
    return 0;
}
