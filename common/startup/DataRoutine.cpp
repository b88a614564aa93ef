/*
 * Runs a data routine's work under a wait cursor, on its own connection or through
 * InOneTransaction, and reports a failure afterwards.
 */
#include "DataRoutine.h"

#include "Database.h"
#include "Globals.h"
#include "MessageBox.h"
#include "Transaction.h"
#include "WaitCursor.h"

RuleStatus runDataRoutine(const DataRoutine &routine, const std::function<RuleStatus(Database &db)> &work)
{
    RuleStatus status;
    {
        // The inner block ends the wait cursor and, without a transaction, the connection before a
        // message can open.
        WaitCursor wait;
        if (routine.letEventsRun)
            pumpEvents();
        if (routine.transaction) {
            // Rolled back before anything is shown, so no lock waits on the user.
            status = InOneTransaction(ConnectionString, work);
        } else {
            Database db(ConnectionString);
            status = work(db);
        }
    }
    if (!status && !routine.errorTitle.isEmpty())
        MessageBox::show(status.message, routine.errorTitle, MessageBox::Critical, MessageBox::OK, routine.parent);
    return status;
}
