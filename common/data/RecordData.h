#pragma once
// What the record windows read the same way whatever their table (上班資料
// or 下班資料): a row by its number, the employee lookup, the query page's
// list and the print page's selection. Their rows are written by the
// attendance core only (ClockTables.h). Table and column names come from the program, never from
// input; every value is bound. Each returns false with the connection's error
// set when the database fails; none shows anything.
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

#include "RuleStatus.h"

#include "RecordBrowser.h"

class Database;
struct RowSnapshot;

// An update or delete that finds its record gone: "此筆資料已不存在!".
QString recordGoneMessage();

// The `columns` of the row numbered `serial`, as text; `found` false when
// there is none.
RuleStatus readRecordColumns(Database &db, const BrowseOrder &table, const QString &serial, const QStringList &columns,
                             QStringList *values, bool *found);

// The `columns` of the 人事資料 row of the employee of the record numbered
// `serial`, as text; `found` false when the record or its employee is missing.
RuleStatus readRecordEmployee(Database &db, const BrowseOrder &table, const QString &serial, const QStringList &columns,
                              QStringList *values, bool *found);

// Fills EmployeeRecord (FullEmployeeColumns) from the first 人事資料 row whose
// code or name equals `key`; with `currentOnly` former employees are passed
// over. The record is erased first and stays erased when nothing matches.
RuleStatus loadEmployeeRecord(Database &db, const QString &key, bool currentOnly);

// --- Query page --------------------------------------------------------------

struct RecordQuery {
    bool byEmployee = false; // employee code or name contains the keyword; else the number does
    QString keyword;         // as typed: %, _ and [ match themselves
    QString startDate;
    QString endDate;
    bool foreignWorkersOnly = false;
};

// The records of employees in 人事資料 that meet `criteria`, newest first,
// as the eleven columns of the query grid (date, time, code, name, sex,
// department, phone, mobile, status, number, and the number again as
// H流水單號, the key a row is opened by). `rows` is left as it was when the
// query fails.
RuleStatus runRecordQuery(Database &db, const BrowseOrder &table, const RecordQuery &criteria, RowSnapshot *rows);

// --- Print page ----------------------------------------------------------------

// The rows of the print view `view` dated `start` to `end` (text order, both
// included) whose employee code or name contains `keyword`, by date, time and
// number, into `rows`, which is left as it was when the query fails.
RuleStatus selectPrintRows(Database &db, const QString &view, const BrowseOrder &columns, const QString &start,
                           const QString &end, const QString &keyword, RowSnapshot *rows);

// 公司名稱 of the first row of 公司基本資料; `found` false when there is none.
RuleStatus readCompanyName(Database &db, QString *name, bool *found);
