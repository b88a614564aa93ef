#pragma once
// The two clock tables every writer shares (the clerk programs, the card
// stations and the import): 上班資料 and 下班資料 in their browse order.
#include "ClockRules.h"
#include "RecordBrowser.h"
#include "RuleStatus.h"

class Database;

namespace ClockIn {
// 上班資料 in the browse order of the record window.
const BrowseOrder &browseOrder();
} // namespace ClockIn

namespace ClockOut {
// 下班資料 in the browse order of the record window.
const BrowseOrder &browseOrder();
} // namespace ClockOut

// Whether the employee's punch at `punch` (date and time to the second) is
// already stored in `table` (ClockIn:: or ClockOut::browseOrder()). One punch
// is stored once, whoever delivers it again.
RuleStatus PunchStored(Database &db, const BrowseOrder &table, const QString &employeeCode, const ClockMoment &punch,
                       bool *stored);
