#include "ClockOutSwipe.h"

#include "ClockTables.h"
#include "Database.h"

RuleStatus WriteClockOutSwipe(Database &db, const ClockOutSwipe &swipe, ClockOutSwipeResult *result)
{
    ClockOutSwipeResult local;
    ClockOutSwipeResult &out = result ? *result : local;
    out = ClockOutSwipeResult();
    const ClockTable &table = ClockTable::clockOut();
    const QString code = swipe.employee.code.trimmed();
    const ClockMoment at{swipe.clockOut.date.trimmed(), swipe.clockOut.time.trimmed()};

    // One row a day per employee: the last swipe's time wins.
    QStringList day;
    RuleStatus status = DayClockRows(db, table, code, at.date, &day);
    if (!status)
        return status;
    if (day.isEmpty()) {
        status = DailySerialNumber(db, table.serial, at.date, &out.clockOutNumber);
        if (!status)
            return status;
        status = InsertClockRow(db, table, {out.clockOutNumber, at, code, noTextValue(), QStringLiteral(""), {}});
        if (!status)
            return status;
        out.clockOutCreated = true;
    } else {
        out.clockOutNumber = day.first();
        const BrowseOrder &t = table.order;
        if (!db.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(t.table, t.timeColumn, t.serialColumn),
                     {at.time, out.clockOutNumber}))
            return RuleStatus::fromDatabase(db);
    }

    OvertimeRequest overtime;
    overtime.owner = {code, swipe.employee.name.trimmed()};
    overtime.clockOut = at;
    overtime.clockOutNumber = out.clockOutNumber;
    overtime.overtimeStart = swipe.employee.overtimeStart;
    overtime.rate2 = swipe.employee.overtimeRate2;
    overtime.unit2 = swipe.employee.overtimeUnit2;
    overtime.pay = swipe.pay;
    return DeriveOvertime(db, overtime, OvertimeOptions::forStation(swipe.flexOvertime), swipe.identity,
                          &out.overtime);
}

RuleStatus RecordClockOutSwipe(const QString &connectionString, const ClockOutSwipe &swipe, ClockOutSwipeResult *result)
{
    return InOneTransaction(connectionString, [&](Database &db) { return WriteClockOutSwipe(db, swipe, result); });
}
