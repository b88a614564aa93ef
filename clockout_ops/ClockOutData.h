#pragma once
// What the clock-out window names of its own: its query grid and its print
// view (下班資料 itself is in ClockTables.h).
#include <QString>
#include <QVector>

#include "ClockTables.h" // ClockOut::browseOrder

namespace ClockOut {

// Widths in twips of the query grid's eleven columns; 0 hides a column.
QVector<int> queryColumnWidths();

// The print view of the clock-outs.
QString printView();

} // namespace ClockOut
