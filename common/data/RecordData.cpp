/*
 * Reads records and the employees they belong to, for showing, searching and printing. A
 * BrowseOrder supplies the table and column names, which are built into the SQL text, while keys,
 * dates and keywords are bound as values. Each database routine opens the connection first and
 * turns a failure into a RuleStatus. Finding no row is not a failure: it shows in the found flag,
 * in an empty EmployeeRecord or in an empty snapshot, so callers check the status first and then
 * the result.
 */
#include "RecordData.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "Database.h"
#include "EmployeeRecord.h"
#include "TextHelpers.h"

QString recordGoneMessage()
{
    return QStringLiteral("此筆資料已不存在!");
}

namespace {
// The first row of `sql` with `values` as text; `found` false without one.
RuleStatus readFirstRow(Database &db, const QString &sql, const QVariantList &values, int columns, QStringList *row,
                        bool *found)
{
    // Cleared before anything can fail, so a caller never sees the values of an earlier read.
    row->clear();
    *found = false;
    if (!db.open())
        return RuleStatus::fromDatabase(db);
    CachedQuery query = db.prepareCached(sql);
    if (!db.exec(query, values))
        return RuleStatus::fromDatabase(db);
    if (query->next()) {
        *found = true;
        // The count must match the select list, as both callers ensure by passing the size of the
        // list they joined.
        for (int i = 0; i < columns; ++i)
            *row << Database::text(query->value(i));
    }
    return {};
}
} // namespace

RuleStatus readRecordColumns(Database &db, const BrowseOrder &table, const QString &serial, const QStringList &columns,
                             QStringList *values, bool *found)
{
    return readFirstRow(db,
                        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                            .arg(columns.join(QStringLiteral(", ")), table.table, table.serialColumn),
                        {serial}, int(columns.size()), values, found);
}

// The inner join makes found false in two cases: the record is gone, or its employee has no 人事資料
// row. The table must name an employee column.
RuleStatus readRecordEmployee(Database &db, const BrowseOrder &table, const QString &serial, const QStringList &columns,
                              QStringList *values, bool *found)
{
    QStringList qualified;
    for (const QString &column : columns)
        qualified << QStringLiteral("p.") + column;
    return readFirstRow(
        db,
        QStringLiteral("SELECT %1 FROM 人事資料 p INNER JOIN %2 r ON p.員工代號 = r.%3 WHERE r.%4 = ?")
            .arg(qualified.join(QStringLiteral(", ")), table.table, table.employeeColumn, table.serialColumn),
        {serial}, int(columns.size()), values, found);
}

RuleStatus loadEmployeeRecord(Database &db, const QString &key, bool currentOnly)
{
    // Erased before the lookup, so after a failure or without a match element 0 is empty and the
    // previous employee is not taken for the new one.
    EraseEmployeeRecord();
    if (!db.open())
        return RuleStatus::fromDatabase(db);
    // The parentheses keep the OR together; without them the condition added below would bind to
    // the name test alone, and a match by 員工代號 would skip it.
    QString sql = QStringLiteral("SELECT %1 FROM 人事資料 WHERE (員工代號 = ? OR 員工姓名 = ?)")
                      .arg(employeeSelectList(FullEmployeeColumns));
    if (currentOnly)
        sql += QStringLiteral(" AND ") + CurrentEmployeeCondition;
    CachedQuery query = db.prepareCached(sql);
    if (!db.exec(query, {key, key}))
        return RuleStatus::fromDatabase(db);
    if (query->next())
        FillEmployeeRecord(query->record());
    return {};
}

// --- Query page --------------------------------------------------------------

