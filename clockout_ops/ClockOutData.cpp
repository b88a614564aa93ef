#include "ClockOutData.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "Database.h"
#include "EmployeeRecord.h"

const BrowseOrder &clockOutBrowseOrder()
{
    static const BrowseOrder order{QStringLiteral("下班資料"), QStringLiteral("下班日期"),
                                   QStringLiteral("下班時間"), QStringLiteral("流水單號"),
                                   QStringLiteral("員工代號")};
    return order;
}

bool readShownEmployee(Database &db, const QString &serial, ShownEmployee *employee, bool *found)
{
    *found = false;
    if (!db.open())
        return false;
    QSqlQuery query = db.prepare(QStringLiteral(
        "SELECT p.員工代號, p.員工姓名, p.性別, p.部門, p.卡號 FROM 人事資料 p "
        "INNER JOIN 下班資料 o ON p.員工代號 = o.員工代號 WHERE o.流水單號 = ?"));
    if (!db.exec(query, {serial}))
        return false;
    if (query.next()) {
        *found = true;
        employee->code = Database::text(query.value(0));
        employee->name = Database::text(query.value(1));
        employee->sex = Database::text(query.value(2));
        employee->department = Database::text(query.value(3));
        employee->card = Database::text(query.value(4));
    }
    return true;
}

bool readClockOut(Database &db, const QString &serial, ClockOutRow *row, bool *found)
{
    *found = false;
    if (!db.open())
        return false;
    QSqlQuery query = db.prepare(QStringLiteral(
        "SELECT 流水單號, 下班日期, 下班時間, 備註, 狀態 FROM 下班資料 WHERE 流水單號 = ?"));
    if (!db.exec(query, {serial}))
        return false;
    if (query.next()) {
        *found = true;
        row->serial = Database::text(query.value(0));
        row->date = Database::text(query.value(1));
        row->time = Database::text(query.value(2));
        row->remark = Database::text(query.value(3));
        row->status = Database::text(query.value(4));
    }
    return true;
}

bool deleteClockOut(Database &db, const QString &serial, bool *deleted)
{
    *deleted = false;
    int rows = 0;
    if (!db.exec(QStringLiteral("DELETE FROM 下班資料 WHERE 流水單號 = ?"), {serial}, &rows))
        return false;
    *deleted = rows > 0;
    return true;
}

bool loadEmployeeByKey(Database &db, const QString &key)
{
    EraseEmployeeRecord();
    if (!db.open())
        return false;
    QSqlQuery query = db.prepare(QStringLiteral("SELECT %1 FROM 人事資料 WHERE 員工代號 = ? OR 員工姓名 = ?")
                                     .arg(employeeSelectList(FullEmployeeColumns)));
    if (!db.exec(query, {key, key}))
        return false;
    if (query.next())
        FillEmployeeRecord(query.record());
    return true;
}
