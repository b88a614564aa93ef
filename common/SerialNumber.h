#pragma once
// The daily record number shared by every writer of a numbered table, and the
// outcome type of the attendance rules that work inside a caller's transaction.
#include <QSqlError>
#include <QString>
#include <QStringList>

class Database;

// What a rule run inside the caller's transaction ended with. The caller shows
// `message` under its own error title and rolls back unless ok().
struct RuleStatus
{
    enum Kind { Ok, DatabaseError, SerialExhausted, InvalidValue };
    Kind kind = Ok;
    QString message;
    QSqlError sqlError; // the driver's error, for DatabaseError

    bool ok() const { return kind == Ok; }
    explicit operator bool() const { return ok(); }
    // A unique key refused a row (the clerk programs say "流水單號重複!").
    bool isDuplicateKey() const;

    static RuleStatus fromDatabase(const Database &db);
    static RuleStatus invalid(const QString &message);
};

// Shown when a date already holds 999 numbers of a table.
QString serialExhaustedMessage();

// The numbered tables; the table and column come from here, never from input.
enum class SerialTable {
    ClockIn,  // 上班資料.流水單號
    ClockOut, // 下班資料.流水單號
    Lateness, // 遲到資料.遲到單號
    Overtime, // 加班資料.加班單號
};

// The counter that follows `existing` numbers of `date`: only numbers of exactly
// the date and three digits count; "001" when there is none. False when the
// date already holds 999.
bool nextSerialAfter(const QString &date, const QStringList &existing, QString *number);

// The next DailySerialNumber of `table` for `date` (7-digit RocDate), read on
// the caller's open connection so rows of its own transaction count.
RuleStatus DailySerialNumber(Database &db, SerialTable table, const QString &date, QString *number);
