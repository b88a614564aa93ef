#pragma once
// The clock-out window's reads and writes of 下班資料 and 人事資料, on a
// connection the caller opened. Each returns false with the connection's
// error set when the database fails; none shows anything.
#include <QString>
#include <QVector>

#include <optional>

#include "RecordBrowser.h"

class Database;
class SnapshotModel;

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

// --- Save ----------------------------------------------------------------------

// The six columns of 下班資料 as the save writes them.
struct ClockOutWrite {
    QString serial, date, time, employee, remark, status;
};

// Whether the employee already has a clock-out on `date`, leaving out the one
// numbered `exceptSerial` when given.
bool clockOutOnDay(Database &db, const QString &date, const QString &employee,
                   const std::optional<QString> &exceptSerial, bool *exists);

bool insertClockOut(Database &db, const ClockOutWrite &row);

// Rewrites the row numbered `serial`, its number included; `updated` false
// when that row was gone.
bool updateClockOut(Database &db, const QString &serial, const ClockOutWrite &row, bool *updated);

// --- Query panel -------------------------------------------------------------

struct ClockOutQuery {
    bool byEmployee = false; // employee code or name contains the keyword; else the number does
    QString keyword;         // as typed: % and _ match themselves
    QString startDate;
    QString endDate;
    bool foreignWorkersOnly = false;
};

// Widths in twips of the query's eleven columns; 0 hides a column. The last
// column, H流水單號, is the key a row is opened by.
QVector<int> clockOutQueryColumnWidths();

// The clock-outs of employees in 人事資料 that meet `criteria`, newest first,
// into `model`, which is left as it was when the query fails.
bool runClockOutQuery(Database &db, const ClockOutQuery &criteria, SnapshotModel *model);

// --- Print panel -------------------------------------------------------------

// The 下班明細表 rows dated `start` to `end` (text order, both included) whose
// employee code or name contains `keyword`, by date, time and number.
bool selectClockOutPrintRows(Database &db, const QString &start, const QString &end, const QString &keyword,
                             SnapshotModel *rows);

// 公司名稱 of the first row of 公司基本資料; `found` false when there is none.
bool readCompanyName(Database &db, QString *name, bool *found);
