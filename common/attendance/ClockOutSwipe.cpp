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
    const ClockMoment at{.date = swipe.clockOut.date.trimmed(), .time = swipe.clockOut.time.trimmed()};

    // One row a day per employee: the last swipe's time wins.
    QStringList day;
    RuleStatus status = DayClockRows(db, table, code, at.date, &day);
    if (!status)
        return status;
    if (day.isEmpty()) {
        status = DailySerialNumber(db, table.serial, at.date, &out.clockOutNumber);
        if (!status)
            return status;
        status = InsertClockRow(db, table,
                                {.number = out.clockOutNumber,
                                 .moment = at,
                                 .employeeCode = code,
                                 .remark = noTextValue(),
                                 .state = QStringLiteral(""),
                                 .onLeave = std::nullopt});
        if (!status)
            return status;
        out.clockOutCreated = true;
    } else {
        out.clockOutNumber = day.first();
        status = UpdateClockTime(db, table, out.clockOutNumber, at.time);
        if (!status)
            return status;
    }

    return DeriveOvertime(db, overtimeRequestFor(swipe.employee, at, out.clockOutNumber, swipe.pay),
                          OvertimeOptions::forStation(swipe.flexOvertime), swipe.identity, &out.overtime);
}

RuleStatus RecordClockOutSwipe(const QString &connectionString, const ClockOutSwipe &swipe, ClockOutSwipeResult *result)
{
    return InOneTransaction(connectionString, [&](Database &db) { return WriteClockOutSwipe(db, swipe, result); });
}
