#pragma once
// One writer's transaction on a connection of its own.
#include <QString>

#include <functional>

#include "RuleStatus.h"

class Database;

// Runs `work` on its own connection inside one transaction: committed when
// it succeeded, rolled back otherwise. Shows nothing.
RuleStatus InOneTransaction(const QString &connectionString, const std::function<RuleStatus(Database &)> &work);
