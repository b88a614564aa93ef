/*
 * Stores an employee's first clock-in of a day and derives its lateness. The day's rows are read
 * first, and one found there ends the swipe as a repeat before a number is drawn or anything is
 * written. Otherwise number, row and lateness follow in that order, and a failure returns at once
 * for the transaction's owner to undo.
 */
#include "ClockInSwipe.h"

#include "ClockTables.h"
#include "Database.h"

RuleStatus WriteClockInSwipe(Database &db, const ClockInSwipe &swipe, ClockInSwipeResult *result)
{
    ClockInSwipeResult local;
    // Callers may pass no result; the reset below keeps a reused one from carrying over an earlier
    // swipe's `repeat` or number.
    ClockInSwipeResult &out = result ? *result : local;
    out = ClockInSwipeResult();
    const ClockTable &table = ClockTable::clockIn();
    const QString code = swipe.employee.code.trimmed();
    const ClockMoment at{.date = swipe.clockIn.date.trimmed(), .time = swipe.clockIn.time.trimmed()};

    // The first clock-in of the day wins, also one a clerk or the import wrote.
    QStringList day;
    RuleStatus status = DayClockRows(db, table, code, at.date, &day);
    if (!status)
        return status;
    if (!day.isEmpty()) {
        out.repeat = true;
        return {};
    }

    status = DailySerialNumber(db, table.serial, at.date, &out.clockInNumber);
    if (!status)
        return status;
    status = InsertClockRow(db, table,
                            {.number = out.clockInNumber,
                             .moment = at,
                             .employeeCode = code,
                             .remark = noTextValue(),
                             .state = QStringLiteral(""),
                             .onLeave = false});
    if (!status)
        return status;

    // Uses the trimmed moment, so the lateness is judged on the same date and time as the row
    // stored above.
    return ApplyLateness(db, latenessRequestFor(swipe.employee, at, swipe.pay), LatenessOptions::forStation(),
                         swipe.identity, &out.lateness);
}

RuleStatus RecordClockInSwipe(const QString &connectionString, const ClockInSwipe &swipe, ClockInSwipeResult *result)
{
    return InOneTransaction(connectionString, [&](Database &db) { return WriteClockInSwipe(db, swipe, result); });
}
