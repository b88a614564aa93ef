#pragma once
// The frame every data routine of the suite runs in: the hourglass, pending
// events let run without user input, a connection of its own to
// ConnectionString, the work, the connection closed, and only then a message
// for a failure, so no message waits for the user while the database is held.
#include <QString>

#include <functional>

#include "RuleStatus.h"

class Database;
class QWidget;

// Callers name what they set ({.parent = this, .transaction = true}): two
// booleans by position would not say which is which.
struct DataRoutine {
    // The title of the message a failure shows with the critical icon; ""
    // shows nothing, for callers that report a failure themselves.
    QString errorTitle{};
    QWidget *parent = nullptr;
    // The work runs in one transaction: committed when it succeeds, rolled
    // back otherwise, either way before any message.
    bool transaction = false;
    // Pending events run before the work starts.
    bool letEventsRun = true;
};

// Runs `work` in the frame `routine` and returns its status; with a
// transaction, a failed begin or commit is the connection's error.
RuleStatus runDataRoutine(const DataRoutine &routine, const std::function<RuleStatus(Database &db)> &work);
