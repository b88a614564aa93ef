#pragma once
// The two clock tables, 上班資料 and 下班資料, as every writer of their rows
// stores them: the clerk programs, the card stations and the import. One
// description of each table, the lookups the writers make and the one
// insert, update and delete of a clock row: no other code writes these tables.
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

#include "ClockRules.h"
#include "RecordBrowser.h"
#include "RuleStatus.h"
#include "SerialNumber.h"

class Database;

struct ClockTable {
    BrowseOrder order;  // table, date, time, 流水單號 and 員工代號 columns
    SerialTable serial; // how its rows are numbered
    bool hasLeave;      // 上班資料.請假

    static const ClockTable &clockIn();
    static const ClockTable &clockOut();
};

namespace ClockIn {
// 上班資料 in the browse order of the record window.
const BrowseOrder &browseOrder();
} // namespace ClockIn

namespace ClockOut {
// 下班資料 in the browse order of the record window.
const BrowseOrder &browseOrder();
} // namespace ClockOut

// One clock row as a writer stores it.
struct ClockRow {
    QString number;
    ClockMoment moment;
    QString employeeCode;
    QVariant remark;             // 備註: text, or a typed null for none
    QString state;               // 狀態
    std::optional<bool> onLeave; // 請假 of a clock-in ("1"/"0"); none on a clock-out
};

// A null that every driver binds as a text column without value.
QVariant noTextValue();

// Inserts `row` into `table` on the caller's open connection.
RuleStatus InsertClockRow(Database &db, const ClockTable &table, const ClockRow &row);

// Rewrites the row numbered `loadedNumber` with `row` (its number may
// change); `written` false when that row was gone.
RuleStatus UpdateClockRow(Database &db, const ClockTable &table, const QString &loadedNumber, const ClockRow &row,
                          bool *written);

// Moves the row numbered `number` to `time`, the rest of it as it was.
RuleStatus UpdateClockTime(Database &db, const ClockTable &table, const QString &number, const QString &time);

// Deletes the row numbered `number`; `deleted` false when it was gone.
RuleStatus DeleteClockRow(Database &db, const ClockTable &table, const QString &number, bool *deleted);

// The numbers of the employee's rows of `date` in `table`, lowest first, and,
// when asked, their times in the same order.
RuleStatus DayClockRows(Database &db, const ClockTable &table, const QString &employeeCode, const QString &date,
                        QStringList *numbers, QStringList *times = nullptr);

// Whether the employee's punch at `punch` (date and time to the second) is
// already stored in `table`. One punch is stored once, whoever delivers it
// again.
RuleStatus PunchStored(Database &db, const ClockTable &table, const QString &employeeCode, const ClockMoment &punch,
                       bool *stored);
