#pragma once
// Paging through a record table in its browse order: the rows whose employee
// code has a 人事資料 row, ascending by date, then time, then record number.
//
// Each step is a keyset seek from the current row (a few indexed queries, first
// row only), so its cost does not grow with the table, yet it lands on the row
// a walk through the whole ordered list would reach. NULL dates and times sort
// first, as the databases order them.
//
// Shared by the clock-out and clock-in record windows; nothing here knows a
// window.
#include <QString>

class Database;

// Which table is browsed. Names come from the program, never from input.
struct BrowseOrder {
    QString table;          // e.g. 下班資料
    QString dateColumn;     // e.g. 下班日期
    QString timeColumn;     // e.g. 下班時間
    QString serialColumn;   // 流水單號
    QString employeeColumn; // 員工代號
};

// The direction texts of the record windows.
inline const QString BrowseFirst = QStringLiteral("第一筆");
inline const QString BrowsePrevious = QStringLiteral("上一筆");
inline const QString BrowseNext = QStringLiteral("下一筆");
inline const QString BrowseLast = QStringLiteral("最末筆");

struct BrowseResult {
    // 0 moved (also: nothing to move through, or an unknown direction);
    // 1 already at the first or last row; 9 failed (error says why).
    int status = 0;
    // The record reached; the current one when nothing moved.
    QString serial;
    QString error;
};

// One step in `direction` from the record `current` on the open connection.
// When `current` is not in the order (deleted, not browsable, ""), previous
// lands on the last row and next fails, as a walk that never found it would.
BrowseResult browseStep(Database &db, const BrowseOrder &order, const QString &direction,
                        const QString &current);

// The newest record of the order: status 0 with its number, 1 when there is
// none, 9 failed.
BrowseResult latestRecord(Database &db, const BrowseOrder &order);

// The text of the failure when next starts from a record that is not in the
// order.
QString browseLostRecordMessage();
