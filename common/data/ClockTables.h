#pragma once
// The two clock tables every writer shares (the clerk programs, the card
// stations and the import): 上班資料 and 下班資料 in their browse order.
#include "RecordBrowser.h"

namespace ClockIn {
// 上班資料 in the browse order of the record window.
const BrowseOrder &browseOrder();
} // namespace ClockIn

namespace ClockOut {
// 下班資料 in the browse order of the record window.
const BrowseOrder &browseOrder();
} // namespace ClockOut
