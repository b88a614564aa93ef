/*
 * Runs the caller's work on a connection of its own, in a transaction when asked, and turns any
 * failure into a rollback and, given a title, a message.
 */
#include "DataRoutine.h"

#include "Database.h"
#include "Globals.h"
#include "MessageBox.h"
#include "WaitCursor.h"

RuleStatus runDataRoutine(const DataRoutine &routine, const std::function<RuleStatus(Database &db)> &work)
{
    RuleStatus status;
    {
        // This block ends before the message box opens, so the wait cursor and the connection
        // object are gone by then.
        WaitCursor wait;
        if (routine.letEventsRun)
            pumpEvents();
        Database db(ConnectionString);
        if (routine.transaction && !db.transaction()) {
            status = RuleStatus::fromDatabase(db);
        } else {
            status = work(db);
            if (routine.transaction) {
                // A failed commit replaces the good status, which sends it through the rollback
                // below as well.
                if (status && !db.commit())
                    status = RuleStatus::fromDatabase(db);
                // Rolled back before anything is shown, so no lock waits on the user.
                if (!status)
                    db.rollback();
            }
        }
    }
    if (!status && !routine.errorTitle.isEmpty())
        MessageBox::show(status.message, routine.errorTitle, MessageBox::Critical, MessageBox::OK, routine.parent);
    return status;
}
