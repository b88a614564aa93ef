#pragma once
// The kiosks' swipe as the benchmarks and the stress check run it: the
// lookup by card on its own connection, then the swipe's transaction, with
// flexible overtime on and pay on the 5th of the next month.
#include <optional>

#include "ClockInSwipe.h"
#include "ClockOutSwipe.h"
#include "Database.h"
#include "EmployeeLookup.h"
#include "EmployeeRecord.h"

inline RuleStatus kioskSwipe(const QString &connection, const QString &card, const ClockMoment &at,
                             const AuditIdentity &identity, ClockOutSwipeResult *result)
{
    std::optional<QStringList> found;
    {
        Database db(connection);
        if (const RuleStatus status =
                lookupEmployeeByKey(db, card, OvertimeEmployeeColumns, EmployeeScope::Current, &found);
            !status)
            return status;
    }
    if (!found)
        return RuleStatus::invalid(QStringLiteral("no employee"));
    ClockOutSwipe swipe;
    swipe.employee = AttendanceEmployee::fromRow(*found, OvertimeEmployeeColumns);
    swipe.clockOut = at;
    swipe.flexOvertime = true;
    swipe.pay = {PaySettings::Method::NextMonthDay, 5};
    swipe.identity = identity;
    return RecordClockOutSwipe(connection, swipe, result);
}

inline RuleStatus kioskSwipe(const QString &connection, const QString &card, const ClockMoment &at,
                             const AuditIdentity &identity, ClockInSwipeResult *result)
{
    std::optional<QStringList> found;
    {
        Database db(connection);
        if (const RuleStatus status =
                lookupEmployeeByKey(db, card, GreetingEmployeeColumns, EmployeeScope::Current, &found);
            !status)
            return status;
    }
    if (!found)
        return RuleStatus::invalid(QStringLiteral("no employee"));
    ClockInSwipe swipe;
    swipe.employee = AttendanceEmployee::fromRow(*found, GreetingEmployeeColumns);
    swipe.clockIn = at;
    swipe.pay = {PaySettings::Method::NextMonthDay, 5};
    swipe.identity = identity;
    return RecordClockInSwipe(connection, swipe, result);
}
