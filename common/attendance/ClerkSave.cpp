/*
 * Saves a clerk's clock record in a fixed order: duplicate test, number, row, then derivation for
 * a new record. The first failing step ends the save and leaves its kind in the outcome, while the
 * returned status carries the message. The derivation arrives as a callback, so one save serves
 * both tables; the two functions at the end are those callbacks, for lateness and for overtime.
 */
#include "ClerkSave.h"

#include "AttendanceRules.h"
#include "Database.h"
#include "RecordData.h"
#include "SerialNumber.h"

RuleStatus SaveClerkRecord(Database &db, const ClockTable &table, const ClerkClockRecord &record,
                           const ClerkSaveContext &context, const ClerkDerivation &deriveOnAdd,
                           ClerkSaveOutcome *outcome)
{
    using Failure = ClerkSaveOutcome::Failure;
    *outcome = ClerkSaveOutcome();
    const auto fail = [&](Failure failure, const RuleStatus &status) {
        outcome->failure = failure;
        return status;
    };
    const QString code = record.employee.code.trimmed();

    // One record a day per employee, the edited record aside.
    QStringList day;
    RuleStatus status = DayClockRows(db, table, code, record.moment.date, &day);
    if (!status)
        return fail(Failure::Other, status);
    // An edit must not collide with its own row: with A and B stored that day, editing A leaves B
    // and fails, while A alone passes. After a date change the row is not in the list and nothing
    // is removed.
    if (record.loadedNumber)
        day.removeAll(*record.loadedNumber);
    if (!day.isEmpty())
        return fail(Failure::DuplicateDay, RuleStatus::failed(QStringLiteral("資料重複!")));

    ClerkClockRecord saved = record;
    saved.number = record.number.trimmed();
    if (saved.isNew() && saved.number.isEmpty()) {
        // Numbered here, inside the transaction, so two clerks never take one number.
        status = DailySerialNumber(db, table.serial, record.moment.date, &saved.number);
        if (!status)
            return fail(Failure::Numbering, status);
    }
    const ClockRow row{.number = saved.number,
                       .moment = record.moment,
                       .employeeCode = code,
                       .remark = record.remark,
                       .state = record.state,
                       .onLeave = record.onLeave};
    if (saved.isNew()) {
        status = InsertClockRow(db, table, row);
    } else {
        bool written = false;
        // The row is looked up by the number it was loaded under, because `row` carries the typed
        // one, which may differ.
        status = UpdateClockRow(db, table, *record.loadedNumber, row, &written);
        // An update that finds no row still reports success, so `written` is what turns a vanished
        // record into a failure.
        if (status && !written)
            status = RuleStatus::failed(recordGoneMessage());
    }
    if (!status)
        return fail(Failure::Other, status);
    // Set before the derivation, so a failure there leaves a number in the outcome although the
    // caller rolls the row back.
    outcome->number = saved.number;
    if (!saved.isNew() || !deriveOnAdd)
        return {};
    status = deriveOnAdd(db, saved, context);
    return status ? status : fail(Failure::Other, status);
}

RuleStatus DeriveClerkLateness(Database &db, const ClerkClockRecord &saved, const ClerkSaveContext &context)
{
    // A lateness typed by the clerk is removed when the clock-in is on time.
    return ApplyLateness(db, latenessRequestFor(saved.employee, saved.moment, context.settings.pay),
                         LatenessOptions::forClerk(saved.latenessTyped), context.identity);
}

// The stored number goes along so that the row just inserted is not taken for another clock-out
// that already closed the shift.
RuleStatus DeriveClerkOvertime(Database &db, const ClerkClockRecord &saved, const ClerkSaveContext &context)
{
    // Only a new record derives, so its overtime is derived for the first time.
    return DeriveOvertime(db, overtimeRequestFor(saved.employee, saved.moment, saved.number, context.settings.pay),
                          OvertimeOptions::forClerk(context.settings.flexOvertime, context.currentUser),
                          context.identity);
}
