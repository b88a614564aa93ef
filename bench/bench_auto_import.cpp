// Zandrel importing one time-clock file of 20,000 lines (100 employees over
// 50 days, each day a check-in, a check-out, an overtime check-in and an
// overtime check-out, deriving lateness, overtime, flexible and holiday
// overtime rows with their audit rows) beside the bare work of the same
// statements: prepared once on a plain connection kept open, every line of
// the file in one transaction. The two take turns on fresh databases for a
// few rounds, and after each round the rows both wrote are compared. Prints
// the medians, their ratio and the goal; exits non-zero when the goal is
// missed, a run fails or the rows differ.
//
// Goal: the import within 3 times the one transaction.
//
//   bench_auto_import [--rounds 5] [--lines 20000] [--per-line]
// --per-line adds the same bare work committed a line at a time, as the
// import once committed it (minutes on a disk that syncs slowly).
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTime>
#include <cstdio>
#include <functional>
#include <optional>

#include "AttendanceRules.h"
#include "BenchSupport.h"
#include "Database.h"
#include "ImportRun.h"
#include "RocDate.h"
#include "SerialCounter.h"
#include "TestSupport.h"
#include "TextFile.h"
#include "TextHelpers.h"

namespace {
const int kEmployees = 100;
const int kDays = 50;
const QDate kFirstDay(2024, 4, 1);
const QString kName = QStringLiteral("員工"); // as the time clock writes it
const AuditIdentity kIdentity{QStringLiteral("BENCH\\user"), QStringLiteral("BENCH")};
const AttendanceSettings kSettings{{PaySettings::Method::NextMonthDay, 5}, true};
constexpr double Goal = 3.0;

struct Line {
    QString date; // RocDate
    QString time;
    QString code;
    QString status;

    bool isClockIn() const { return status.endsWith(QLatin1String("In")); }
};

QString code(int e) { return QStringLiteral("B%1").arg(e, 3, 10, QLatin1Char('0')); }

// Late from the 16th employee on; overtime from 30 minutes to six hours.
QList<Line> makeLines(int count)
{
    QList<Line> lines;
    for (int d = 0; d < kDays; ++d) {
        const QString date = dateToRoc(kFirstDay.addDays(d));
        for (int e = 0; e < kEmployees; ++e) {
            const QTime in(8, 15 + e % 30, 5);
            const QTime out = QTime(18, 30, 10).addSecs(60 * ((e * 7 + d) % 330));
            lines << Line{date, in.toString("HH:mm:ss"), code(e), "Check-In"}
                  << Line{date, "17:30:20", code(e), "Check-Out"} << Line{date, "18:00:05", code(e), "Overtime: In"}
                  << Line{date, out.toString("HH:mm:ss"), code(e), "Overtime: Out"};
        }
    }
    return lines.mid(0, count);
}

// The employees, and every Sunday a holiday.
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
        text << QStringLiteral("%1,%2,0000000001,%3,%4,%5")
                    .arg(day.toString("yyyyMMdd"), l.time, l.code, kName, l.status);
    }
    if (!TextFile::writeLines(folder.filePath("20240401.txt"), text))
        return -1;
    ImportContext context;
    context.connectionString = db.connectionString();
    context.folder = folder.path() + QLatin1Char('/');
    context.settings = kSettings;
    context.identity = kIdentity;
    ImportRun run(context);
    QString error;
    run.onEntry = [&](ImportRun::EntryKind kind, const QString &entry) {
        if (kind != ImportRun::EntryKind::Finished)
            error = entry;
    };
    QElapsedTimer timer;
    timer.start();
    const ImportRun::Result result = run.run();
    const double seconds = timer.nsecsElapsed() / 1e9;
    Database::closeIdleConnections();
    if (result != ImportRun::Result::Finished || !error.isEmpty()) {
        std::fprintf(stderr, "import failed: %s\n", qPrintable(error));
        return -1;
    }
    return seconds;
}

