#pragma once
// One 人事資料 row carried from the routine that found it to the form that
// uses it, by column position. Element 0 is 員工代號 and element 1 員工姓名 in
// every layout; an empty element 0 means nobody was found or picked.
#include <QString>
#include <QStringList>

#include "Globals.h"     // EmployeeRecord
#include "TextHelpers.h" // likeContainsPattern

class QSqlRecord;

inline constexpr int EmployeeRecordSize = int(std::tuple_size_v<EmployeeRecordArray>);

// Every column the employee picker lists and the clerks' lookups read, in
// this order (65 columns).
extern const QStringList FullEmployeeColumns;
// The brief lookup: what both kiosks' lookups read first and the status
// queries hand over (13 columns).
extern const QStringList BriefEmployeeColumns;
// The clock-out station's lookup (23 columns).
extern const QStringList OvertimeEmployeeColumns;
// The clock-in station's lookup (16 columns).
extern const QStringList GreetingEmployeeColumns;

// A 人事資料 row is a current employee when 離職日期 is "" or NULL.
extern const QString CurrentEmployeeCondition;

// Every element empty.
void EraseEmployeeRecord();
// Erases the record, then stores `values` from element 0 as they are.
void FillEmployeeRecord(const QStringList &values);
// Erases the record, then stores the row's fields in order, each trimmed and
// a NULL as "".
void FillEmployeeRecord(const QSqlRecord &row);
// The trimmed element of EmployeeRecord that holds `column` when the record
// was filled in `layout`'s order; "" when the layout has no such column.
QString employeeField(const QString &column, const QStringList &layout = FullEmployeeColumns);
// The layout's columns for a select list, each quoted: "員工代號", "員工姓名", ...
QString employeeSelectList(const QStringList &layout);
