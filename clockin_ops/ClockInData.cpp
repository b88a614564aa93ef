#include "ClockInData.h"

#include <QSqlQuery>

#include "Database.h"
#include "RecordData.h"

namespace ClockIn {

RuleStatus readLatenessMinutes(Database &db, const QString &date, const QString &employee, QString *minutes)
{
    minutes->clear();
    if (!db.open())
        return RuleStatus::fromDatabase(db);
    QSqlQuery query = db.prepare(QStringLiteral(
        "SELECT 遲到時間 FROM 遲到資料 WHERE 遲到日期 = ? AND 員工代號 = ? ORDER BY 遲到單號"));
    if (!db.exec(query, {date, employee}))
        return RuleStatus::fromDatabase(db);
    if (query.next())
        *minutes = Database::text(query.value(0));
    return {};
}

RuleStatus deleteClockIn(Database &db, const QString &serial, const QString &date, const QString &employee,
                   bool *deleted)
{
    const RuleStatus status = deleteRecordRow(db, browseOrder(), serial, deleted);
    if (!status || !*deleted)
        return status;
    // Only the first lateness row of the day goes with it.
    bool ok = false;
    const QVariant number = db.scalar(
        QStringLiteral("SELECT 遲到單號 FROM 遲到資料 WHERE 遲到日期 = ? AND 員工代號 = ? ORDER BY 遲到單號"),
        {date, employee}, &ok);
    if (!ok)
        return RuleStatus::fromDatabase(db);
    if (!number.isValid())
        return {};
    return RuleStatus::fromDatabase(
        db, db.exec(QStringLiteral("DELETE FROM 遲到資料 WHERE 遲到單號 = ?"), {Database::text(number)}));
}

QVector<int> queryColumnWidths() { return {1100, 1100, 1200, 2600, 600, 1500, 1800, 1800, 0, 1400, 0}; }

QString printView() { return QStringLiteral("上班明細表"); }

} // namespace ClockIn
