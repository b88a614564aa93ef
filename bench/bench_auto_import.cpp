// Zandrel as a user runs it, importing one time-clock file of 20,000 lines
// (100 employees over 50 days, each day a check-in, a check-out, an overtime
// check-in and an overtime check-out, deriving lateness, overtime, flexible
// and holiday overtime rows with their audit rows), beside the leanest
// honest writing of the same rows: a program of the SQLite C interface that
// reads the same file and runs the reads and writes every line needs, each
// statement prepared once, all lines in one transaction.
//
// The program side is the built program itself (bin/Zandrel, copied into a
// program folder of its own with a Feldrin.ini naming the database), started
// offscreen with its daily import time set to the minute it starts in, timed
// from its start until the file is in ok/. Both sides take turns on fresh
// copies of one database, and after each turn the rows both wrote are
// compared. This is done twice: once with the databases and the import
// folder on the disk (under $TMPDIR; both sides with SQLite's flush as the
// program has it) and once in memory (/dev/shm, where a flush costs nothing
// on either side).
//
// In memory the import's own run (ImportRun, as Zandrel runs it, here in
// this process: no start and no schedule in the figure) also imports the
// file into the database without history and into one already holding
// 1,000,000 clock-ins, as many clock-outs and half as many overtime rows,
// taking turns: the cost of a line must not grow with the stored rows.
//
// Goals: the import within 3 times the C program, on the disk and in memory;
// a line at 1,000,000 stored rows within 1.5 times a line at none. Prints the
// medians and ratios; exits non-zero when a goal is missed, a run fails or the
// rows differ.
//
//   bench_auto_import [--rounds 5] [--lines 20000] [--history 1000000]
// (--history 0 leaves the growth out)
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QThread>
#include <QTime>
#include <cstdio>
#include <optional>

#include <sqlite3.h>

#include "AttendanceRules.h"
#include "BenchSupport.h"
#include "Clock.h"
#include "Database.h"
#include "Identity.h"
#include "ImportRun.h"
#include "RocDate.h"
#include "Settings.h"
#include "TestSupport.h"
#include "TextFile.h"
#include "TextHelpers.h"
#include "ZandrelRun.h"

namespace {
const int kEmployees = 100;
const int kDays = 50;
const QDate kFirstDay(2024, 4, 1);
const QString kName = QStringLiteral("員工"); // as the time clock writes it
const QString kFileName = QStringLiteral("20240401.txt");
const AttendanceSettings kSettings{{PaySettings::Method::NextMonthDay, 5}, true};
constexpr double Goal = 3.0;
constexpr double GrowthGoal = 1.5;

QString code(int e)
{
    return QStringLiteral("B%1").arg(e, 3, 10, QLatin1Char('0'));
}

// The file's lines: late from the 16th employee on; overtime from 30
// minutes to six hours.
QStringList clockLines(int count)
{
    QStringList lines;
    for (int d = 0; d < kDays && lines.size() < count; ++d) {
        const QString day = kFirstDay.addDays(d).toString(QStringLiteral("yyyyMMdd"));
        for (int e = 0; e < kEmployees; ++e) {
            const QTime in(8, 15 + e % 30, 5);
            const QTime out = QTime(18, 30, 10).addSecs(60 * ((e * 7 + d) % 330));
            const auto line = [&](const QString &time, const char *status) {
                return QStringLiteral("%1,%2,0000000001,%3,%4,%5")
                    .arg(day, time, code(e), kName, QString::fromLatin1(status));
            };
            lines << line(in.toString(QStringLiteral("HH:mm:ss")), "Check-In") << line("17:30:20", "Check-Out")
                  << line("18:00:05", "Overtime: In")
                  << line(out.toString(QStringLiteral("HH:mm:ss")), "Overtime: Out");
        }
    }
    return lines.mid(0, count);
}

// --- The SQLite C interface ---------------------------------------------------

// A statement prepared once and run again and again with new values.
class CStatement
{
public:
    CStatement(sqlite3 *db, const char *sql)
    {
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &m_statement, nullptr) != SQLITE_OK)
            m_statement = nullptr;
    }
    ~CStatement() { sqlite3_finalize(m_statement); }
    CStatement(const CStatement &) = delete;
    CStatement &operator=(const CStatement &) = delete;
    bool isValid() const { return m_statement != nullptr; }

    // Binds `values` and takes the first step: true when a row came.
    bool first(const QVariantList &values)
    {
        sqlite3_reset(m_statement);
        for (int i = 0; i < values.size(); ++i)
            bind(i + 1, values.at(i));
        return next();
    }
    bool next()
    {
        const int rc = sqlite3_step(m_statement);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            m_failed = true;
        return rc == SQLITE_ROW;
    }
    // Runs a statement that returns no rows.
    bool run(const QVariantList &values)
    {
        first(values);
        return !m_failed;
    }
    QString text(int column) const
    {
        const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
        return QString::fromUtf8(bytes, sqlite3_column_bytes(m_statement, column));
    }
    int integer(int column) const { return sqlite3_column_int(m_statement, column); }
    bool failed() const { return m_failed; }

