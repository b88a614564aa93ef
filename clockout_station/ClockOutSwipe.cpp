/*
 * Turns one swipe into database rows. It finds or creates the employee's clock-out row for the
 * date, then passes the same date, time and row number to DeriveOvertime, which may add or change
 * overtime rows. The steps run on the caller's connection and stop at the first failure, so the
 * surrounding transaction is what undoes rows already written. RecordClockOutSwipe supplies that
 * transaction itself.
 */
#include "ClockOutSwipe.h"

#include <QSqlQuery>

#include "Database.h"
#include "SerialNumber.h"

RuleStatus WriteClockOutSwipe(Database &db, const ClockOutSwipe &swipe, ClockOutSwipeResult *result)
{
    ClockOutSwipeResult local;
    // A null result is allowed: the local stands in, so the steps below can write to out without
    // checking.
    ClockOutSwipeResult &out = result ? *result : local;
    out = ClockOutSwipeResult();
    const QString code = swipe.employeeCode.trimmed();
    const QString date = swipe.clockOut.date.trimmed();
    const QString time = swipe.clockOut.time.trimmed();

    // One row a day per employee: the last swipe's time wins.
    if (!db.open())
        return RuleStatus::fromDatabase(db);
    {
        QSqlQuery query = db.prepare(
            QStringLiteral("SELECT 流水單號 FROM 下班資料 WHERE 下班日期 = ? AND 員工代號 = ? ORDER BY 流水單號"));
        if (!db.exec(query, {date, code}))
            return RuleStatus::fromDatabase(db);
        // With several rows for the day, the lowest number is the one updated.
        if (query.next())
            out.clockOutNumber = Database::text(query.value(0));
    }
    if (out.clockOutNumber.isEmpty()) {
        const RuleStatus serial = DailySerialNumber(db, SerialTable::ClockOut, date, &out.clockOutNumber);
        if (!serial)
            return serial;
        // The remark is bound as a typed null, while the state is stored as empty text.
        if (!db.exec(
                QStringLiteral("INSERT INTO 下班資料 (流水單號, 下班日期, 下班時間, 員工代號, 備註, 狀態) "
                               "VALUES (?, ?, ?, ?, ?, ?)"),
                {out.clockOutNumber, date, time, code, QVariant(QMetaType::fromType<QString>()), QStringLiteral("")}))
            return RuleStatus::fromDatabase(db);
        out.clockOutCreated = true;
    } else if (!db.exec(QStringLiteral("UPDATE 下班資料 SET 下班時間 = ? WHERE 流水單號 = ?"),
                        {time, out.clockOutNumber})) {
        return RuleStatus::fromDatabase(db);
    }

    OvertimeRequest overtime;
    overtime.owner = {code, swipe.employeeName.trimmed()};
    overtime.clockOut = {date, time};
    overtime.clockOutNumber = out.clockOutNumber;
    overtime.overtimeStart = swipe.overtimeStart;
    overtime.rate2 = swipe.rate2;
    overtime.unit2 = swipe.unit2;
    overtime.pay = swipe.pay;
    return DeriveOvertime(db, overtime, OvertimeOptions::forStation(swipe.flexOvertime), swipe.identity, &out.overtime);
}

RuleStatus RecordClockOutSwipe(const QString &connectionString, const ClockOutSwipe &swipe, ClockOutSwipeResult *result)
{
    return InOneTransaction(connectionString, [&](Database &db) { return WriteClockOutSwipe(db, swipe, result); });
}
