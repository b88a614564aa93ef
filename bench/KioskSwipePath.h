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
        if (!lookupEmployeeByKey(db, card, OvertimeEmployeeColumns, true, &found))
            return RuleStatus::fromDatabase(db);
    }
    if (!found)
        return RuleStatus::invalid(QStringLiteral("no employee"));
    ClockOutSwipe swipe;
    swipe.employeeCode = found->at(0);
    swipe.employeeName = found->at(1);
    swipe.clockOut = at;
    const auto field = [&](const char *column) {
        return found->at(OvertimeEmployeeColumns.indexOf(QString::fromUtf8(column)));
    };
    swipe.overtimeStart = StartFromColumns(field("加班起算時"), field("加班起算分"));
    swipe.rate2 = field("加班費2");
    swipe.unit2 = field("加班費2_1");
    swipe.flexOvertime = QStringLiteral("1");
    swipe.pay = {QStringLiteral("1"), QStringLiteral("05")};
    swipe.identity = identity;
    return RecordClockOutSwipe(connection, swipe, result);
}

inline RuleStatus kioskSwipe(const QString &connection, const QString &card, const ClockMoment &at,
                             const AuditIdentity &identity, ClockInSwipeResult *result)
{
    std::optional<QStringList> found;
    {
        Database db(connection);
        if (!lookupEmployeeByKey(db, card, GreetingEmployeeColumns, true, &found))
            return RuleStatus::fromDatabase(db);
    }
    if (!found)
        return RuleStatus::invalid(QStringLiteral("no employee"));
    ClockInSwipe swipe;
    swipe.employeeCode = found->at(0);
    swipe.employeeName = found->at(1);
    swipe.clockIn = at;
    const auto field = [&](const char *column) {
        return found->at(GreetingEmployeeColumns.indexOf(QString::fromUtf8(column)));
    };
    swipe.latenessStart = StartFromText(StartBoxText(field("遲到起算時"), field("遲到起算分")));
    swipe.pay = {QStringLiteral("1"), QStringLiteral("05")};
    swipe.identity = identity;
    return RecordClockInSwipe(connection, swipe, result);
}
