#pragma once
// What the clock-in window reads of its own: the lateness of a clock-in's
// day, its query grid and its print view (上班資料 itself, and the delete of
// a clock-in with its lateness, are the attendance core's: ClerkDelete.h).
#include <QString>
#include <QVector>

#include "ClockTables.h" // ClockIn::browseOrder
#include "RuleStatus.h"

class Database;

namespace ClockIn {

// 遲到時間 of the first lateness row of the employee and date; "" when none.
RuleStatus readLatenessMinutes(Database &db, const QString &date, const QString &employee, QString *minutes);

// Widths in twips of the query grid's columns.
QVector<int> queryColumnWidths();

// The print view of the clock-ins.
QString printView();

} // namespace ClockIn
