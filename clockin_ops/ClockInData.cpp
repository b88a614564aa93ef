/*
 * Reads one day's lateness for the clock-in window and holds two fixed settings of its query grid
 * and print page.
 */
#include "ClockInData.h"

#include <QSqlQuery>

#include "Database.h"

namespace ClockIn {

RuleStatus readLatenessMinutes(Database &db, const QString &date, const QString &employee, QString *minutes)
{
    // Emptied first, so a failed read and a day without lateness both leave ""; the status tells
    // them apart.
    minutes->clear();
    if (!db.open())
        return RuleStatus::fromDatabase(db);
    QSqlQuery query = db.prepare(
        QStringLiteral("SELECT 遲到時間 FROM 遲到資料 WHERE 遲到日期 = ? AND 員工代號 = ? ORDER BY 遲到單號"));
    if (!db.exec(query, {date, employee}))
        return RuleStatus::fromDatabase(db);
    if (query.next())
        *minutes = Database::text(query.value(0));
    return {};
}

QVector<int> queryColumnWidths()
{
    return {1100, 1100, 1200, 2600, 600, 1500, 1800, 1800, 0, 1400, 0};
}

QString printView()
{
    return QStringLiteral("上班明細表");
}

} // namespace ClockIn
