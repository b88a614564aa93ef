#pragma once
// What one clock-in swipe writes: the employee's first clock-in row of the
// day and, when the swipe is late, the lateness row with its audit row, all
// in one transaction. A clock-in already there, whoever wrote it, makes the
// swipe a repeat that writes nothing.
#include <QString>

#include "AttendanceEmployee.h"
#include "AttendanceRules.h"

class Database;

struct ClockInSwipe {
    AttendanceEmployee employee; // as looked up by the swipe
    ClockMoment clockIn;         // the station's date and time
    // Settings and identity of the station.
    PaySettings pay;
    AuditIdentity identity;
};

struct ClockInSwipeResult {
    bool repeat = false;   // the day already had a clock-in: nothing written
    QString clockInNumber; // 流水單號 written
    LatenessOutcome lateness;
};

// Inside the caller's open transaction.
RuleStatus WriteClockInSwipe(Database &db, const ClockInSwipe &swipe, ClockInSwipeResult *result = nullptr);

// The whole swipe on its own connection and transaction: committed when
// every step succeeded, rolled back otherwise. Shows nothing.
RuleStatus RecordClockInSwipe(const QString &connectionString, const ClockInSwipe &swipe,
                              ClockInSwipeResult *result = nullptr);
