#include "ClockOutSwipe.h"

#include <algorithm>
#include <optional>
#include <tuple>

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

    QStringList day;
    QStringList times;
    RuleStatus status = DayClockRows(db, table, code, at.date, &day, &times);
    if (!status)
        return status;
    // A swipe already stored (the same second) is not stored again.
    if (const qsizetype stored = times.indexOf(at.time); stored >= 0) {
        out.clockOutNumber = day.at(stored);
        return {};
    }
    // The day's last stored row moves on to a later swipe. A swipe earlier
    // than a clock-out of the day, or than one stored for its shift (a kiosk
    // whose clock runs behind the time clock's), is a punch of its own: the
    // stored clock-out keeps its time and state, and the overtime it set.
    bool newRow =
        day.isEmpty() || std::any_of(times.cbegin(), times.cend(), [&](const QString &t) { return t > at.time; });
    if (!newRow) {
        std::optional<ClockMoment> clockIn;
        status = ShiftClockIn(db, code, at, &clockIn);
        if (!status)
            return status;
        // Without a clock-in no shift tells the rows apart, and the day's row
        // moves.
        if (clockIn) {
            status = LaterClockOutOfShift(db, code, *clockIn, at, &newRow);
            if (!status)
                return status;
            // Only a row of the swipe's own shift moves: one stored before the
            // swipe's clock-in ended an earlier shift (the 02:30 of a night on
            // a holiday) and keeps its punch and overtime.
            newRow = newRow || std::tie(at.date, times.last()) < std::tie(clockIn->date, clockIn->time);
        }
    }
    if (newRow) {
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
        out.clockOutNumber = day.last();
        status = UpdateClockTime(db, table, out.clockOutNumber, at.time);
        if (!status)
            return status;
    }

    // A moved row's overtime is derived again, a new row's for the first time.
    return DeriveOvertime(db, overtimeRequestFor(swipe.employee, at, out.clockOutNumber, swipe.pay),
                          OvertimeOptions::forStation(swipe.flexOvertime),
                          newRow ? Derivation::First : Derivation::Again, swipe.identity, &out.overtime);
}

RuleStatus RecordClockOutSwipe(const QString &connectionString, const ClockOutSwipe &swipe, ClockOutSwipeResult *result)
{
    return InOneTransaction(connectionString, [&](Database &db) { return WriteClockOutSwipe(db, swipe, result); });
}
