// Zandrel as a user runs it, importing one time-clock file of 20,000 lines
// (100 employees over 50 days, each day a check-in, a check-out, an overtime
// check-in and an overtime check-out, deriving lateness, overtime, flexible
// and holiday overtime rows with their audit rows; one day in 25 shaped by
// the 24-hour bound and the other clock-outs of a shift), beside the leanest
// honest writing of the same rows: a program of the SQLite C interface that
// reads the same file, parses it and binds its values as plain C strings, and
// runs the reads and writes every line needs, each statement prepared once,
// all lines in one transaction.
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

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

#include <iconv.h>
#include <sqlite3.h>

#include "AttendanceRules.h"
#include "BareSqlite.h"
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
// minutes to six hours. An employee's day is four lines; one day in 25 is
// shaped by the rules on which clock-in a clock-out closes, so that a floor
// applying other rules writes other rows:
//   0  a clock-out earlier than the day's later one, which arrived first:
//      it derives nothing;
//   1  a later clock-out after an earlier one: the earlier closed the shift;
//   2  a second overtime clock-in, at 20:00, left open, then
//   3  the next day a clock-out exactly 24 hours after it (no overtime),
//      before the rest of that day's punches;
//   4, 5  the same with the clock-out a second under 24 hours (overtime);
//   6  the day's overtime clock-out held back, then
//   7  the next day's punches, then the held-back clock-out: a clock-out of
//      the next day does not close the shift, a clock-in lies between.
QStringList clockLines(int count)
{
    QStringList lines;
    QStringList heldBack(kEmployees);
    for (int d = 0; d < kDays && lines.size() < count; ++d) {
        const QString day = kFirstDay.addDays(d).toString(QStringLiteral("yyyyMMdd"));
        for (int e = 0; e < kEmployees; ++e) {
            const QTime in(8, 15 + e % 30, 5);
            const QTime out = QTime(18, 30, 10).addSecs(60 * ((e * 7 + d) % 330));
            const auto line = [&](const QTime &time, const char *status) {
                return QStringLiteral("%1,%2,0000000001,%3,%4,%5")
                    .arg(day, time.toString(QStringLiteral("HH:mm:ss")), code(e), kName, QString::fromLatin1(status));
            };
            const QString checkIn = line(in, "Check-In"), checkOut = line(QTime(17, 30, 20), "Check-Out"),
                          overtimeIn = line(QTime(18, 0, 5), "Overtime: In");
            const QString lateIn = line(QTime(20, 0, 0), "Overtime: In");
            switch ((e * 7 + d) % 25) {
            case 0:
                lines << checkIn << overtimeIn << line(out, "Check-Out") << line(out.addSecs(-900), "Overtime: Out");
                break;
            case 1:
                lines << checkIn << overtimeIn << line(out.addSecs(-900), "Overtime: Out")
                      << line(out, "Overtime: Out");
                break;
            case 2:
            case 4:
                lines << checkIn << checkOut << overtimeIn << lateIn;
                break;
            case 3:
                lines << line(QTime(20, 0, 0), "Overtime: Out") << checkIn << checkOut << overtimeIn;
                break;
            case 5:
                lines << line(QTime(19, 59, 59), "Overtime: Out") << checkIn << checkOut << overtimeIn;
                break;
            case 6:
                lines << checkIn << checkOut << overtimeIn;
                heldBack[e] = line(out, "Overtime: Out");
                break;
            default:
                lines << checkIn << checkOut << overtimeIn << line(out, "Overtime: Out");
            }
            if (!heldBack.at(e).isEmpty() && (e * 7 + d) % 25 != 6) {
                lines << heldBack.at(e);
                heldBack[e].clear();
            }
        }
    }
    for (const QString &line : std::as_const(heldBack))
        if (!line.isEmpty())
            lines << line;
    return lines.mid(0, count);
}

// --- The SQLite C interface ---------------------------------------------------