// What the import does for each line, statement for statement, with every
// statement prepared once; the values come from the same pure rules.
class BareImport
{
public:
    explicit BareImport(const QString &file) : m_db(openBareConnection(file, QStringLiteral("bare-import"))) { }
    ~BareImport()
    {
        m_query.release();
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("bare-import"));
    }
    bool isOpen() const { return m_db.isOpen(); }
    QString error() const { return m_error; }

    bool begin() { return run("BEGIN IMMEDIATE", {}) && done(); }
    bool commit() { return run("COMMIT", {}) && done(); }

    bool line(const Line &l)
    {
        if (!run("SELECT \"員工代號\", \"遲到起算時\", \"遲到起算分\", \"加班起算時\", \"加班起算分\", \"加班費2\", "
                 "\"加班費2_1\" FROM 人事資料 WHERE 員工代號 = ?",
                 {l.code}))
            return false;
        if (!m_query.next())
            return done(); // not imported: no such employee
        const auto column = [&](int i) { return m_query.value(i).toString().trimmed(); };
        const std::optional<HourMinute> lateFrom = StartFromColumns(column(1), column(2));
        const std::optional<HourMinute> overtimeFrom = StartFromColumns(column(3), column(4));
        const QString rate2 = column(5), unit2 = column(6);
        done();

        const bool in = l.isClockIn();
        const QString table = in ? QStringLiteral("上班資料") : QStringLiteral("下班資料");
        const QString dateColumn = in ? QStringLiteral("上班日期") : QStringLiteral("下班日期");
        const QString timeColumn = in ? QStringLiteral("上班時間") : QStringLiteral("下班時間");
        if (!run(QStringLiteral("SELECT 流水單號 FROM %1 WHERE %2 = ? AND 員工代號 = ? ORDER BY 流水單號")
                     .arg(table, dateColumn),
                 {l.date, l.code}))
            return false;
        int dayRows = 0;
        while (m_query.next())
            ++dayRows;
        done();
        if (dayRows > 0) {
            if (!run(QStringLiteral("SELECT 流水單號 FROM %1 WHERE 員工代號 = ? AND %2 = ? AND %3 = ?")
                         .arg(table, dateColumn, timeColumn),
                     {l.code, l.date, l.time}))
                return false;
            const bool stored = m_query.next();
            done();
            if (stored)
                return true;
        }
        const QString number = nextNumber(table, QStringLiteral("流水單號"), l.date);
        const QString insert =
            in ? QStringLiteral("INSERT INTO 上班資料 (流水單號, 上班日期, 上班時間, 員工代號, 備註, "
                                "狀態, 請假) VALUES (?, ?, ?, ?, ?, ?, ?)")
               : QStringLiteral("INSERT INTO 下班資料 (流水單號, 下班日期, 下班時間, 員工代號, 備註, "
                                "狀態) VALUES (?, ?, ?, ?, ?, ?)");
        QVariantList values{number, l.date, l.time, l.code, nullText(), SwipeState(dayRows + 1)};
        if (in)
            values << QStringLiteral("0");
        if (number.isEmpty() || !run(insert, values) || !done())
            return false;

        if (l.status == QLatin1String("Check-In") && dayRows == 0)
            return lateness(l, lateFrom);
        if (l.status == QLatin1String("Overtime: Out"))
            return overtime(l, number, overtimeFrom, rate2, unit2);
        return true;
    }

