#pragma once
// The card stations' employee lookup: the one employee whose code, name or
// card number equals the key typed or swiped. None, or several, is no match.
#include <QString>
#include <QStringList>

#include <optional>

#include "RuleStatus.h"

class Database;

// Reads `columns` (a layout of EmployeeRecord.h) of the 人事資料 rows whose
// 員工代號, 員工姓名 or 卡號 equals `key` exactly, current employees only
// with EmployeeScope::Current. `found` gets the values (trimmed, NULL as "") when
// exactly one row matched and is empty otherwise. False with the error on
// `db` when the database failed.
enum class EmployeeScope { Current, All };
RuleStatus lookupEmployeeByKey(Database &db, const QString &key, const QStringList &columns, EmployeeScope scope,
                               std::optional<QStringList> *found);
