#include "ClockOutSwipe.h"

#include <algorithm>
#include <optional>

#include "ClockTables.h"
#include "Database.h"

namespace {
// The row of the swipe's day that the swipe moves on to its time: the latest
// by time of its shift's clock-outs, whichever writer stored it. None where a
// clock-out of the shift is later than the swipe (a kiosk whose clock runs
// behind the time clock's): the swipe is a punch of its own, and every stored
// clock-out keeps its time, state and the overtime it set. Without a
// clock-in no shift tells the rows apart, and the day's latest moves, unless
// the swipe is earlier than one of them. A row keeps its date, which its
// number carries, so only a row of the swipe's day moves.
RuleStatus rowToMove(Database &db, const QString &code, const ClockMoment &at, const QStringList &times,
                     std::optional<ClockMoment> *clockIn, std::optional<qsizetype> *moved)
{
    moved->reset();
    RuleStatus status = ShiftClockIn(db, code, at, clockIn);
    if (!status)
        return status;
    // Rows of the day at or before this time ended an earlier shift (the
    // 02:30 of a night on a holiday, before this morning's clock-in).
    QString after;
    if (*clockIn) {
        bool later = false;
        status = LaterClockOutOfShift(db, code, **clockIn, at, &later);
        if (!status || later)
            return status;
        if ((*clockIn)->date == at.date)
            after = (*clockIn)->time;
    } else if (std::any_of(times.cbegin(), times.cend(), [&](const QString &t) { return t > at.time; })) {
        return {};
    }
    for (qsizetype i = 0; i < times.size(); ++i) {
        const QString &t = times.at(i);
        if (t > after && t < at.time && (!*moved || t > times.at(**moved)))
            *moved = i;
    }
    return {};
}
} // namespace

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
    std::optional<ClockMoment> clockIn;
    std::optional<qsizetype> moved;
    if (!day.isEmpty()) {
        status = rowToMove(db, code, at, times, &clockIn, &moved);
        if (!status)
            return status;
    }
    const OvertimeOptions options = OvertimeOptions::forStation(swipe.flexOvertime);
    if (!moved) {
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
        return DeriveOvertime(db, overtimeRequestFor(swipe.employee, at, out.clockOutNumber, swipe.pay), options,
                              swipe.identity, &out.overtime);
    }

    out.clockOutNumber = day.at(*moved);
    status = UpdateClockTime(db, table, out.clockOutNumber, at.time);
    if (!status || !clockIn)
        return status;
    // The shift's overtime is derived again with the swipe as its end.
    return DeriveOvertimeAgain(db, overtimeRequestFor(swipe.employee, at, out.clockOutNumber, swipe.pay), options,
                               *clockIn, {.number = out.clockOutNumber, .from = {at.date, times.at(*moved)}},
                               swipe.identity, &out.overtime);
}

RuleStatus RecordClockOutSwipe(const QString &connectionString, const ClockOutSwipe &swipe, ClockOutSwipeResult *result)
{
    return InOneTransaction(connectionString, [&](Database &db) { return WriteClockOutSwipe(db, swipe, result); });
}
