#pragma once
// The clock-in window's reads and writes of 上班資料, 遲到資料 and 人事資料, on
// a connection the caller opened. Each returns false with the connection's
// error set when the database fails; none shows anything.
#include <QString>
#include <QVector>

#include "ClockTables.h" // ClockIn::browseOrder
#include "RuleStatus.h"

class Database;

namespace ClockIn {

// 遲到時間 of the first lateness row of the employee and date; "" when none.
RuleStatus readLatenessMinutes(Database &db, const QString &date, const QString &employee, QString *minutes);

// Deletes the clock-in numbered `serial` and, when it was there, the first
// lateness row of `date` and `employee`; `deleted` false when the clock-in
// was gone.
RuleStatus deleteClockIn(Database &db, const QString &serial, const QString &date, const QString &employee,
                   bool *deleted);

// Widths in twips of the query grid's columns.
QVector<int> queryColumnWidths();

// The print view of the clock-ins.
QString printView();

} // namespace ClockIn
