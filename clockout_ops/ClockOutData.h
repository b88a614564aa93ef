#pragma once
// What the clock-out window names of its own table: 下班資料, its query
// grid and its print view.
#include <QString>
#include <QVector>

#include "RecordBrowser.h"

namespace ClockOut {

// 下班資料 in the browse order of the record window.
const BrowseOrder &browseOrder();

// Widths in twips of the query grid's eleven columns; 0 hides a column.
QVector<int> queryColumnWidths();

// The print view of the clock-outs.
QString printView();

} // namespace ClockOut
