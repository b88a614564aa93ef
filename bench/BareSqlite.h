#pragma once
// The bare side's statements on the SQLite C interface, for the benchmarks
// whose floor is that interface itself: each statement prepared once on a
// connection kept open, then only reset and given new values, each bound as
// the bytes it is; the values of Qt only where the figures are not taken
// (bindQtValue, for setting a database up).
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include <sqlite3.h>

// Binds a value of Qt as SQLite keeps it: NULL, an integer, or UTF-8 text.
inline void bindQtValue(sqlite3_stmt *statement, int at, const QVariant &value)
{
    if (value.isNull()) {
        sqlite3_bind_null(statement, at);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        sqlite3_bind_int64(statement, at, value.toLongLong());
        return;
    default: {
        const QByteArray utf8 = value.toString().toUtf8();
        sqlite3_bind_text(statement, at, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    }
}

// A piece of text: bytes that are not ended by a zero.
struct Bytes {
    const char *data = nullptr;
    int size = 0;

    // The bytes of a literal or of any text ended by a zero.
    static Bytes of(const char *text) { return {text, int(std::strlen(text))}; }
    bool operator==(const char *text) const
    {
        return size == int(std::strlen(text)) && std::memcmp(data, text, size_t(size)) == 0;
    }
    bool endsWith(const char *text) const
    {
        const int n = int(std::strlen(text));
        return size >= n && std::memcmp(data + size - n, text, size_t(n)) == 0;
    }
    Bytes trimmed() const
    {
        Bytes t = *this;
        while (t.size > 0 && std::isspace(static_cast<unsigned char>(*t.data))) {
            ++t.data;
            --t.size;
        }
        while (t.size > 0 && std::isspace(static_cast<unsigned char>(t.data[t.size - 1])))
            --t.size;
        return t;
    }
};

// A column's text, valid until the statement steps or is reset.
inline Bytes columnBytes(sqlite3_stmt *statement, int column)
{
    return {reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
            sqlite3_column_bytes(statement, column)};
}

// Up to 31 bytes kept beyond a statement's step (a date, a time, a stamp).
struct Short {
    char text[32] = "";
    int size = 0;
    explicit operator Bytes() const { return {text, size}; }
    void set(Bytes bytes)
    {
        size = std::min(bytes.size, 31);
        std::memcpy(text, bytes.data, size_t(size));
        text[size] = 0;
    }
};

inline bool digitsOnly(Bytes t)
{
    for (int i = 0; i < t.size; ++i)
        if (t.data[i] < '0' || t.data[i] > '9')
            return false;
    return true;
}

inline int decimal(Bytes t)
{
    int value = 0;
    for (int i = 0; i < t.size; ++i)
        value = value * 10 + (t.data[i] - '0');
    return value;
}

// A statement prepared once and run again and again with new values, each
// bound as the bytes it is.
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

    // Binds `values` (a null data is NULL) and takes the first step: true when a row came.
    bool first(std::initializer_list<Bytes> values)
    {
        sqlite3_reset(m_statement);
        int at = 0;
        for (const Bytes &value : values)
            bind(++at, value);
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
    bool run(std::initializer_list<Bytes> values)
    {
        first(values);
        return !m_failed;
    }
    // Runs a statement that returns no rows with values of Qt, where no
    // figure is taken (setting a database up).
    bool runQt(const QVariantList &values)
    {
        sqlite3_reset(m_statement);
        for (int i = 0; i < values.size(); ++i)
            bindQtValue(m_statement, i + 1, values.at(i));
        next();
        return !m_failed;
    }
    void bind(int at, Bytes value)
    {
        if (!value.data)
            sqlite3_bind_null(m_statement, at);
        else
            sqlite3_bind_text(m_statement, at, value.data, value.size, SQLITE_STATIC);
    }
    void bind(int at, long long value) { sqlite3_bind_int64(m_statement, at, value); }
    bool step()
    {
        next();
        return !m_failed;
    }
    void reset() { sqlite3_reset(m_statement); }
    Bytes text(int column) const { return columnBytes(m_statement, column); }
    int integer(int column) const { return sqlite3_column_int(m_statement, column); }
    bool failed() const { return m_failed; }

private:
    sqlite3_stmt *m_statement = nullptr;
    bool m_failed = false;
};

// The day's next record number, from `numbers`: "SELECT <number> FROM <table>
// WHERE <number> >= ? AND <number> < ? ORDER BY <number> DESC", given the
// date and the date's digits plus one. The first number of the date and
// three digits is the one to follow, as the numbering's rule counts; false
// when the read failed or the day is full.
inline bool nextSerial(CStatement &numbers, Bytes date, Short *number)
{
    Short successor;
    successor.set(date);
    for (int i = successor.size - 1; i >= 0; --i) {
        if (successor.text[i] != '9') {
            ++successor.text[i];
            break;
        }
        successor.text[i] = '0';
    }
    int highest = 0;
    for (bool found = numbers.first({date, Bytes(successor)}); found; found = numbers.next()) {
        const Bytes value = numbers.text(0).trimmed();
        if (value.size == date.size + 3 && std::memcmp(value.data, date.data, size_t(date.size)) == 0
            && digitsOnly({value.data + date.size, 3})) {
            highest = decimal({value.data + date.size, 3});
            break;
        }
    }
    numbers.reset();
    if (numbers.failed() || highest >= 999)
        return false;
    number->size = std::snprintf(number->text, sizeof number->text, "%.*s%03d", date.size, date.data, highest + 1);
    return true;
}

// --- Dates of the clock tables, on integers ---------------------------------

struct CDate {
    int year = 0, month = 0, day = 0; // Gregorian
};

inline bool leapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

inline int daysInMonth(int year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leapYear(year) ? 29 : days[month - 1];
}

inline bool validDate(const CDate &d)
{
    return d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= daysInMonth(d.year, d.month);
}

// The day before or after (`days` -1 or 1).
inline CDate addDays(CDate d, int days)
{
    d.day += days;
    if (d.day < 1) {
        if (--d.month < 1) {
            d.month = 12;
            --d.year;
        }
        d.day = daysInMonth(d.year, d.month);
    } else if (d.day > daysInMonth(d.year, d.month)) {
        d.day = 1;
        if (++d.month > 12) {
            d.month = 1;
            ++d.year;
        }
    }
    return d;
}

// "1130401" to a date; false when it is none.
inline bool fromRoc(Bytes roc, CDate *date)
{
    if (roc.size != 7 || !digitsOnly(roc))
        return false;
    *date = {decimal({roc.data, 3}) + 1911, decimal({roc.data + 3, 2}), decimal({roc.data + 5, 2})};
    return date->year > 1911 && validDate(*date);
}

// A date as seven digits of ROC year, month and day; false outside years 1 to 999.
inline bool toRoc(const CDate &date, Short *roc)
{
    const int year = date.year - 1911;
    if (year < 1 || year > 999)
        return false;
    roc->size = std::snprintf(roc->text, sizeof roc->text, "%03d%02d%02d", year, date.month, date.day);
    return true;
}

// --- The matching clock-in of a clock-out ------------------------------------
//
// The latest clock-in of employee ?1 at or before the clock-out (?3, ?4) and
// less than 24 hours before it: after (?2, ?4), ?2 the day before ?3.
inline constexpr const char *MatchingClockInSql =
    "SELECT 上班日期, 上班時間 FROM 上班資料 WHERE 員工代號 = ?1 AND (上班日期, 上班時間) > (?2, ?4) "
    "AND (上班日期, 上班時間) <= (?3, ?4) ORDER BY 上班日期 DESC, 上班時間 DESC LIMIT 1";
// A row when another clock-out of employee ?1 ends the shift the clock-in
// (?2, ?3) opened, before or after the clock-out whose row is ?5: after the
// clock-in, before the same time the next day (?4), no clock-in between.
// Then the clock-out derives nothing.
inline constexpr const char *ShiftEndSql =
    "SELECT 1 FROM 下班資料 o WHERE o.員工代號 = ?1 AND (o.下班日期, o.下班時間) > (?2, ?3) "
    "AND (o.下班日期, o.下班時間) < (?4, ?3) AND o.流水單號 <> ?5 AND NOT EXISTS (SELECT 1 FROM 上班資料 i "
    "WHERE i.員工代號 = ?1 AND (i.上班日期, i.上班時間) > (?2, ?3) "
    "AND (i.上班日期, i.上班時間) <= (o.下班日期, o.下班時間)) LIMIT 1";
