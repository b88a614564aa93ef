#include "ClockOutData.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "Database.h"
#include "EmployeeRecord.h"
#include "TextHelpers.h"
#include "Widgets.h"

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

bool clockOutOnDay(Database &db, const QString &date, const QString &employee,
                   const std::optional<QString> &exceptSerial, bool *exists)
{
    *exists = false;
    QString sql = QStringLiteral("SELECT COUNT(*) FROM 下班資料 WHERE 下班日期 = ? AND 員工代號 = ?");
    QVariantList values{date, employee};
    if (exceptSerial) {
        sql += QStringLiteral(" AND 流水單號 <> ?");
        values << *exceptSerial;
    }
    bool ok = false;
    const QVariant count = db.scalar(sql, values, &ok);
    if (!ok)
        return false;
    *exists = count.toInt() > 0;
    return true;
}

bool insertClockOut(Database &db, const ClockOutWrite &row)
{
    return db.exec(QStringLiteral("INSERT INTO 下班資料 (流水單號, 下班日期, 下班時間, 員工代號, 備註, 狀態) "
                                  "VALUES (?, ?, ?, ?, ?, ?)"),
                   {row.serial, row.date, row.time, row.employee, row.remark, row.status});
}

bool updateClockOut(Database &db, const QString &serial, const ClockOutWrite &row, bool *updated)
{
    *updated = false;
    int rows = 0;
    if (!db.exec(QStringLiteral("UPDATE 下班資料 SET 流水單號 = ?, 下班日期 = ?, 下班時間 = ?, 員工代號 = ?, "
                                "備註 = ?, 狀態 = ? WHERE 流水單號 = ?"),
                 {row.serial, row.date, row.time, row.employee, row.remark, row.status, serial}, &rows))
        return false;
    *updated = rows > 0;
    return true;
}

QVector<int> clockOutQueryColumnWidths() { return {1200, 1200, 1200, 2400, 600, 1500, 1800, 1800, 0, 1400, 0}; }

bool runClockOutQuery(Database &db, const ClockOutQuery &criteria, SnapshotModel *model)
{
    if (!db.open())
        return false;
    // Each column under its own name: the header row shows these names.
    QString sql = QStringLiteral(
        "SELECT o.下班日期 AS 下班日期, o.下班時間 AS 下班時間, o.員工代號 AS 員工代號, p.員工姓名 AS 員工姓名, "
        "p.性別 AS 性別, p.部門 AS 部門, p.聯絡電話 AS 聯絡電話, p.行動電話 AS 行動電話, o.狀態 AS 狀態, "
        "o.流水單號 AS 流水單號, o.流水單號 AS H流水單號 "
        "FROM 下班資料 o INNER JOIN 人事資料 p ON o.員工代號 = p.員工代號 WHERE ");
    const QString pattern = likeContainsPattern(criteria.keyword);
    QVariantList values;
    if (criteria.byEmployee) {
        sql += QStringLiteral("(o.員工代號 LIKE ? ESCAPE '\\' OR p.員工姓名 LIKE ? ESCAPE '\\')");
        values << pattern << pattern;
    } else {
        sql += QStringLiteral("o.流水單號 LIKE ? ESCAPE '\\'");
        values << pattern;
    }
    sql += QStringLiteral(" AND o.下班日期 BETWEEN ? AND ?");
    values << criteria.startDate << criteria.endDate;
    if (criteria.foreignWorkersOnly)
        sql += QStringLiteral(" AND p.外勞 = '1'");
    sql += QStringLiteral(" ORDER BY o.下班日期 DESC, o.下班時間 DESC, o.流水單號 DESC");
    QSqlQuery query = db.prepare(sql);
    if (!db.exec(query, values))
        return false;
    model->load(query);
    return true;
}

bool selectClockOutPrintRows(Database &db, const QString &start, const QString &end, const QString &keyword,
                             SnapshotModel *rows)
{
    if (!db.open())
        return false;
    const QString pattern = likeContainsPattern(keyword);
    QSqlQuery query = db.prepare(QStringLiteral(
        "SELECT * FROM 下班明細表 WHERE 下班日期 BETWEEN ? AND ? "
        "AND (員工代號 LIKE ? ESCAPE '\\' OR 員工姓名 LIKE ? ESCAPE '\\') "
        "ORDER BY 下班日期, 下班時間, 流水單號"));
    if (!db.exec(query, {start, end, pattern, pattern}))
        return false;
    rows->load(query);
    return true;
}

bool readCompanyName(Database &db, QString *name, bool *found)
{
    name->clear();
    *found = false;
    if (!db.open())
        return false;
    QSqlQuery query = db.prepare(QStringLiteral("SELECT 公司名稱 FROM 公司基本資料"));
    if (!db.exec(query))
        return false;
    *found = query.next();
    if (*found)
        *name = Database::text(query.value(0));
    return true;
}
