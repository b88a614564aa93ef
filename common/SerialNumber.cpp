/*
 * Works out the next record number of a day and reports failures as a RuleStatus.
 * DailySerialNumber checks the date, reads the day's numbers on the caller's connection and leaves
 * the counting to nextSerialAfter, which needs no database. No row is written here, so the number
 * is taken only once the caller stores it.
 */
#include "SerialNumber.h"

#include <QSqlQuery>

#include "Database.h"
#include "RocDate.h"

bool RuleStatus::isDuplicateKey() const
{
    // Only a DatabaseError carries a driver error, so the kind is tested first.
    return kind == DatabaseError && Database::isDuplicateKey(sqlError);
}

RuleStatus RuleStatus::fromDatabase(const Database &db)
{
    RuleStatus status;
    status.kind = DatabaseError;
    status.sqlError = db.lastError();
    status.message = Database::describe(status.sqlError);
    return status;
}

RuleStatus RuleStatus::invalid(const QString &message)
{
    RuleStatus status;
    status.kind = InvalidValue;
    status.message = message;
    return status;
}

QString serialExhaustedMessage()
{
    return QStringLiteral("當日流水單號已達999筆!");
}

namespace {
struct NumberedColumn {
    const char *table;
    const char *column;
};

NumberedColumn numberedColumn(SerialTable table)
{
    switch (table) {
    case SerialTable::ClockIn:
        return {"上班資料", "流水單號"};
    case SerialTable::ClockOut:
        return {"下班資料", "流水單號"};
    case SerialTable::Lateness:
        return {"遲到資料", "遲到單號"};
    case SerialTable::Overtime:
        break;
    }
    return {"加班資料", "加班單號"};
}

bool isDigits(const QString &text)
{
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return !text.isEmpty();
}
} // namespace

bool nextSerialAfter(const QString &date, const QStringList &existing, QString *number)
{
    int highest = 0;
    for (const QString &raw : existing) {
        const QString value = raw.trimmed();
        // A clerk may have typed a number with letters in it; only the
        // date followed by three digits takes part in the count.
        if (value.size() != date.size() + 3 || !value.startsWith(date))
            continue;
        const QString tail = value.right(3);
        if (!isDigits(tail))
            continue;
        // The highest number counts, not the first gap: 1130501001 and 1130501007 lead to
        // 1130501008.
        highest = qMax(highest, tail.toInt());
    }
    // A fourth digit would break the fixed width that the size test above relies on.
    if (highest >= 999)
        return false;
    *number = date + QStringLiteral("%1").arg(highest + 1, 3, 10, QLatin1Char('0'));
    return true;
}

RuleStatus DailySerialNumber(Database &db, SerialTable table, const QString &date, QString *number)
{
    // Cleared first, so every failure below leaves the caller an empty number.
    number->clear();
    // A date that passes is seven plain digits, so the trailing % is the only wildcard in the LIKE
    // pattern below.
    if (date.size() != 7 || !rocToDate(date).isValid())
        return RuleStatus::invalid(QStringLiteral("「日期」日期輸入錯誤!"));

    const NumberedColumn target = numberedColumn(table);
    const QString column = QString::fromUtf8(target.column);
    // Every number of the day is read: the greatest in text order may be one a
    // clerk typed, and fixed-width text columns may pad values with blanks.
    if (!db.open())
        return RuleStatus::fromDatabase(db);
    // Identifiers cannot be bound as parameters, so they are put into the text from the fixed
    // list; the date is bound.
    QSqlQuery query = db.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %1 LIKE ?")
                                     .arg(column, QString::fromUtf8(target.table)));
    if (!db.exec(query, {date + QLatin1Char('%')}))
        return RuleStatus::fromDatabase(db);
    QStringList existing;
    while (query.next())
        existing << Database::text(query.value(0));

    if (!nextSerialAfter(date, existing, number)) {
        RuleStatus status;
        status.kind = RuleStatus::SerialExhausted;
        status.message = serialExhaustedMessage();
        return status;
    }
    return {};
}
