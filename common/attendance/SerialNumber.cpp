#include "SerialNumber.h"

#include <QSqlQuery>

#include "Database.h"
#include "RocDate.h"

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

// Built once for each table: the import asks for a number on every line.
const QString &dayNumbersStatement(SerialTable table)
{
    static const auto build = [](SerialTable of) {
        const NumberedColumn target = numberedColumn(of);
        return QStringLiteral("SELECT %1 FROM %2 WHERE %1 >= ? AND %1 < ? ORDER BY %1 DESC")
            .arg(QString::fromUtf8(target.column), QString::fromUtf8(target.table));
    };
    // In the order of SerialTable.
    static const QString statements[] = {build(SerialTable::ClockIn), build(SerialTable::ClockOut),
                                         build(SerialTable::Lateness), build(SerialTable::Overtime)};
    return statements[int(table)];
}
} // namespace

RuleStatus DailySerialNumber(Database &db, SerialTable table, const QString &date, QString *number)
{
    number->clear();
    if (date.size() != 7 || !rocToDate(date).isValid())
        return RuleStatus::invalid(QStringLiteral("「日期」日期輸入錯誤!"));

    // The day's numbers are read from the greatest down: the first made of
    // the date and three digits is the highest counter, so one seek on the
    // key's index usually ends the read, however many numbers the day has.
    // A number a clerk typed that sorts above it (letters, more digits,
    // blanks after it) is passed over on the way. The key range from the
    // date up to the date's successor (1130315 up to 1130316, 1130319 up to
    // 1130320) holds every number that starts with the date, and uses the
    // key's index on every engine; a bound LIKE pattern makes SQLite scan the
    // whole index.
    if (!db.open())
        return RuleStatus::fromDatabase(db);
    const QString successor = QStringLiteral("%1").arg(date.toLongLong() + 1, 7, 10, QLatin1Char('0'));
    CachedQuery query = db.prepareCached(dayNumbersStatement(table));
    if (!db.exec(query, {date, successor}))
        return RuleStatus::fromDatabase(db);
    int highest = 0;
    while (query->next()) {
        if (const std::optional<int> counter = serialCounter(date, Database::text(query->value(0)))) {
            highest = *counter;
            break;
        }
    }

    if (!serialAfter(date, highest, number)) {
        RuleStatus status;
        status.kind = RuleStatus::SerialExhausted;
        status.message = serialExhaustedMessage();
        return status;
    }
    return {};
}
