/*
 * Runs a caller's work as one unit.
 */
#include "Transaction.h"

#include "Database.h"

RuleStatus InOneTransaction(const QString &connectionString, const std::function<RuleStatus(Database &)> &work)
{
    Database db(connectionString);
    if (!db.transaction())
        return RuleStatus::fromDatabase(db);
    RuleStatus status = work(db);
    if (status && !db.commit())
        status = RuleStatus::fromDatabase(db);
    // Reached after a failed commit too; the status already holds that error.
    if (!status)
        db.rollback();
    return status;
}
