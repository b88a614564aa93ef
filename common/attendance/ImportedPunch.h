#pragma once
// What one time-clock punch of the import writes, inside the caller's open
// transaction: its clock row, appended to the employee's rows of the day
// with its swipe state, and what it derives (the day's first "Check-In"
// its lateness, an "Overtime: Out" its overtime). A punch already stored,
// whoever stored it, writes nothing and derives nothing again.
#include <QString>

#include "AttendanceRules.h"
#include "Settings.h"

class Database;

struct ImportedPunch {
    enum class Kind { CheckIn, OvertimeIn, CheckOut, OvertimeOut };
    Kind kind = Kind::CheckIn;
    QString employeeCode;
    QString employeeName; // as the time clock wrote it
    ClockMoment moment;

    bool isClockIn() const { return kind == Kind::CheckIn || kind == Kind::OvertimeIn; }
};

// What one punch wrote.
struct ImportedLine {
    enum Outcome {
        Written,         // its clock row (and what that derives)
        UnknownEmployee, // nothing
        AlreadyStored,   // nothing: the punch is in its clock table already
    };
    Outcome outcome = UnknownEmployee;
    QString number; // Written: the clock row's 流水單號
};

RuleStatus WriteImportedPunch(Database &db, const ImportedPunch &punch, const AttendanceSettings &settings,
                              const AuditIdentity &identity, ImportedLine *imported);