private:
    bool lateness(const Line &l, const std::optional<HourMinute> &start)
    {
        if (!start)
            return true;
        const int minutes = LatenessRule(*start, *parseClockTime(l.time));
        if (minutes <= 0)
            return true;
        if (!run("SELECT COUNT(*) FROM 請假資料 WHERE 請假日期 = ? AND 員工代號 = ?", {l.date, l.code})
            || !m_query.next())
            return false;
        const bool onLeave = m_query.value(0).toInt() > 0;
        done();
        if (onLeave)
            return true;
        if (!run("SELECT 遲到單號 FROM 遲到資料 WHERE 遲到日期 = ? AND 員工代號 = ? ORDER BY 遲到單號",
                 {l.date, l.code}))
            return false;
        const bool kept = m_query.next();
        done();
        if (kept)
            return true;
        const QString number = nextNumber(QStringLiteral("遲到資料"), QStringLiteral("遲到單號"), l.date);
        return !number.isEmpty()
               && run("INSERT INTO 遲到資料 (遲到單號, 員工代號, 員工姓名, 遲到日期, 發薪日期, 遲到時間, 備註) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?)",
                      {number, l.code, kName, l.date, PayDateRule(l.date, kSettings.pay), QString::number(minutes),
                       QStringLiteral("")})
               && done();
    }

    bool overtime(const Line &l, const QString &clockOutNumber, const std::optional<HourMinute> &start,
                  const QString &rate2, const QString &unit2)
    {
        if (!run("SELECT 上班日期, 上班時間 FROM 上班資料 WHERE 員工代號 = ? AND (上班日期 < ? OR (上班日期 = ? AND "
                 "上班時間 <= ?)) ORDER BY 上班日期 DESC, 上班時間 DESC",
                 {l.code, l.date, l.date, l.time}))
            return false;
        if (!m_query.next())
            return done();
        const ClockMoment clockIn{m_query.value(0).toString(), m_query.value(1).toString()};
        done();
        if (!run("SELECT 流水單號 FROM 下班資料 WHERE 員工代號 = ? AND (下班日期 > ? OR (下班日期 = ? AND 下班時間 > "
                 "?)) "
                 "AND (下班日期 < ? OR (下班日期 = ? AND 下班時間 <= ?)) AND 流水單號 <> ?",
                 {l.code, clockIn.date, clockIn.date, clockIn.time, l.date, l.date, l.time, clockOutNumber}))
            return false;
        const bool closed = m_query.next();
        done();
        if (closed)
            return true;
        OvertimeInput input;
        input.clockIn = clockIn;
        input.clockOut = {l.date, l.time};
        input.overtimeStart = start;
        input.rate2 = ExactDecimal::leadingNumberOf(rate2);
        input.unit2 = RateUnit::fromText(unit2);
        input.pay = kSettings.pay;
        if (!run("SELECT 休假星期 FROM 假日資料 WHERE 休假日期 = ?", {clockIn.date}))
            return false;
        if (m_query.next())
            input.holidayWeekday = m_query.value(0).toString().trimmed();
        done();
        const OvertimeOptions options = OvertimeOptions::forImport(kSettings.flexOvertime);
        OvertimePlan plan;
        if (!OvertimeSplit(input, options, &plan)) {
            m_error = QStringLiteral("overtime split failed");
            return false;
        }
        if (plan.isEmpty())
            return true;

        if (!run("SELECT 加班單號, 彈性加班 FROM 加班資料 WHERE 員工代號 = ? AND 加班日期 = ? ORDER BY 加班單號",
                 {l.code, plan.overtimeDate}))
            return false;
        const bool existing = m_query.next();
        done();
        if (existing) {
            m_error = QStringLiteral("the lines make a second overtime row a day, which this floor does not write");
            return false;
        }
        return newOvertimeRow(l, plan, false, !plan.holiday || options.zeroSlot1OnNewHolidayRow,
                              !plan.holiday || options.auditHolidayRow ? options.regularAuditUser : QString())
               && (!plan.flexible || newOvertimeRow(l, plan, true, false, autoAuditUser()));
    }

    // A new overtime row and, when `auditUser` is given, its audit row.
    bool newOvertimeRow(const Line &l, const OvertimePlan &plan, bool flexible, bool zeroSlot1,
                        const QString &auditUser)
    {
        const QString number = nextNumber(QStringLiteral("加班資料"), QStringLiteral("加班單號"), plan.overtimeDate);
        if (number.isEmpty()
            || !run(overtimeInsertStatement(), overtimeRowValues(number, l.code, kName, plan, flexible, zeroSlot1))
            || !done())
            return false;
        return auditUser.isEmpty()
               || (run("INSERT INTO SYSEDIT (PO, ID, COMPUTER, \"USER\", KIND, \"DATE\") VALUES (?, ?, ?, ?, ?, ?)",
                       {number, kIdentity.stationUser, kIdentity.computerName, auditUser, QStringLiteral("加班"),
                        auditTimestamp()})
                   && done());
    }

    QString nextNumber(const QString &table, const QString &column, const QString &date)
    {
        const QString number = bareNextNumber(m_query, table, column, date);
        if (number.isEmpty())
            m_error = m_query.error();
        return number;
    }

    bool run(const QString &sql, const QVariantList &values)
    {
        if (m_query.run(sql, values))
            return true;
        m_error = m_query.error();
        return false;
    }
    bool run(const char *sql, const QVariantList &values) { return run(QString::fromUtf8(sql), values); }
    // The statement's rows are read: it lets go of them.
    bool done()
    {
        m_query.finish();
        return true;
    }

    QSqlDatabase m_db;
    BareStatements m_query{m_db};
    QString m_error;
};

