#pragma once
// What one clock-out swipe writes: the employee's clock-out row of the day,
// created on the first swipe and moved to the latest swipe's time after, and
// the overtime the swipe derives, all in one transaction.
#include <QString>

#include <optional>

#include "AttendanceRules.h"

class Database;

struct ClockOutSwipe {
    QString employeeCode;
    QString employeeName;
    ClockMoment clockOut;                    // the station's date and time
    std::optional<HourMinute> overtimeStart; // none: no overtime at all
    QString rate2;                           // 加班費2
    QString unit2;                           // 加班費2_1
    // Settings and identity of the station.
    QString flexOvertime; // FlexOvertime
    PaySettings pay;
    AuditIdentity identity;
};

struct ClockOutSwipeResult {
    QString clockOutNumber; // 流水單號 of the day's row
    bool clockOutCreated = false;
    OvertimeOutcome overtime;
};

// Inside the caller's open transaction.
RuleStatus WriteClockOutSwipe(Database &db, const ClockOutSwipe &swipe, ClockOutSwipeResult *result = nullptr);

// The whole swipe on its own connection and transaction: committed when
// every step succeeded, rolled back otherwise. Shows nothing.
RuleStatus RecordClockOutSwipe(const QString &connectionString, const ClockOutSwipe &swipe,
                               ClockOutSwipeResult *result = nullptr);