RuleStatus runRecordQuery(Database &db, const BrowseOrder &table, const RecordQuery &criteria, RowSnapshot *rows)
{
    if (!db.open())
        return RuleStatus::fromDatabase(db);
    // The table needs both a time and an employee column here; an order made by byDate has
    // neither. The key is selected twice, for example as 流水單號 and H流水單號.
    const QString date = QStringLiteral("r.") + table.dateColumn;
    const QString time = QStringLiteral("r.") + table.timeColumn;
    const QString serial = QStringLiteral("r.") + table.serialColumn;
    const QString employee = QStringLiteral("r.") + table.employeeColumn;
    // Each column under its own name: the grid's header shows these names.
    QString sql = QStringLiteral("SELECT %1 AS %2, %3 AS %4, %5 AS %6, p.員工姓名 AS 員工姓名, p.性別 AS 性別, "
                                 "p.部門 AS 部門, p.聯絡電話 AS 聯絡電話, p.行動電話 AS 行動電話, r.狀態 AS 狀態, "
                                 "%7 AS %8, %7 AS H%8 FROM %9 r INNER JOIN 人事資料 p ON p.員工代號 = %5 WHERE ")
                      .arg(date, table.dateColumn, time, table.timeColumn, employee, table.employeeColumn, serial,
                           table.serialColumn, table.table);
    const QString pattern = likeContainsPattern(criteria.keyword);
    QVariantList values;
    // Values are bound by position, so they are added in the order of the question marks: pattern,
    // pattern, start, end by employee, but pattern, start, end by serial.
    if (criteria.byEmployee) {
        sql += QStringLiteral("(%1 LIKE ? ESCAPE '\\' OR p.員工姓名 LIKE ? ESCAPE '\\')").arg(employee);
        values << pattern << pattern;
    } else {
        sql += QStringLiteral("%1 LIKE ? ESCAPE '\\'").arg(serial);
        values << pattern;
    }
    // Both end dates are included, and a row whose date is NULL is left out.
    sql += QStringLiteral(" AND %1 BETWEEN ? AND ?").arg(date);
    values << criteria.startDate << criteria.endDate;
    if (criteria.foreignWorkersOnly)
        sql += QStringLiteral(" AND p.外勞 = '1'");
    // Newest first, the reverse of the print page's order; the serial settles rows with equal date
    // and time.
    sql += QStringLiteral(" ORDER BY %1 DESC, %2 DESC, %3 DESC").arg(date, time, serial);
    QSqlQuery query = db.prepare(sql);
    if (!db.exec(query, values))
        return RuleStatus::fromDatabase(db);
    *rows = Database::snapshot(query);
    return {};
}

// --- Print page ----------------------------------------------------------------

RuleStatus selectPrintRows(Database &db, const QString &view, const BrowseOrder &columns, const QString &start,
                           const QString &end, const QString &keyword, RowSnapshot *rows)
{
    if (!db.open())
        return RuleStatus::fromDatabase(db);
    const QString pattern = likeContainsPattern(keyword);
    // The column names stand without a prefix, so the view must offer them, and 員工姓名, under the
    // same names as the table.
    QSqlQuery query = db.prepare(
        QStringLiteral("SELECT * FROM %1 WHERE %2 BETWEEN ? AND ? "
                       "AND (%5 LIKE ? ESCAPE '\\' OR 員工姓名 LIKE ? ESCAPE '\\') "
                       "ORDER BY %2, %3, %4")
            .arg(view, columns.dateColumn, columns.timeColumn, columns.serialColumn, columns.employeeColumn));
    if (!db.exec(query, {start, end, pattern, pattern}))
        return RuleStatus::fromDatabase(db);
    *rows = Database::snapshot(query);
    return {};
}

// Only the first row is read; found tells a missing row from a company name that is empty.
RuleStatus readCompanyName(Database &db, QString *name, bool *found)
{
    name->clear();
    *found = false;
    if (!db.open())
        return RuleStatus::fromDatabase(db);
    QSqlQuery query = db.prepare(QStringLiteral("SELECT 公司名稱 FROM 公司基本資料"));
    if (!db.exec(query))
        return RuleStatus::fromDatabase(db);
    *found = query.next();
    if (*found)
        *name = Database::text(query.value(0));
    return {};
}
