#pragma once
// Paging through a table one record at a time in its browse order: ascending
// by date, then time (when the table has one), then the record's key. For a
// table of employees' records only the rows whose employee has a 人事資料 row
// are in the order.
//
// Each step is a keyset seek from the current row (a few indexed queries, first
// row only), so its cost does not grow with the table, yet it lands on the row
// a walk through the whole ordered list would reach. NULL dates and times sort
// first, as the databases order them.
//
// Nothing here knows a window.
#include <QString>
#include <QStringList>

class Database;

// Which table is browsed. Names come from the program, never from input.
struct BrowseOrder {
    QString table;          // e.g. 下班資料
    QString dateColumn;     // e.g. 下班日期
    QString timeColumn;     // e.g. 下班時間; "" when the table orders by date alone
    QString serialColumn;   // the record's unique key: 流水單號, or the date column itself
    QString employeeColumn; // e.g. 員工代號; "" when every row is in the order

    // A table keyed and ordered by one date column, every row browsable
    // (假日資料 by 休假日期).
    static BrowseOrder byDate(const QString &table, const QString &dateColumn);
    // The columns the order sorts by, first to last, each once; the key last.
    QStringList orderColumns() const;
};

enum class BrowseDirection { First, Previous, Next, Last };
// "第一筆", "上一筆", "下一筆", "最末筆".
QString browseDirectionText(BrowseDirection direction);

// What a record routine of a window ended with.
enum class RecordStatus {
    Done,     // moved, found, shown
    NotFound, // nothing there: an empty order, or no row further that way
    Failed,   // the database failed (the error says why), or the record could not be shown
};

struct BrowseResult {
    // Done also when there is nothing to move through.
    RecordStatus status = RecordStatus::Done;
    // The record reached; the current one when nothing moved.
    QString serial;
    QString error;
};

// One step in `direction` from the record `current` on the open connection.
// When `current` is not in the order (deleted, not browsable, ""), previous
// lands on the last row and next fails, as a walk that never found it would.
BrowseResult browseStep(Database &db, const BrowseOrder &order, BrowseDirection direction, const QString &current);

// The newest record of the order: Done with its key, NotFound when there is
// none, Failed.
BrowseResult latestRecord(Database &db, const BrowseOrder &order);

// The text of the failure when next starts from a record that is not in the
// order.
QString browseLostRecordMessage();
