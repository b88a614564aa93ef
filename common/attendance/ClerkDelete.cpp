/*
 * Deletes a clock row first and, only once that row proved to exist, the day's lateness row that a
 * clock-in brings with it.
 */
#include "ClerkDelete.h"

#include "AttendanceRules.h"
#include "RecordData.h"

RuleStatus DeleteClockRecord(Database &db, const ClockTable &table, const ClerkClockDeletion &deletion)
{
    bool deleted = false;
    const RuleStatus status = DeleteClockRow(db, table, deletion.number, &deleted);
    if (!status)
        return status;
    if (!deleted)
        return RuleStatus::failed(recordGoneMessage());
    // Compared by address: the caller must pass the ClockTable::clockIn() object itself, since a
    // copy would keep the lateness row.
    if (&table != &ClockTable::clockIn())
        return {};
    return DeleteDayLateness(db, deletion.date, deletion.employeeCode);
}
