#pragma once
// What a clerk's save of a clock record writes (the clerk programs' add and
// update of a 上班資料 or 下班資料 row): the one-record-a-day test, the
// record's number, the row, and for a new record what it derives, all inside
// the caller's transaction. The window collects the record and shows the
// outcome; nothing here reads a widget or shows anything.
#include <QString>

#include <functional>
#include <optional>

#include "AttendanceEmployee.h"
#include "ClockTables.h"
#include "Settings.h"

class Database;

// A clerk's clock record as the window collected it.
struct ClerkClockRecord {
    // The number the edited record was loaded under; none for a new record.
    std::optional<QString> loadedNumber;
    QString number;              // as typed; "" numbers a new record now
    ClockMoment moment;          // date and time, checked by the window
    AttendanceEmployee employee; // as looked up, or read with the record
    QString remark;              // 備註
    QString state;               // 狀態
    std::optional<bool> onLeave; // 請假 of a clock-in
    bool latenessTyped = false;  // a clock-in's lateness box held a non-zero number

    bool isNew() const { return !loadedNumber.has_value(); }
};

struct ClerkSaveOutcome {
    // Which step failed, for the window's message.
    enum class Failure { None, DuplicateDay, Numbering, Other };
    Failure failure = Failure::None;
    QString number; // the record's number as stored
};

// What a save derives from: the pay settings, the signed-in user and the
// audit identity as they stand at the save.
struct ClerkSaveContext {
    AttendanceSettings settings;
    QString currentUser;
    AuditIdentity identity;
};

// What a new record derives, inside the save's transaction; `saved` carries
// the number the record was stored under. Each clerk program gives its own
// to its window when the window is made.
using ClerkDerivation =
    std::function<RuleStatus(Database &db, const ClerkClockRecord &saved, const ClerkSaveContext &context)>;

// The save in the caller's open transaction. A failure leaves the caller to
// roll back; `outcome` says which step failed.
RuleStatus SaveClerkRecord(Database &db, const ClockTable &table, const ClerkClockRecord &record,
                           const ClerkSaveContext &context, const ClerkDerivation &deriveOnAdd,
                           ClerkSaveOutcome *outcome);

// The clerk's what-a-new-record-derives of each table.
RuleStatus DeriveClerkLateness(Database &db, const ClerkClockRecord &saved, const ClerkSaveContext &context);
RuleStatus DeriveClerkOvertime(Database &db, const ClerkClockRecord &saved, const ClerkSaveContext &context);
