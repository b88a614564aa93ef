/*
 * Gives the table and column names of the two clock tables and answers whether a punch is stored
 * in one of them. The caller picks the table by passing one of the two orders, and PunchStored()
 * builds its SELECT from those names on each call.
 */
#include "ClockTables.h"

#include <QSqlQuery>

#include "Database.h"

namespace ClockIn {

const BrowseOrder &browseOrder()
{
    static const BrowseOrder order{QStringLiteral("上班資料"), QStringLiteral("上班日期"),
                                   QStringLiteral("上班時間"), QStringLiteral("流水單號"),
                                   QStringLiteral("員工代號")};
    return order;
}

} // namespace ClockIn

namespace ClockOut {

const BrowseOrder &browseOrder()
{
    static const BrowseOrder order{QStringLiteral("下班資料"), QStringLiteral("下班日期"),
                                   QStringLiteral("下班時間"), QStringLiteral("流水單號"),
                                   QStringLiteral("員工代號")};
    return order;
}

} // namespace ClockOut

RuleStatus PunchStored(Database &db, const BrowseOrder &table, const QString &employeeCode, const ClockMoment &punch,
                       bool *stored)
{
    *stored = false;
    // A failure here or below leaves `stored` false, so callers check the status before they take
    // the punch as new.
    if (!db.open())
        return RuleStatus::fromDatabase(db);
    // Table and columns come from the program's own orders, never from input.
    QSqlQuery query = db.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ? AND %5 = ?")
                                     .arg(table.serialColumn, table.table, table.employeeColumn, table.dateColumn,
                                          table.timeColumn));
    // Bound in the order of the WHERE clause: employee, date, time. All three must be equal, so a
    // punch one second later counts as another punch.
    if (!db.exec(query, {employeeCode.trimmed(), punch.date.trimmed(), punch.time.trimmed()}))
        return RuleStatus::fromDatabase(db);
    *stored = query.next();
    return {};
}