// Runs `sql` (statements without values) on an open connection.
bool execC(sqlite3 *db, const char *sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// --- The C program ------------------------------------------------------------
//
// Plain C strings from the file to the statements: the bytes of a line are
// split where they lie, its date turned into a ROC date with integer
// arithmetic, the name decoded from the code page by iconv, and every value
// bound as the bytes it is. The rules the import applies (swipe states,
// lateness, the matching clock-in, pay day, the overtime split with its
// flexible row) are written here again on integers, for the values they give
// the rows this file makes; the comparison of the rows after each turn proves
// them the same, and the file holds the lines on which the matching clock-in
// of another rule would differ.

// Days since 1 March of year 0, for the distance between two dates.
long dayNumber(int year, int month, int day)
{
    if (month <= 2) {
        --year;
        month += 12;
    }
    return 365L * year + year / 4 - year / 100 + year / 400 + (153 * (month - 3) + 2) / 5 + day;
}

// "HH:mm" or "HH:mm:ss" to the minute of the day, seconds dropped; -1 when it is no time.
int minuteOfDay(Bytes time)
{
    if (time.size < 5 || time.data[2] != ':' || !digitsOnly({time.data, 2}) || !digitsOnly({time.data + 3, 2}))
        return -1;
    const int hour = decimal({time.data, 2}), minute = decimal({time.data + 3, 2});
    if (hour > 23 || minute > 59)
        return -1;
    if (time.size == 5)
        return hour * 60 + minute;
    if (time.size != 8 || time.data[5] != ':' || !digitsOnly({time.data + 6, 2}) || decimal({time.data + 6, 2}) > 59)
        return -1;
    return hour * 60 + minute;
}

// An employee's start column pair ("08", "30") as minutes of the day; -1 when none.
int startFrom(Bytes hourText, Bytes minuteText)
{
    const Bytes hour = hourText.trimmed(), minute = minuteText.trimmed();
    if (!digitsOnly(hour) || !digitsOnly(minute) || hour.size > 2 || minute.size > 2)
        return -1;
    const int h = decimal(hour), m = decimal(minute);
    return h > 23 || m > 59 ? -1 : h * 60 + m;
}

// The pay day of a day's rows: the 5th of the next month.
bool payDate(Bytes roc, Short *pay)
{
    CDate date;
    if (!fromRoc(roc, &date))
        return false;
    CDate next{date.month == 12 ? date.year + 1 : date.year, date.month == 12 ? 1 : date.month + 1, 5};
    next.day = std::min(next.day, daysInMonth(next.year, next.month));
    return toRoc(next, pay);
}

// "首刷", "二刷", ..., "九十九刷", "100刷".
void swipeState(int ordinal, Short *state)
{
    static const char *const units[10] = {"", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
    static const char *const tens[10] = {"", "十", "二十", "三十", "四十", "五十", "六十", "七十", "八十", "九十"};
    if (ordinal <= 1)
        state->size = std::snprintf(state->text, sizeof state->text, "首刷");
    else if (ordinal > 99)
        state->size = std::snprintf(state->text, sizeof state->text, "%d刷", ordinal);
    else
        state->size = std::snprintf(state->text, sizeof state->text, "%s%s刷", tens[ordinal / 10], units[ordinal % 10]);
}

// Hours to two decimals of `minutes`, without trailing zeros ("0.5", "2", "1.25").
void hoursText(int minutes, Short *text)
{
    const int hundredths = (minutes * 10 + 3) / 6;
    if (hundredths % 100 == 0)
        text->size = std::snprintf(text->text, sizeof text->text, "%d", hundredths / 100);
    else if (hundredths % 10 == 0)
        text->size = std::snprintf(text->text, sizeof text->text, "%d.%d", hundredths / 100, hundredths % 100 / 10);
    else
        text->size = std::snprintf(text->text, sizeof text->text, "%d.%02d", hundredths / 100, hundredths % 100);
}

void twoDigits(int value, Short *text)
{
    text->size = std::snprintf(text->text, sizeof text->text, "%02d", value);
}

void integerText(int value, Short *text)
{
    text->size = std::snprintf(text->text, sizeof text->text, "%d", value);
}

// An employee's 加班費2: its leading number, as digits and a count of decimals.
struct Rate {
    long long mantissa = 0;
    int scale = 0;
    bool valid = true;
};

Rate leadingRate(Bytes text)
{
    const Bytes t = text.trimmed();
    Rate rate;
    bool negative = false, point = false;
    int i = 0, digits = 0;
    if (i < t.size && (t.data[i] == '-' || t.data[i] == '+'))
        negative = t.data[i++] == '-';
    for (; i < t.size; ++i) {
        const char c = t.data[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9')
            break;
        if (rate.mantissa == 0 && c == '0' && !point)
            continue;
        // Beyond 18 digits this program has no room; the rule's own limit is 30.
        if (++digits > 18) {
            rate.valid = false;
            return rate;
        }
        rate.mantissa = rate.mantissa * 10 + (c - '0');
        if (point)
            ++rate.scale;
    }
    if (negative)
        rate.mantissa = -rate.mantissa;
    return rate;
}

void rateText(Rate rate, Short *text)
{
    while (rate.scale > 0 && rate.mantissa % 10 == 0) {
        rate.mantissa /= 10;
        --rate.scale;
    }
    const bool negative = rate.mantissa < 0;
    char digits[24];
    int n = std::snprintf(digits, sizeof digits, "%lld", negative ? -rate.mantissa : rate.mantissa);
    char *out = text->text;
    if (negative)
        *out++ = '-';
    if (rate.scale > 0) {
        if (n <= rate.scale) {
            std::memmove(digits + (rate.scale - n + 1), digits, size_t(n) + 1);
            std::memset(digits, '0', size_t(rate.scale - n + 1));
            n = rate.scale + 1;
        }
        std::memcpy(out, digits, size_t(n - rate.scale));
        out += n - rate.scale;
        *out++ = '.';
        std::memcpy(out, digits + n - rate.scale, size_t(rate.scale));
        out += rate.scale;
    } else {
        std::memcpy(out, digits, size_t(n));
        out += n;
    }
    *out = 0;
    text->size = int(out - text->text);
}

// The C program: the file read, then every line's reads and writes in one
// transaction, each statement prepared once.
class LeanImport
{
public:
    explicit LeanImport(const QString &file)
        : m_computer(ComputerName().toStdString()),
          m_station((ComputerName() + QLatin1Char('\\') + WindowsUserName()).toStdString()),
          m_fileName(QFile::encodeName(file).toStdString())
    {
        if (sqlite3_open_v2(m_fileName.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
            || !execC(m_db, "PRAGMA journal_mode=WAL")) {
            m_error = sqlite3_errmsg(m_db);
            return;
        }
        m_decode = iconv_open("UTF-8", "CP950");
        if (m_decode == iconv_t(-1)) {
            m_error = "the system cannot decode code page 950";
            return;
        }
        m_open = true;
    }
    ~LeanImport()
    {
        m_statements.clear();
        sqlite3_close(m_db);
        if (m_decode != iconv_t(-1))
            iconv_close(m_decode);
    }
    QString error() const
    {
        return QString::fromStdString(m_error.empty() && m_db ? std::string(sqlite3_errmsg(m_db)) : m_error);
    }

    // Seconds from reading the file to the commit; -1 on a failure.
    double run(const QString &path)
    {
        if (!m_open)
            return -1;
        QElapsedTimer timer;
        timer.start();
        FILE *input = std::fopen(QFile::encodeName(path).constData(), "rb");
        if (!input) {
            m_error = std::strerror(errno);
            return -1;
        }
        std::string bytes;
        char block[65536];
        for (size_t n; (n = std::fread(block, 1, sizeof block, input)) > 0;)
            bytes.append(block, n);
        std::fclose(input);
        if (!prepareAll() || !execC(m_db, "BEGIN IMMEDIATE"))
            return -1;
        const char *at = bytes.data();
        const char *const end = at + bytes.size();
        while (at < end) {
            const char *lineEnd = static_cast<const char *>(std::memchr(at, '\n', size_t(end - at)));
            if (!lineEnd)
                lineEnd = end;
            const char *next = lineEnd + (lineEnd < end ? 1 : 0);
            if (lineEnd > at && lineEnd[-1] == '\r')
                --lineEnd;
            if (lineEnd > at && !importLine({at, int(lineEnd - at)})) {
                execC(m_db, "ROLLBACK");
                return -1;
            }
            at = next;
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
        ShiftEnd,
        Holiday,
        OvertimeDay,
        OvertimeInsert,
        AuditInsert,
        Kinds
    };

    // What a line's employee row gives the rules.
    struct EmployeeRow {
        int lateFrom = -1, overtimeFrom = -1; // minutes of the day, -1: none
        Rate rate2;
        bool perHour = false;
        Short unit2;
    };

    // A slot of an overtime row: its number (1 to 5), and texts.
    struct Slot {
        int number = 0;
        const char *category = nullptr; // written again when set (holiday slots)
        Short startHour, startMinute, endHour, endMinute, hours, minutes;
    };

    struct Plan {
        Short overtimeDate, payDate;
        bool holiday = false;
        Slot regular[2];
        int regularSlots = 0;
        bool flexible = false;
        Slot flexSlot;
        Short rate, unit;
        long long amount = 0;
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
            MatchingClockInSql,
            ShiftEndSql,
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

    // The day's next number of a table; false when the read failed or the day is full.
    bool nextNumber(Kind kind, Bytes date, Short *number) { return nextSerial(q(kind), date, number); }

    // The name as UTF-8; the time clock writes the same few names again and
    // again, so the last one decoded is kept.
    bool decodeName(Bytes name, Bytes *decoded)
    {
        if (name.size != int(m_lastName.size()) || std::memcmp(name.data, m_lastName.data(), size_t(name.size)) != 0) {
            m_lastName.assign(name.data, size_t(name.size));
            m_decodedName.resize(size_t(name.size) * 4 + 4);
            char *in = m_lastName.data();
            char *out = m_decodedName.data();
            size_t inLeft = m_lastName.size(), outLeft = m_decodedName.size();
            iconv(m_decode, nullptr, nullptr, nullptr, nullptr);
            if (iconv(m_decode, &in, &inLeft, &out, &outLeft) == size_t(-1)) {
                m_lastName.clear();
                return false;
            }
            m_decodedName.resize(m_decodedName.size() - outLeft);
        }
        *decoded = {m_decodedName.data(), int(m_decodedName.size())};
        return true;
    }

    bool importLine(Bytes line)
    {
        Bytes f[6];
        int fields = 0;
        for (const char *at = line.data, *end = line.data + line.size; fields < 6;) {
            const char *comma = static_cast<const char *>(std::memchr(at, ',', size_t(end - at)));
            f[fields++] = {at, int((comma ? comma : end) - at)};
            if (!comma)
                break;
            at = comma + 1;
        }
        if (fields < 6 || f[0].size != 8 || !digitsOnly(f[0]))
            return false;
        Short date;
        const CDate day{decimal({f[0].data, 4}), decimal({f[0].data + 4, 2}), decimal({f[0].data + 6, 2})};
        if (!validDate(day) || !toRoc(day, &date))
            return false;
        // The status ends where a line's last field ends.
        const Bytes time = f[1], code = f[3], status = f[5];
        Bytes name;
        if (!decodeName(f[4], &name)) {
            m_error = "a name that is not in code page 950";
            return false;
        }

        if (!q(Employee).first({code}))
            return !q(Employee).failed(); // not imported: no such employee
        EmployeeRow employee;
        employee.lateFrom = startFrom(q(Employee).text(0), q(Employee).text(1));
        employee.overtimeFrom = startFrom(q(Employee).text(2), q(Employee).text(3));
        employee.rate2 = leadingRate(q(Employee).text(4));
        employee.unit2.set(q(Employee).text(5).trimmed());
        employee.perHour = Bytes(employee.unit2) == "時";
        q(Employee).reset();

        const bool in = status.endsWith("In");
        if (!q(in ? InDay : OutDay).first({code, Bytes(date)}))
            return false;
        const int dayRows = q(in ? InDay : OutDay).integer(0);
        q(in ? InDay : OutDay).reset();
        if (dayRows > 0) {
            const bool stored = q(in ? InStored : OutStored).first({code, Bytes(date), time});
            q(in ? InStored : OutStored).reset();
            if (stored)
                return true; // stored already
            if (q(in ? InStored : OutStored).failed())
                return false;
        }
        Short number, state;
        swipeState(dayRows + 1, &state);
        if (!nextNumber(in ? InNumbers : OutNumbers, Bytes(date), &number)
            || !q(in ? InInsert : OutInsert).run({Bytes(number), Bytes(date), time, code, Bytes(state)}))
            return false;
        if (status == "Check-In" && dayRows == 0)
            return lateness(Bytes(date), time, code, name, employee);
        if (status == "Overtime: Out")
            return overtime(Bytes(date), time, code, name, Bytes(number), employee);
        return true;
    }

    bool lateness(Bytes date, Bytes time, Bytes code, Bytes name, const EmployeeRow &employee)
    {
        if (employee.lateFrom < 0)
            return true;
        const int minutes = minuteOfDay(time) - employee.lateFrom;
        if (minutes <= 0)
            return true;
        const bool onLeave = q(OnLeave).first({code, date});
        q(OnLeave).reset();
        const bool lateAlready = !onLeave && q(LateDay).first({code, date});
        q(LateDay).reset();
        if (onLeave || lateAlready)
            return !q(OnLeave).failed() && !q(LateDay).failed();
        Short number, pay, minutesText;
        integerText(minutes, &minutesText);
        return nextNumber(LateNumbers, date, &number) && payDate(date, &pay)
               && q(LateInsert).run({Bytes(number), code, name, date, Bytes(pay), Bytes(minutesText)});
    }

    // The overtime split as the import applies it: the overtime dated by the
    // clock-out, slot 1 of a holiday row without hours, flexible overtime on.
    bool split(const Short &inDate, const Short &inTime, Bytes outDate, Bytes outTime, const char *holidayWeekday,
               const EmployeeRow &employee, Plan *plan)
    {
        plan->holiday = holidayWeekday != nullptr;
        if (!plan->holiday && employee.overtimeFrom < 0)
            return true;
        const int out = minuteOfDay(outTime);
        CDate outDay;
        if (out < 0 || !fromRoc(outDate, &outDay))
            return false;
        int minutes = 0;
        if (plan->holiday) {
            const int inMinute = minuteOfDay(Bytes(inTime));
            CDate inDay;
            if (inMinute < 0 || !fromRoc(Bytes(inDate), &inDay))
                return false;
            minutes =
                int(dayNumber(outDay.year, outDay.month, outDay.day) - dayNumber(inDay.year, inDay.month, inDay.day))
                    * 24 * 60
                + out - inMinute;
            if (minutes <= 0)
                return true;
            const int end = inMinute + minutes;
            Slot &slot = plan->regular[plan->regularSlots++];
            slot.number = std::strcmp(holidayWeekday, "日") == 0 ? 4 : 3;
            slot.category = category(slot.number);
            twoDigits(inMinute / 60, &slot.startHour);
            twoDigits(inMinute % 60, &slot.startMinute);
            twoDigits(end / 60, &slot.endHour);
            twoDigits(end % 60, &slot.endMinute);
            hoursText(minutes, &slot.hours);
            integerText(minutes, &slot.minutes);
        } else {
            const int start = employee.overtimeFrom;
            minutes = out - start;
            if (minutes <= 0)
                return true;
            const bool flex = minutes > 240;
            Slot &first = plan->regular[plan->regularSlots++];
            first.number = 1;
            twoDigits(start / 60, &first.startHour);
            twoDigits(start % 60, &first.startMinute);
            twoDigits(out / 60, &first.endHour);
            twoDigits(out % 60, &first.endMinute);
            hoursText(minutes, &first.hours);
            integerText(minutes, &first.minutes);
            if (minutes > 120) {
                twoDigits(start / 60 + 2, &first.endHour);
                first.endMinute = first.startMinute;
                integerText(2, &first.hours);
                integerText(120, &first.minutes);
                Slot &second = plan->regular[plan->regularSlots++];
                second.number = 2;
                second.startHour = first.endHour;
                second.startMinute = first.startMinute;
                twoDigits(out / 60, &second.endHour);
                twoDigits(out % 60, &second.endMinute);
                hoursText(minutes - 120, &second.hours);
                integerText(minutes - 120, &second.minutes);
                if (flex) {
                    twoDigits(start / 60 + 4, &second.endHour);
                    second.endMinute = first.startMinute;
                    integerText(2, &second.hours);
                    integerText(120, &second.minutes);
                }
            }
            if (flex) {
                if (!employee.rate2.valid)
                    return false;
                plan->flexible = true;
                Slot &slot = plan->flexSlot;
                slot.number = 2;
                twoDigits(start / 60 + 4, &slot.startHour);
                slot.startMinute = first.startMinute;
                twoDigits(out / 60, &slot.endHour);
                twoDigits(out % 60, &slot.endMinute);
                hoursText(minutes - 240, &slot.hours);
                integerText(minutes - 240, &slot.minutes);
                rateText(employee.rate2, &plan->rate);
                plan->unit = employee.unit2;
                // From the hours as written (two decimals), halves away from zero.
                const __int128 numerator =
                    __int128((minutes - 240) * 10 + 3) / 6 * employee.rate2.mantissa * (employee.perHour ? 1 : 60);
                __int128 denominator = 100;
                for (int i = 0; i < employee.rate2.scale; ++i)
                    denominator *= 10;
                const __int128 magnitude = numerator < 0 ? -numerator : numerator;
                const __int128 quotient = (2 * magnitude + denominator) / (2 * denominator);
                plan->amount = (long long)(numerator < 0 ? -quotient : quotient);
            }
        }
        plan->overtimeDate.set(outDate);
        return payDate(outDate, &plan->payDate);
    }

    static const char *category(int slot)
    {
        static const char *const categories[5] = {"加班費1", "加班費2", "假日加班1", "假日加班2", "加班費3"};
        return categories[slot - 1];
    }

    // The matching clock-in as the import finds it: the latest at or before
    // the clock-out, less than 24 hours before it, and no other clock-out of
    // that shift stored, whether before this one or after it.
    bool overtime(Bytes date, Bytes time, Bytes code, Bytes name, Bytes clockOutNumber, const EmployeeRow &employee)
    {
        CDate outDay;
        Short dayBefore;
        if (!fromRoc(date, &outDay) || !toRoc(addDays(outDay, -1), &dayBefore))
            return false;
        if (!q(MatchingIn).first({code, Bytes(dayBefore), date, time})) {
            q(MatchingIn).reset();
            return !q(MatchingIn).failed();
        }
        Short inDate, inTime, dayAfter;
        inDate.set(q(MatchingIn).text(0));
        inTime.set(q(MatchingIn).text(1));
        q(MatchingIn).reset();
        CDate inDay;
        if (!fromRoc(Bytes(inDate), &inDay) || !toRoc(addDays(inDay, 1), &dayAfter))
            return false;
        const bool closed = q(ShiftEnd).first({code, Bytes(inDate), Bytes(inTime), Bytes(dayAfter), clockOutNumber});
        q(ShiftEnd).reset();
        if (closed || q(ShiftEnd).failed())
            return !q(ShiftEnd).failed(); // the shift has another end
        Short weekday;
        const bool holiday = q(Holiday).first({Bytes(inDate).trimmed()});
        if (holiday)
            weekday.set(q(Holiday).text(0).trimmed());
        q(Holiday).reset();
        Plan plan;
        if (!split(inDate, inTime, date, time, holiday ? weekday.text : nullptr, employee, &plan)) {
            m_error = "overtime split failed";
            return false;
        }
        if (plan.regularSlots == 0)
            return true;
        const bool dayHasRow = q(OvertimeDay).first({code, Bytes(plan.overtimeDate)});
        q(OvertimeDay).reset();
        if (dayHasRow) {
            m_error = "the lines make a second overtime row a day, which this program does not write";
            return false;
        }
        return newOvertimeRow(code, name, plan, OvertimeRow::Regular,
                              plan.holiday ? SlotOneHours::None : SlotOneHours::Zero)
               && (!plan.flexible || newOvertimeRow(code, name, plan, OvertimeRow::Flexible, SlotOneHours::None));
    }

    // The row's 57 values in the insert's order (overtimeColumnNames): each
    // slot's category with its times empty, its hours and minutes "0" (slot
    // 1's only when `zeroSlot1`), rate "0", unit "", amount 0; then the plan's
    // slots; the flexible row's slot, rate, unit and amount. Then its audit row.
    bool newOvertimeRow(Bytes code, Bytes name, const Plan &plan, OvertimeRow kind, SlotOneHours slotOne)
    {
        const bool flexible = kind == OvertimeRow::Flexible;
        const bool zeroSlot1 = slotOne == SlotOneHours::Zero;
        Short number;
        if (!nextNumber(OvertimeNumbers, Bytes(plan.overtimeDate), &number))
            return false;
        CStatement &insert = q(OvertimeInsert);
        insert.reset();
        insert.bind(1, Bytes(number));
        insert.bind(2, code);
        insert.bind(3, name);
        insert.bind(4, Bytes(plan.overtimeDate));
        insert.bind(5, Bytes(plan.payDate));
        const auto column = [](int slot, int offset) { return 6 + (slot - 1) * 10 + offset; };
        for (int n = 1; n <= 5; ++n) {
            insert.bind(column(n, 0), Bytes{category(n), int(std::strlen(category(n)))});
            for (int offset = 1; offset <= 4; ++offset)
                insert.bind(column(n, offset), Bytes());
            const Bytes zero = n > 1 || zeroSlot1 ? Bytes{"0", 1} : Bytes();
            insert.bind(column(n, 5), zero);
            insert.bind(column(n, 6), zero);
            insert.bind(column(n, 7), Bytes{"0", 1});
            insert.bind(column(n, 8), Bytes{"", 0});
            insert.bind(column(n, 9), 0LL);
        }
        insert.bind(56, Bytes());
        insert.bind(57, flexible ? Bytes{"1", 1} : Bytes{"0", 1});
        const auto bindSlot = [&](const Slot &slot) {
            if (slot.category)
                insert.bind(column(slot.number, 0), Bytes{slot.category, int(std::strlen(slot.category))});
            insert.bind(column(slot.number, 1), Bytes(slot.startHour));
            insert.bind(column(slot.number, 2), Bytes(slot.startMinute));
            insert.bind(column(slot.number, 3), Bytes(slot.endHour));
            insert.bind(column(slot.number, 4), Bytes(slot.endMinute));
            insert.bind(column(slot.number, 5), Bytes(slot.hours));
            insert.bind(column(slot.number, 6), Bytes(slot.minutes));
        };
        if (flexible) {
            bindSlot(plan.flexSlot);
            insert.bind(column(2, 7), Bytes(plan.rate));
            insert.bind(column(2, 8), Bytes(plan.unit));
            insert.bind(column(2, 9), plan.amount);
        } else {
            for (int i = 0; i < plan.regularSlots; ++i)
                bindSlot(plan.regular[i]);
        }
        if (!insert.step())
            return false;
        return q(AuditInsert)
            .run({Bytes(number),
                  {m_station.data(), int(m_station.size())},
                  {m_computer.data(), int(m_computer.size())},
                  {m_auditUser, int(std::strlen(m_auditUser))},
                  {"加班", int(std::strlen("加班"))},
                  auditStamp()});
    }

    // "1130401-08:15:05", made again when the second changes.
    Bytes auditStamp()
    {
        const std::time_t now = std::time(nullptr);
        if (now != m_stampSecond) {
            m_stampSecond = now;
            std::tm local{};
            localtime_r(&now, &local);
            m_stamp.size = std::snprintf(m_stamp.text, sizeof m_stamp.text, "%03d%02d%02d-%02d:%02d:%02d",
                                         local.tm_year + 1900 - 1911, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                         local.tm_min, local.tm_sec);
        }
        return Bytes(m_stamp);
    }

    sqlite3 *m_db = nullptr;
    bool m_open = false;
    std::string m_error;
    std::vector<std::unique_ptr<CStatement>> m_statements;
    // As the program names its station in the audit rows.
    const std::string m_computer;
    const std::string m_station;
    const char *const m_auditUser = "(刷卡自動產生)";
    const std::string m_fileName;
    iconv_t m_decode = iconv_t(-1);
    std::string m_lastName, m_decodedName;
    std::time_t m_stampSecond = -1;
    Short m_stamp;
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
            ok = in.runQt({number, date, code(e)}) && out.runQt({number, date, code(e)})
                 && (e % 2 != 0 || overtime.runQt({number, code(e), date, date}));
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
        ok = update.runQt({importFolder, dailyTime});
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
    inputs.zandrel = builtZandrel();
    if (inputs.zandrel.isEmpty())
        return 1;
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
