#pragma once
// The outcome type of the attendance rules, whether they only compute or work
// inside a caller's transaction, and of the data routines of the windows.
#include <QSqlError>
#include <QString>

class Database;

// What a rule run inside the caller's transaction ended with. The caller shows
// `message` under its own error title and rolls back unless ok().
struct RuleStatus {
    enum Kind { Ok, DatabaseError, SerialExhausted, InvalidValue, Failed };
    Kind kind = Ok;
    QString message;
    QSqlError sqlError; // the driver's error, for DatabaseError

    bool ok() const { return kind == Ok; }
    explicit operator bool() const { return ok(); }
    // A unique key refused a row (the clerk programs say "流水單號重複!").
    bool isDuplicateKey() const;

    static RuleStatus fromDatabase(const Database &db);
    // Ok when `ok`, else the connection's error.
    static RuleStatus fromDatabase(const Database &db, bool ok);
    static RuleStatus invalid(const QString &message);
    // Any other failure, shown as `message` ("此筆資料已不存在!").
    static RuleStatus failed(const QString &message);
};