private:
    void bind(int at, const QVariant &value)
    {
        if (value.isNull()) {
            sqlite3_bind_null(m_statement, at);
            return;
        }
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
            sqlite3_bind_int64(m_statement, at, value.toLongLong());
            return;
        default: {
            const QByteArray utf8 = value.toString().toUtf8();
            sqlite3_bind_text(m_statement, at, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
        }
    }
    sqlite3_stmt *m_statement = nullptr;
    bool m_failed = false;
};

// Runs `sql` (statements without values) on an open connection.
bool execC(sqlite3 *db, const char *sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The C program: the file read, decoded and parsed, then every line's reads
// and writes in one transaction, each statement prepared once. The values
// come from the same pure rules the import applies.
class LeanImport
{
public:
    explicit LeanImport(const QString &file)
    {
        if (sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
            || !execC(m_db, "PRAGMA journal_mode=WAL")) {
            m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
            return;
        }
        m_open = true;
    }
    ~LeanImport()
    {
        m_statements.clear();
        sqlite3_close(m_db);
    }
    QString error() const { return m_error.isEmpty() && m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : m_error; }

    // Seconds from reading the file to the commit; -1 on a failure.
    double run(const QString &path)
    {
        if (!m_open)
            return -1;
        QElapsedTimer timer;
        timer.start();
        QFile input(path);
        if (!input.open(QIODevice::ReadOnly)) {
            m_error = input.errorString();
            return -1;
        }
        QStringDecoder decode(TextFile::ansiCodecName());
        const QString text = decode(input.readAll());
        if (!prepareAll() || !execC(m_db, "BEGIN IMMEDIATE"))
            return -1;
        for (const QStringView line : QStringTokenizer(text, u"\r\n", Qt::SkipEmptyParts)) {
            const QList<QStringView> f = line.split(u',');
            if (f.size() < 6
                || !importLine(dateToRoc(QDate::fromString(f.at(0).toString(), QStringLiteral("yyyyMMdd"))),
                               f.at(1).toString(), f.at(3).toString(), f.at(4).toString(), f.at(5).toString())) {
                execC(m_db, "ROLLBACK");
                return -1;
            }
        }
        if (!execC(m_db, "COMMIT"))
            return -1;
        return timer.nsecsElapsed() / 1e9;
    }

private:
    enum Kind {
        Employee,
        InDay,
        OutDay,
        InStored,
        OutStored,
        InNumbers,
        OutNumbers,
        LateNumbers,
        OvertimeNumbers,
        InInsert,
        OutInsert,
        OnLeave,
        LateDay,
        LateInsert,
        MatchingIn,
        OutBetween,
        Holiday,
        OvertimeDay,
        OvertimeInsert,
        AuditInsert,
        Kinds
    };

    bool prepareAll()
    {
        if (!m_statements.empty())
            return true;
        static const QByteArray overtimeInsert = overtimeInsertStatement().toUtf8();
        const char *const sql[Kinds] = {
            "SELECT 遲到起算時, 遲到起算分, 加班起算時, 加班起算分, 加班費2, 加班費2_1 FROM 人事資料 WHERE 員工代號 = "
            "?",
            "SELECT COUNT(*) FROM 上班資料 WHERE 員工代號 = ? AND 上班日期 = ?",
            "SELECT COUNT(*) FROM 下班資料 WHERE 員工代號 = ? AND 下班日期 = ?",
            "SELECT 1 FROM 上班資料 WHERE 員工代號 = ? AND 上班日期 = ? AND 上班時間 = ?",
            "SELECT 1 FROM 下班資料 WHERE 員工代號 = ? AND 下班日期 = ? AND 下班時間 = ?",
            // The day's numbers from the greatest down; the first of date and
            // three digits is the one to follow.
            "SELECT 流水單號 FROM 上班資料 WHERE 流水單號 >= ? AND 流水單號 < ? ORDER BY 流水單號 DESC",
            "SELECT 流水單號 FROM 下班資料 WHERE 流水單號 >= ? AND 流水單號 < ? ORDER BY 流水單號 DESC",
            "SELECT 遲到單號 FROM 遲到資料 WHERE 遲到單號 >= ? AND 遲到單號 < ? ORDER BY 遲到單號 DESC",
            "SELECT 加班單號 FROM 加班資料 WHERE 加班單號 >= ? AND 加班單號 < ? ORDER BY 加班單號 DESC",
            "INSERT INTO 上班資料 (流水單號, 上班日期, 上班時間, 員工代號, 備註, 狀態, 請假) VALUES (?, ?, ?, ?, NULL, "
            "?, "
            "'0')",
            "INSERT INTO 下班資料 (流水單號, 下班日期, 下班時間, 員工代號, 備註, 狀態) VALUES (?, ?, ?, ?, NULL, ?)",
            "SELECT 1 FROM 請假資料 WHERE 員工代號 = ? AND 請假日期 = ? LIMIT 1",
            "SELECT 1 FROM 遲到資料 WHERE 員工代號 = ? AND 遲到日期 = ? LIMIT 1",
            "INSERT INTO 遲到資料 (遲到單號, 員工代號, 員工姓名, 遲到日期, 發薪日期, 遲到時間, 備註) VALUES (?, ?, ?, "
            "?, "
            "?, ?, '')",
            "SELECT 上班日期, 上班時間 FROM 上班資料 WHERE 員工代號 = ? AND (上班日期, 上班時間) <= (?, ?) "
            "ORDER BY 上班日期 DESC, 上班時間 DESC LIMIT 1",
            "SELECT 1 FROM 下班資料 WHERE 員工代號 = ? AND (下班日期, 下班時間) > (?, ?) AND (下班日期, 下班時間) <= "
            "(?, "
            "?) AND 流水單號 <> ? LIMIT 1",
            "SELECT 休假星期 FROM 假日資料 WHERE 休假日期 = ?",
            "SELECT 1 FROM 加班資料 WHERE 員工代號 = ? AND 加班日期 = ? LIMIT 1",
            overtimeInsert.constData(),
            "INSERT INTO SYSEDIT (PO, ID, COMPUTER, \"USER\", KIND, \"DATE\") VALUES (?, ?, ?, ?, ?, ?)",
        };
        for (const char *text : sql) {
            m_statements.push_back(std::make_unique<CStatement>(m_db, text));
            if (!m_statements.back()->isValid())
                return false;
        }
        return true;
    }

    CStatement &q(Kind kind) { return *m_statements[kind]; }

    // The day's next number of a table, or "" when the read failed.
    QString nextNumber(Kind kind, const QString &date)
    {
        CStatement &numbers = q(kind);
        QString number;
        bool found = numbers.first({date, QStringLiteral("%1").arg(date.toLongLong() + 1, 7, 10, QLatin1Char('0'))});
        for (; found; found = numbers.next()) {
            const QString value = numbers.text(0).trimmed();
            if (value.size() == 10 && allDigits(value.mid(7)))
                break;
        }
        if (numbers.failed())
            return QString();
        const int highest = found ? numbers.text(0).trimmed().mid(7).toInt() : 0;
        return highest < 999 ? numberOf(date, highest + 1) : QString();
    }

    bool importLine(const QString &date, const QString &time, const QString &code, const QString &name,
                    const QString &status)
    {
        if (!q(Employee).first({code}))
            return !q(Employee).failed(); // not imported: no such employee
        const std::optional<HourMinute> lateFrom = StartFromColumns(q(Employee).text(0), q(Employee).text(1));
        const std::optional<HourMinute> overtimeFrom = StartFromColumns(q(Employee).text(2), q(Employee).text(3));
        const QString rate2 = q(Employee).text(4).trimmed(), unit2 = q(Employee).text(5).trimmed();

        const bool in = status.endsWith(QLatin1String("In"));
        if (!q(in ? InDay : OutDay).first({code, date}))
            return false;
        const int dayRows = q(in ? InDay : OutDay).integer(0);
        if (dayRows > 0 && q(in ? InStored : OutStored).first({code, date, time}))
            return true; // stored already
        if (q(in ? InStored : OutStored).failed())
            return false;
        const QString number = nextNumber(in ? InNumbers : OutNumbers, date);
        if (number.isEmpty() || !q(in ? InInsert : OutInsert).run({number, date, time, code, SwipeState(dayRows + 1)}))
            return false;
        if (status == QLatin1String("Check-In") && dayRows == 0)
            return lateness(date, time, code, name, lateFrom);
        if (status == QLatin1String("Overtime: Out"))
            return overtime(date, time, code, name, number, overtimeFrom, rate2, unit2);
        return true;
    }

    bool lateness(const QString &date, const QString &time, const QString &code, const QString &name,
                  const std::optional<HourMinute> &start)
    {
        if (!start)
            return true;
        const int minutes = LatenessRule(*start, *parseClockTime(time));
        if (minutes <= 0 || q(OnLeave).first({code, date}) || q(LateDay).first({code, date}))
            return !q(OnLeave).failed() && !q(LateDay).failed();
        const QString number = nextNumber(LateNumbers, date);
        return !number.isEmpty()
               && q(LateInsert)
                      .run({number, code, name, date, PayDateRule(date, kSettings.pay), QString::number(minutes)});
    }

    bool overtime(const QString &date, const QString &time, const QString &code, const QString &name,
                  const QString &clockOutNumber, const std::optional<HourMinute> &start, const QString &rate2,
                  const QString &unit2)
    {
        if (!q(MatchingIn).first({code, date, time}))
            return !q(MatchingIn).failed();
        const ClockMoment clockIn{q(MatchingIn).text(0), q(MatchingIn).text(1)};
        if (q(OutBetween).first({code, clockIn.date, clockIn.time, date, time, clockOutNumber}))
            return true; // closed by a clock-out between
        OvertimeInput input;
        input.clockIn = clockIn;
        input.clockOut = {date, time};
        input.overtimeStart = start;
        input.rate2 = ExactDecimal::leadingNumberOf(rate2);
        input.unit2 = RateUnit::fromText(unit2);
        input.pay = kSettings.pay;
        if (q(Holiday).first({clockIn.date}))
            input.holidayWeekday = q(Holiday).text(0).trimmed();
        const OvertimeOptions options = OvertimeOptions::forImport(kSettings.flexOvertime);
        OvertimePlan plan;
        if (!OvertimeSplit(input, options, &plan)) {
            m_error = QStringLiteral("overtime split failed");
            return false;
        }
        if (plan.isEmpty())
            return true;
        if (q(OvertimeDay).first({code, plan.overtimeDate})) {
            m_error = QStringLiteral("the lines make a second overtime row a day, which this program does not write");
            return false;
        }
        return newOvertimeRow(code, name, plan, false, !plan.holiday || options.zeroSlot1OnNewHolidayRow,
                              !plan.holiday || options.auditHolidayRow ? options.regularAuditUser : QString())
               && (!plan.flexible || newOvertimeRow(code, name, plan, true, false, autoAuditUser()));
    }

    bool newOvertimeRow(const QString &code, const QString &name, const OvertimePlan &plan, bool flexible,
                        bool zeroSlot1, const QString &auditUser)
    {
        const QString number = nextNumber(OvertimeNumbers, plan.overtimeDate);
        if (number.isEmpty()
            || !q(OvertimeInsert).run(overtimeRowValues(number, code, name, plan, flexible, zeroSlot1)))
            return false;
        return auditUser.isEmpty()
               || q(AuditInsert)
                      .run({number, m_station, m_computer, auditUser, QStringLiteral("加班"), auditTimestamp()});
    }

    sqlite3 *m_db = nullptr;
    bool m_open = false;
    QString m_error;
    std::vector<std::unique_ptr<CStatement>> m_statements;
    // As the program names its station in the audit rows.
    const QString m_computer = ComputerName();
    const QString m_station = ComputerName() + QLatin1Char('\\') + WindowsUserName();
};

// --- The databases ----------------------------------------------------------------

// The employees, every Sunday a holiday, the pay and overtime settings the
// import applies, and the import's settings row.
bool seed(TempDatabase &db)
{
    for (int e = 0; e < kEmployees; ++e)
        if (!db.exec(
                QStringLiteral("INSERT INTO 人事資料 (員工代號, 員工姓名, 遲到起算時, 遲到起算分, 加班起算時, "
                               "加班起算分, 加班費2, 加班費2_1) VALUES (?, ?, '08', '30', '18', '00', '250', '時')"),
                {code(e), QStringLiteral("員工%1").arg(e)}))
            return false;
    for (int d = 0; d < kDays; ++d) {
        const QDate day = kFirstDay.addDays(d);
        if (day.dayOfWeek() == 7
            && !db.exec(QStringLiteral("INSERT INTO 假日資料 (休假日期, 休假星期) VALUES (?, '日')"), {dateToRoc(day)}))
            return false;
    }
    return db.exec(
               QStringLiteral("INSERT INTO 發薪日期設定 (發薪方式, 發薪日期, 員工薪資表預設) VALUES ('1', '05', '0')"))
           && db.exec(
               QStringLiteral("INSERT INTO 人事差勤預設 (加班超時新增彈性加班, 薪資發放含彈性加班) VALUES ('1', '0')"))
           && db.exec(QStringLiteral("INSERT INTO 系統設定 (設定1, 設定2, 設定3, 設定4, 設定5, 設定6) "
                                     "VALUES ('0', '0', '', '0', '', '0')"));
}

// `rows` clock-ins and as many clock-outs of the employees, 100 a day on the
// days before the file's, and an overtime row for every second one.
bool addHistory(const QString &file, int rows)
{
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
              && execC(db, "BEGIN");
    {
        CStatement in(db, "INSERT INTO 上班資料 (流水單號, 上班日期, 上班時間, 員工代號, 狀態, 請假) VALUES (?, ?, "
                          "'08:00:00', ?, '首刷', '0')");
        CStatement out(db, "INSERT INTO 下班資料 (流水單號, 下班日期, 下班時間, 員工代號, 狀態) VALUES (?, ?, "
                           "'19:00:00', ?, '首刷')");
        CStatement overtime(db, "INSERT INTO 加班資料 (加班單號, 員工代號, 員工姓名, 加班日期, 發薪日期, 類別, 開始時, "
                                "開始分, 結束時, 結束分, 加班工時, 加班時間, 彈性加班) VALUES (?, ?, '員工', ?, ?, "
                                "'加班費1', '18', '00', '19', '00', '1', '60', '0')");
        const int days = (rows + kEmployees - 1) / kEmployees;
        for (int i = 0; ok && i < rows; ++i) {
            const QString date = dateToRoc(kFirstDay.addDays(i / kEmployees - days));
            const int e = i % kEmployees;
            const QString number = numberOf(date, e + 1);
            ok = in.run({number, date, code(e)}) && out.run({number, date, code(e)})
                 && (e % 2 != 0 || overtime.run({number, code(e), date, date}));
        }
    }
    ok = ok && execC(db, "COMMIT") && execC(db, "PRAGMA wal_checkpoint(TRUNCATE)");
    if (!ok)
        std::fprintf(stderr, "cannot add the history: %s\n", sqlite3_errmsg(db));
    sqlite3_close(db);
    return ok;
}

// --- Zandrel as a user runs it ------------------------------------------------------

bool setImportSettings(const QString &file, const QString &importFolder, const QString &dailyTime)
{
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    if (ok) {
        CStatement update(db, "UPDATE 系統設定 SET 設定3 = ?, 設定4 = '0', 設定5 = ?, 設定6 = '0'");
        ok = update.run({importFolder, dailyTime});
    }
    sqlite3_close(db);
    return ok;
}

// Zandrel started on `database` with `fileBytes` waiting in a new import
// folder, timed until the file is in ok/; it is ended once the file is logged.
// Seconds, or -1 when it failed.
double runZandrel(const ZandrelFolder &folder, const QString &database, const QString &work,
                  const QByteArray &fileBytes)
{
    const QString importFolder = work + QStringLiteral("/clock/");
    QDir(importFolder).removeRecursively();
    QFile file(importFolder + kFileName);
    if (!QDir().mkpath(importFolder) || !file.open(QIODevice::WriteOnly) || file.write(fileBytes) != fileBytes.size()
        || !file.flush() || !writeInstallation(folder, database)) {
        std::fprintf(stderr, "cannot prepare the import folder\n");
        return -1;
    }
    file.close();
    return zandrelImports(
               folder, importFolder, kFileName,
               [&](const QString &dailyTime) { return setImportSettings(database, importFolder, dailyTime); })
        .seconds;
}

// --- One place: on the disk, or in memory -------------------------------------------

// The import's own run, in this process, on `database` with `fileBytes` in
// a new import folder. Seconds, or -1 when it failed.
double runImport(const QString &database, const QString &work, const QByteArray &fileBytes)
{
    const QString importFolder = work + QStringLiteral("/clock/");
    QDir(importFolder).removeRecursively();
    QFile file(importFolder + kFileName);
    if (!QDir().mkpath(importFolder) || !file.open(QIODevice::WriteOnly) || file.write(fileBytes) != fileBytes.size())
        return -1;
    file.close();
    ImportContext context;
    context.connectionString = QStringLiteral("Provider=SQLite;Data Source=") + database;
    context.folder = importFolder;
    context.settings = kSettings;
    context.identity = {ComputerName() + QLatin1Char('\\') + WindowsUserName(), ComputerName()};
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
        std::fprintf(stderr, "the import's run failed: %s\n", qPrintable(error));
        return -1;
    }
    return seconds;
}

