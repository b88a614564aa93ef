#pragma once
// The clock-out window's reads and writes of 下班資料 and 人事資料, on a
// connection the caller opened. Each returns false with the connection's
// error set when the database fails; none shows anything.
#include <QString>

#include "RecordBrowser.h"

class Database;

// 下班資料 in the browse order of the record window.
const BrowseOrder &clockOutBrowseOrder();

// The employee fields shown beside a stored clock-out.
struct ShownEmployee {
    QString code, name, sex, department, card;
};

// The stored clock-out itself.
struct ClockOutRow {
    QString serial, date, time, remark, status;
};

// The 人事資料 row of the clock-out numbered `serial`; `found` false when the
// clock-out or its employee is missing.
bool readShownEmployee(Database &db, const QString &serial, ShownEmployee *employee, bool *found);

// The 下班資料 row numbered `serial`; `found` false when there is none.
bool readClockOut(Database &db, const QString &serial, ClockOutRow *row, bool *found);

// Deletes the 下班資料 row numbered `serial`; `deleted` false when it was gone.
// Overtime rows derived from it stay.
bool deleteClockOut(Database &db, const QString &serial, bool *deleted);

// Fills EmployeeRecord (FullEmployeeColumns) from the first 人事資料 row whose
// code or name equals `key`, former employees included. The record is erased
// first and stays erased when nothing matches or the database fails.
bool loadEmployeeByKey(Database &db, const QString &key);
