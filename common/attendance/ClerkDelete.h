#pragma once
// What a clerk's delete of a clock record removes (the clerk programs'
// delete of a 上班資料 or 下班資料 row), inside the caller's transaction.
// The window asks first and shows the outcome; nothing here reads a widget
// or shows anything.
#include <QString>

#include "ClockTables.h"
#include "RuleStatus.h"

class Database;

// A clerk's delete as the window collected it.
struct ClerkClockDeletion {
    QString number; // 流水單號 of the record shown
    // The day whose lateness a clock-in takes with it: the panel's date and
    // employee, which an edited date box makes another day than the row's.
    // A clock-out needs neither.
    QString date{};
    QString employeeCode{};
};

// Deletes the record from `table`; a clock-in takes the day's lateness row
// (DeleteDayLateness) with it, a clock-out leaves the overtime it derived.
// A record gone fails with "此筆資料已不存在!" and deletes nothing more.
RuleStatus DeleteClockRecord(Database &db, const ClockTable &table, const ClerkClockDeletion &deletion);
