#include "ClockInData.h"

#include <QSqlQuery>

#include "Database.h"
#include "RecordData.h"

namespace ClockIn {

const BrowseOrder &browseOrder()
{
    static const BrowseOrder order{QStringLiteral("上班資料"), QStringLiteral("上班日期"),
                                   QStringLiteral("上班時間"), QStringLiteral("流水單號"),
                                   QStringLiteral("員工代號")};
    return order;
}

bool readShownEmployee(Database &db, const QString &serial, ShownEmployee *employee, bool *found)
{
    *found = false;
    if (!db.open())
        return false;
    QSqlQuery query = db.prepare(QStringLiteral(
        "SELECT p.員工代號, p.員工姓名, p.性別, p.部門, p.卡號, p.行動電話, p.發送, p.遲到起算時, p.遲到起算分, "
        "p.遲到發送時間 FROM 人事資料 p INNER JOIN 上班資料 i ON p.員工代號 = i.員工代號 WHERE i.流水單號 = ?"));
    if (!db.exec(query, {serial}))
        return false;
    if (query.next()) {
        *found = true;
        QString *fields[] = {&employee->code,   &employee->name,         &employee->sex,
                             &employee->department, &employee->card,     &employee->mobile,
                             &employee->send,   &employee->latenessHour, &employee->latenessMinute,
                             &employee->latenessNotice};
        for (int i = 0; i < int(std::size(fields)); ++i)
            *fields[i] = Database::text(query.value(i));
    }
    return true;
}

bool readClockIn(Database &db, const QString &serial, Row *row, bool *found)
{
    *found = false;
    if (!db.open())
        return false;
    QSqlQuery query = db.prepare(QStringLiteral(
        "SELECT 流水單號, 上班日期, 上班時間, 員工代號, 備註, 狀態, 請假 FROM 上班資料 WHERE 流水單號 = ?"));
    if (!db.exec(query, {serial}))
        return false;
    if (query.next()) {
        *found = true;
        QString *fields[] = {&row->serial, &row->date,   &row->time, &row->employee,
                             &row->remark, &row->status, &row->leave};
        for (int i = 0; i < int(std::size(fields)); ++i)
            *fields[i] = Database::text(query.value(i));
    }
    return true;
}

bool readLatenessMinutes(Database &db, const QString &date, const QString &employee, QString *minutes)
{
    minutes->clear();
    if (!db.open())
        return false;
    QSqlQuery query = db.prepare(QStringLiteral(
        "SELECT 遲到時間 FROM 遲到資料 WHERE 遲到日期 = ? AND 員工代號 = ? ORDER BY 遲到單號"));
    if (!db.exec(query, {date, employee}))
        return false;
    if (query.next())
        *minutes = Database::text(query.value(0));
    return true;
}

bool deleteClockIn(Database &db, const QString &serial, const QString &date, const QString &employee,
                   bool *deleted)
{
    if (!deleteRecordRow(db, browseOrder(), serial, deleted))
        return false;
    if (!*deleted)
        return true;
    // Only the first lateness row of the day goes with it.
    bool ok = false;
    const QVariant number = db.scalar(
        QStringLiteral("SELECT 遲到單號 FROM 遲到資料 WHERE 遲到日期 = ? AND 員工代號 = ? ORDER BY 遲到單號"),
        {date, employee}, &ok);
    if (!ok)
        return false;
    if (!number.isValid())
        return true;
    return db.exec(QStringLiteral("DELETE FROM 遲到資料 WHERE 遲到單號 = ?"), {Database::text(number)});
}

QVector<int> queryColumnWidths() { return {1100, 1100, 1200, 2600, 600, 1500, 1800, 1800, 0, 1400, 0}; }

QString printView() { return QStringLiteral("上班明細表"); }

} // namespace ClockIn
