#pragma once
// The daily record number shared by every writer of a numbered table.
#include <QString>

#include "RuleStatus.h"
#include "SerialCounter.h"

class Database;

// Shown when a date already holds 999 numbers of a table.
QString serialExhaustedMessage();

// The numbered tables; the table and column come from here, never from input.
enum class SerialTable {
    ClockIn,  // 上班資料.流水單號
    ClockOut, // 下班資料.流水單號
    Lateness, // 遲到資料.遲到單號
    Overtime, // 加班資料.加班單號
};

// The next DailySerialNumber of `table` for `date` (7-digit RocDate), read on
// the caller's open connection so rows of its own transaction count.
RuleStatus DailySerialNumber(Database &db, SerialTable table, const QString &date, QString *number);
