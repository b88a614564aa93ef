/*
 * Builds the outcomes a rule returns, filling in the kind and message, and for database failures
 * the driver's error that isDuplicateKey later inspects.
 */
#include "RuleStatus.h"

#include "Database.h"

bool RuleStatus::isDuplicateKey() const
{
    return kind == DatabaseError && Database::isDuplicateKey(sqlError);
}

RuleStatus RuleStatus::fromDatabase(const Database &db)
{
    RuleStatus status;
    status.kind = DatabaseError;
    status.sqlError = db.lastError();
    status.message = Database::describe(status.sqlError);
    return status;
}

RuleStatus RuleStatus::fromDatabase(const Database &db, bool ok)
{
    // The connection's last error is read just on failure, so an earlier one cannot turn a success
    // into an error.
    return ok ? RuleStatus() : fromDatabase(db);
}

RuleStatus RuleStatus::failed(const QString &message)
{
    RuleStatus status;
    status.kind = Failed;
    status.message = message;
    return status;
}

RuleStatus RuleStatus::invalid(const QString &message)
{
    RuleStatus status;
    status.kind = InvalidValue;
    status.message = message;
    return status;
}
