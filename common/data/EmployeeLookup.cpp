/*
 * Finds one employee by code, name or card number with a single query, and keeps the row only when
 * no second one follows.
 */
#include "EmployeeLookup.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "Database.h"
#include "EmployeeRecord.h"

RuleStatus lookupEmployeeByKey(Database &db, const QString &key, const QStringList &columns, EmployeeScope scope,
                               std::optional<QStringList> *found)
{
    found->reset();
    if (!db.open())
        return RuleStatus::fromDatabase(db);
    // The parentheses matter: AND binds tighter than OR, so without them the condition added below
    // would restrict only the 卡號 match.
    QString sql = QStringLiteral("SELECT %1 FROM 人事資料 WHERE (員工代號 = ? OR 員工姓名 = ? OR 卡號 = ?)")
                      .arg(employeeSelectList(columns));
    if (scope == EmployeeScope::Current)
        sql += QStringLiteral(" AND ") + CurrentEmployeeCondition;
    CachedQuery query = db.prepareCached(sql);
    if (!db.exec(query, {key, key, key}))
        return RuleStatus::fromDatabase(db);
    // No match is a good status with `found` empty, the same answer as for several matches.
    if (!query->next())
        return {};
    QStringList values;
    const QSqlRecord row = query->record();
    values.reserve(row.count());
    for (int i = 0; i < row.count(); ++i)
        values << Database::text(row.value(i));
    // A second row makes the key ambiguous; no need to read further.
    if (query->next())
        return {};
    *found = values;
    return {};
}