// The bare work of every line, in one transaction or one a line.
double bareSeconds(TempDatabase &temp, const QList<Line> &lines, bool oneTransaction)
{
    BareImport bare(temp.file());
    if (!bare.isOpen())
        return -1;
    QElapsedTimer timer;
    timer.start();
    bool ok = !oneTransaction || bare.begin();
    for (const Line &l : lines) {
        if (!ok)
            break;
        ok = (oneTransaction || bare.begin()) && bare.line(l) && (oneTransaction || bare.commit());
    }
    ok = ok && (!oneTransaction || bare.commit());
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (!ok) {
        std::fprintf(stderr, "bare SQL failed: %s\n", qPrintable(bare.error()));
        return -1;
    }
    return seconds;
}

// One measurement on a fresh database; its rows go to `rows`.
double measure(const std::function<double(TempDatabase &)> &work, QStringList *rows)
{
    TempDatabase temp;
    if (!temp.isValid() || !seed(temp)) {
        std::fprintf(stderr, "cannot build the database: %s\n", qPrintable(temp.error()));
        return -1;
    }
    const double seconds = work(temp);
    *rows = attendanceRowsOf(temp.file());
    return seconds;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rounds = std::max(1, argument(args, QStringLiteral("--rounds"), 5));
    const bool perLine = args.contains(QStringLiteral("--per-line"));
    const QList<Line> lines = makeLines(argument(args, QStringLiteral("--lines"), kEmployees * kDays * 4));

    std::printf("Zandrel importing a %lld-line file beside the bare SQL of its lines in one transaction%s,\n"
                "%d rounds taking turns on fresh databases (in %s):\n",
                qlonglong(lines.size()), perLine ? " and one a line" : "", rounds, qPrintable(QDir::tempPath()));
    std::vector<double> imports, ones, perLines;
    QStringList importRows;
    for (int round = 0; round < rounds; ++round) {
        const auto runImport = [&] {
            imports.push_back(measure([&](TempDatabase &db) { return importSeconds(db, lines); }, &importRows));
        };
        QStringList bareRows, perLineRows;
        const auto runOne = [&] {
            ones.push_back(measure([&](TempDatabase &db) { return bareSeconds(db, lines, true); }, &bareRows));
        };
        if (round % 2 == 0) {
            runImport();
            runOne();
        } else {
            runOne();
            runImport();
        }
        if (perLine)
            perLines.push_back(measure([&](TempDatabase &db) { return bareSeconds(db, lines, false); }, &perLineRows));
        if (imports.back() < 0 || ones.back() < 0 || (perLine && perLines.back() < 0))
            return 1;
        for (const QStringList *rows : {&bareRows, &perLineRows}) {
            if (rows == &perLineRows && !perLine)
                continue;
            if (*rows != importRows) {
                std::fprintf(stderr, "the bare SQL wrote other rows than the import; first difference at %s\n",
                             qPrintable(firstDifference(importRows, *rows)));
                return 1;
            }
        }
        std::printf("  round %d: import %.2f s, one transaction %.2f s", round + 1, imports.back(), ones.back());
        if (perLine)
            std::printf(", one a line %.2f s", perLines.back());
        std::printf("\n");
        std::fflush(stdout);
    }
    const double import = median(imports), one = median(ones);
    std::printf("rows written alike by both in every round: %lld (clock, lateness, overtime and audit rows)\n",
                qlonglong(importRows.size()));
    std::printf("medians: import %.2f s (%.0f lines/s), bare SQL in one transaction %.2f s (%.0f lines/s)\n", import,
                lines.size() / import, one, lines.size() / one);
    if (perLine)
        std::printf("         bare SQL one transaction a line %.2f s (%.1f x one transaction)\n", median(perLines),
                    median(perLines) / one);
    const double ratio = import / one;
    std::printf("ratio import / one transaction %.2f (goal: at most %.0f): %s\n", ratio, Goal,
                goalVerdict(ratio <= Goal));
    return ratio <= Goal ? 0 : 1;
}