struct Place {
    const char *name;
    QString base;
    std::vector<double> program, lean;
    // The growth: the import's own run without and with the history.
    std::vector<double> none, stored;
};

// A fresh copy of `from` at `to`.
bool copyDatabase(const QString &from, const QString &to)
{
    QFile::remove(to);
    QFile::remove(to + QStringLiteral("-wal"));
    QFile::remove(to + QStringLiteral("-shm"));
    return QFile::copy(from, to);
}

struct Inputs {
    QString zandrel;     // the built program
    QString clean;       // the seeded database
    QString withHistory; // it with the history, "" when none is measured
    QByteArray fileBytes;
    int lines = 0;
};

bool measure(Place &place, const Inputs &inputs, int rounds)
{
    QTemporaryDir work(place.base + QStringLiteral("/bench_auto_import-XXXXXX"));
    ZandrelFolder folder(place.base);
    if (!work.isValid() || !folder.make(inputs.zandrel)) {
        std::fprintf(stderr, "cannot make the folders under %s\n", qPrintable(place.base));
        return false;
    }
    const QString programDb = work.filePath(QStringLiteral("program.db"));
    const QString leanDb = work.filePath(QStringLiteral("lean.db"));
    const QString leanFile = work.filePath(kFileName);
    QFile leanInput(leanFile);
    if (!leanInput.open(QIODevice::WriteOnly) || leanInput.write(inputs.fileBytes) != inputs.fileBytes.size())
        return false;
    leanInput.close();

    std::printf("%s (%s):\n", place.name, qPrintable(work.path()));
    QStringList firstRows;
    for (int round = 0; round < rounds; ++round) {
        const auto runProgram = [&] {
            place.program.push_back(copyDatabase(inputs.clean, programDb)
                                        ? runZandrel(folder, programDb, work.path(), inputs.fileBytes)
                                        : -1);
        };
        const auto runLean = [&] {
            double seconds = -1;
            if (copyDatabase(inputs.clean, leanDb)) {
                LeanImport lean(leanDb);
                seconds = lean.run(leanFile);
                if (seconds < 0)
                    std::fprintf(stderr, "the C program failed: %s\n", qPrintable(lean.error()));
            }
            place.lean.push_back(seconds);
        };
        if (round % 2 == 0) {
            runProgram();
            runLean();
        } else {
            runLean();
            runProgram();
        }
        if (place.program.back() < 0 || place.lean.back() < 0)
            return false;
        const QStringList programRows = attendanceRowsOf(programDb);
        const QStringList leanRows = attendanceRowsOf(leanDb);
        if (programRows != leanRows) {
            std::fprintf(stderr, "the C program wrote other rows than Zandrel; first difference at %s\n",
                         qPrintable(firstDifference(programRows, leanRows)));
            return false;
        }
        if (round == 0)
            firstRows = programRows;
        std::printf("  round %d: Zandrel %.2f s, C program %.2f s", round + 1, place.program.back(), place.lean.back());
        if (!inputs.withHistory.isEmpty()) {
            // The same file without and with the history: the same rows from
            // the file's first day on.
            for (const bool history : {round % 2 == 0, round % 2 != 0}) {
                std::vector<double> &figures = history ? place.stored : place.none;
                figures.push_back(copyDatabase(history ? inputs.withHistory : inputs.clean, programDb)
                                      ? runImport(programDb, work.path(), inputs.fileBytes)
                                      : -1);
                if (figures.back() < 0)
                    return false;
                if (attendanceRowsOf(programDb, dateToRoc(kFirstDay)) != firstRows) {
                    std::fprintf(stderr, "the import's run wrote other rows than Zandrel\n");
                    return false;
                }
            }
            std::printf(", the import's run %.2f s, on the history %.2f s", place.none.back(), place.stored.back());
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    std::printf("  rows written alike in every round: %lld (clock, lateness, overtime and audit rows)\n",
                qlonglong(firstRows.size()));
    return true;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rounds = std::max(1, argument(args, QStringLiteral("--rounds"), 5));
    const int history = std::max(0, argument(args, QStringLiteral("--history"), 1000000));
    Inputs inputs;
    const QStringList lines = clockLines(argument(args, QStringLiteral("--lines"), kEmployees * kDays * 4));
    inputs.lines = int(lines.size());
    inputs.zandrel = QDir(app.applicationDirPath()).filePath(QStringLiteral("../bin/Zandrel"));
    if (!QFileInfo(inputs.zandrel).isExecutable()) {
        std::fprintf(stderr, "no built Zandrel at %s\n", qPrintable(inputs.zandrel));
        return 1;
    }
    for (const QString &line : lines)
        inputs.fileBytes += TextFile::encodeAnsi(line) + "\r\n";

    TempDatabase temp;
    if (!temp.isValid() || !seed(temp)) {
        std::fprintf(stderr, "cannot build the database: %s\n", qPrintable(temp.error()));
        return 1;
    }
    {
        Database db(temp.connectionString());
        db.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    Database::closeIdleConnections();
    inputs.clean = temp.file();

    Place disk{"on the disk, SQLite's flush as the program has it on both sides", QDir::tempPath(), {}, {}, {}, {}};
    Place memory{"in memory, where a flush costs nothing on either side", QStringLiteral("/dev/shm"), {}, {}, {}, {}};
    if (!QFileInfo(memory.base).isDir()) {
        std::fprintf(stderr, "no /dev/shm for the run in memory\n");
        return 1;
    }
    std::printf("Zandrel importing a %d-line file, from its start to the file in ok/, beside a C program writing the "
                "same rows in one transaction; %d rounds taking turns on fresh copies of one database\n",
                inputs.lines, rounds);
    if (!measure(disk, inputs, rounds))
        return 1;
    QTemporaryDir historyDir(memory.base + QStringLiteral("/bench_auto_import-history-XXXXXX"));
    if (history > 0) {
        inputs.withHistory = historyDir.filePath(QStringLiteral("history.db"));
        std::printf("adding %d clock-ins, as many clock-outs and half as many overtime rows ...\n", history);
        std::fflush(stdout);
        if (!historyDir.isValid() || !copyDatabase(inputs.clean, inputs.withHistory)
            || !addHistory(inputs.withHistory, history))
            return 1;
    }
    if (!measure(memory, inputs, rounds))
        return 1;

    bool met = true;
    for (const Place *place : {&disk, &memory}) {
        const double program = median(place->program), lean = median(place->lean);
        const double ratio = program / lean;
        met = met && ratio <= Goal;
        std::printf("%s: medians Zandrel %.2f s (%.0f lines/s), C program %.2f s (%.0f lines/s): ratio %.2f (goal: at "
                    "most %.0f)\n",
                    place->name, program, inputs.lines / program, lean, inputs.lines / lean, ratio, Goal);
    }
    if (history > 0) {
        const double none = median(memory.none) / inputs.lines * 1e6;
        const double stored = median(memory.stored) / inputs.lines * 1e6;
        met = met && stored / none <= GrowthGoal;
        std::printf("a line of the import's own run: %.1f us at none stored, %.1f us at %d stored clock rows a table: "
                    "ratio %.2f (goal: at most %.1f)\n",
                    none, stored, history, stored / none, GrowthGoal);
    }
    std::printf("%s\n", goalVerdict(met));
    return met ? 0 : 1;
}
