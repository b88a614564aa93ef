#pragma once
// What one clock-out swipe writes: the employee's clock-out row, new, or the
// latest clock-out of the swipe's shift (whoever stored it) moved on to a
// later swipe's time (a swipe earlier than a stored clock-out of its shift
// is a row of its own), and the overtime the swipe derives, all in one
// transaction.
#include <QString>

#include "AttendanceEmployee.h"
#include "AttendanceRules.h"

class Database;

struct ClockOutSwipe {
    // As looked up by the swipe; without an overtime start no overtime at all.
    AttendanceEmployee employee;
    ClockMoment clockOut; // the station's date and time
    // Settings and identity of the station.
    bool flexOvertime = false; // FlexOvertime is "1"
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
