#pragma once
// The attendance rules as the clerk programs, the two card stations and the
// import write them: audit rows, lateness and overtime rows. They work on the
// caller's open connection inside its transaction and never commit; the
// pure rules they apply are in ClockRules.h.
#include <QString>
#include <functional>
#include <optional>

#include "AttendanceEmployee.h"
#include "ClockRules.h"
#include "SerialNumber.h"
#include "Transaction.h"

class Database;

// --- Audit rows -------------------------------------------------------------

struct AuditRow {
    QString po;       // the created record's number
    QString id;       // StationUser
    QString computer; // ComputerName
    QString user;     // signed-in user or autoAuditUser()
    QString kind;     // "加班" or "遲到"
    QString date;     // auditTimestamp()
};

// Today's RocDate, "-", and the time "HH:MM:SS", from the injectable clock.
QString auditTimestamp();
AuditRow makeAuditRow(const QString &po, const AuditIdentity &identity, const QString &user, const QString &kind);
RuleStatus writeAuditRow(Database &db, const AuditRow &row);

// --- Lateness ---------------------------------------------------------------

// How each writer applies the lateness rule. The trigger (a new clerk record,
// the station's first swipe, the import's first "Check-In") is the caller's.
struct LatenessOptions {
    enum class ExistingRow {
        ReplaceMinutes, // clerk, station: only 遲到時間 of the day's row changes
        Keep,           // import: an existing row is left alone
    };
    ExistingRow existingRow = ExistingRow::ReplaceMinutes;
    bool writeAudit = false;         // station: an audit row for a created or updated row
    bool clearOnZeroMinutes = false; // clerk: exactly 0 minutes removes the day's rows
    bool remarkEmptyText = false;    // import writes 備註 "", the others no value

    // `typedMinutesNonZero`: the clerk's lateness box held a non-zero number.
    static LatenessOptions forClerk(bool typedMinutesNonZero);
    static LatenessOptions forStation();
    static LatenessOptions forImport();
};

struct LatenessRequest {
    QString employeeCode;
    QString employeeName; // as the caller writes it (personnel name, or the line's)
    ClockMoment clockIn;
    std::optional<HourMinute> start; // none: the employee has no lateness start
    PaySettings pay;
};

// The lateness request of `employee`'s clock-in at `clockIn`.
LatenessRequest latenessRequestFor(const AttendanceEmployee &employee, const ClockMoment &clockIn,
                                   const PaySettings &pay);

struct LatenessOutcome {
    enum What { Nothing, Created, Updated, Cleared };
    What what = Nothing;
    QString number; // 遲到單號 written
    int minutes = 0;
};

// Applies LatenessRule for one clock-in: leave test in 請假資料, one row per
// employee and day in 遲到資料, pay date, audit row, each by `options`.
RuleStatus ApplyLateness(Database &db, const LatenessRequest &request, const LatenessOptions &options,
                         const AuditIdentity &identity, LatenessOutcome *outcome = nullptr);

// Deletes the employee's lateness row of `date`, the first by 遲到單號 when
// there are more; none is no failure.
RuleStatus DeleteDayLateness(Database &db, const QString &date, const QString &employeeCode);

// --- Overtime ---------------------------------------------------------------

struct OvertimeOwner {
    QString employeeCode;
    QString employeeName; // written on rows created now
};

struct OvertimeOutcome {
    QString regularNumber;
    bool regularCreated = false;
    QString flexibleNumber;
    bool flexibleCreated = false;
};

// Writes a plan: finds the employee's regular row (彈性加班 not "1") and
// flexible row ("1") of the overtime date, first by 加班單號, or creates them
// with their initial values and audit rows; an existing row gets no audit
// row. A first derivation (`earlier` null) writes only the planned slots: a
// row it finds may hold another shift's overtime of that date. A shift
// derived again replaces what `earlier`, the plan its earlier derivation
// stored, wrote: in that plan's row, whatever date this plan gives, its
// slots this plan leaves out emptied, and nothing else.
RuleStatus ApplyOvertime(Database &db, const OvertimePlan &plan, const OvertimeOwner &owner,
                         const OvertimeOptions &options, const OvertimePlan *earlier, const AuditIdentity &identity,
                         OvertimeOutcome *outcome = nullptr);

// MatchingClockIn: the employee's latest clock-in at or before the clock-out,
// unless it lies 24 hours or more before it (a shift never clocked out must not
// be paid for days), or another clock-out of the employee ends the same shift
// (after that clock-in, less than 24 hours after it, no clock-in between):
// whether it is earlier or later, the one stored first set the shift's
// overtime. `clockOutNumber` is the clock-out row this clock-out writes or
// rewrites; it is never the other one.
RuleStatus MatchingClockIn(Database &db, const QString &employeeCode, const ClockMoment &clockOut,
                           const QString &clockOutNumber, std::optional<ClockMoment> *clockIn);
// The clock-in of the shift a clock-out at `clockOut` ends, closed or not:
// the employee's latest clock-in at or before it, less than 24 hours before
// it. MatchingClockIn is this one unless another clock-out closed the shift.
RuleStatus ShiftClockIn(Database &db, const QString &employeeCode, const ClockMoment &clockOut,
                        std::optional<ClockMoment> *clockIn);
// Whether a clock-out of the employee later than `clockOut` is stored for the
// shift that `clockIn` (its ShiftClockIn) opened, the 24-hour bound included.
RuleStatus LaterClockOutOfShift(Database &db, const QString &employeeCode, const ClockMoment &clockIn,
                                const ClockMoment &clockOut, bool *later);
// 休假星期 of `date` when it is in the holiday calendar.
RuleStatus HolidayWeekday(Database &db, const QString &date, std::optional<QString> *weekday);

struct OvertimeRequest {
    OvertimeOwner owner;
    ClockMoment clockOut;
    QString clockOutNumber; // 流水單號 of the clock-out row written for it
    std::optional<HourMinute> overtimeStart;
    std::optional<ExactDecimal> rate2 = ExactDecimal(); // as OvertimeInput's
    RateUnit unit2;
    PaySettings pay;
};

// The overtime request of `employee`'s clock-out at `clockOut`, written as
// the row `clockOutNumber`.
OvertimeRequest overtimeRequestFor(const AttendanceEmployee &employee, const ClockMoment &clockOut,
                                   const QString &clockOutNumber, const PaySettings &pay);

// The whole first derivation of one clock-out newly stored, by any writer:
// matching clock-in, holiday test, OvertimeSplit and ApplyOvertime.
RuleStatus DeriveOvertime(Database &db, const OvertimeRequest &request, const OvertimeOptions &options,
                          const AuditIdentity &identity, OvertimeOutcome *outcome = nullptr);

// The stored clock-out that a later swipe moves: its row, and its moment
// before the move.
struct MovedClockOut {
    QString number;
    ClockMoment from;
};

// The shift that `clockIn` opened derived again once its latest clock-out
// `moved` is moved to `request`'s clock-out: the new plan replaces what the
// shift's earlier derivation stored, as far as the stored rows tell it, and
// is written as a first derivation where they tell of none.
RuleStatus DeriveOvertimeAgain(Database &db, const OvertimeRequest &request, const OvertimeOptions &options,
                               const ClockMoment &clockIn, const MovedClockOut &moved, const AuditIdentity &identity,
                               OvertimeOutcome *outcome = nullptr);
