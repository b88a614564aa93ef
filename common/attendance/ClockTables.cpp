/*
 * Turns one description of each clock table into the SQL that reads, inserts, updates and deletes
 * its rows. A writer passes clockIn() or clockOut() to each function, so the same code serves both
 * tables. Inserts and full rewrites share rowColumns(), and every update ends in updateRow().
 * Nothing here begins or commits a transaction, so a lookup followed by an insert holds together
 * only inside one the caller has opened.
 */
#include "ClockTables.h"

#include <QSqlQuery>

#include "ColumnValues.h"
#include "Database.h"

const ClockTable &ClockTable::clockIn()
{
    // Built on the first call and kept for the life of the program, so the references handed out
    // here and by browseOrder() stay valid.
    static const ClockTable table{.order = {.table = QStringLiteral("上班資料"),
                                            .dateColumn = QStringLiteral("上班日期"),
                                            .timeColumn = QStringLiteral("上班時間"),
                                            .serialColumn = QStringLiteral("流水單號"),
                                            .employeeColumn = QStringLiteral("員工代號")},
                                  .serial = SerialTable::ClockIn,
                                  .hasLeave = true};
    return table;
}

const ClockTable &ClockTable::clockOut()
{
    static const ClockTable table{.order = {.table = QStringLiteral("下班資料"),
                                            .dateColumn = QStringLiteral("下班日期"),
                                            .timeColumn = QStringLiteral("下班時間"),
                                            .serialColumn = QStringLiteral("流水單號"),
                                            .employeeColumn = QStringLiteral("員工代號")},
                                  .serial = SerialTable::ClockOut,
                                  .hasLeave = false};
    return table;
}

const BrowseOrder &ClockIn::browseOrder()
{
    return ClockTable::clockIn().order;
}

const BrowseOrder &ClockOut::browseOrder()
{
    return ClockTable::clockOut().order;
}

QVariant noTextValue()
{
    // Typed as QString, unlike a plain QVariant(), which is null too but tells the driver no type.
    return QVariant(QMetaType::fromType<QString>());
}

namespace {
// A statement of either clock table, built once for each: the import runs
// them for every line.
template <typename Build>
const QString &tableStatement(const ClockTable &table, Build build)
{
    // Each lambda passed as `build` has its own type and so its own pair of statics. Both texts
    // are made on the first call and kept, so `build` may depend on nothing but the order it is
    // given; a captured value would stay frozen at that first call.
    static const QString clockIn = build(ClockTable::clockIn().order);
    static const QString clockOut = build(ClockTable::clockOut().order);
    return table.serial == SerialTable::ClockIn ? clockIn : clockOut;
}

// The row's columns and values in one order, 請假 only where it is given.
ColumnValues rowColumns(const ClockTable &table, const ClockRow &row)
{
    const BrowseOrder &t = table.order;
    ColumnValues values;
    values.set(t.serialColumn, row.number);
    values.set(t.dateColumn, row.moment.date);
    values.set(t.timeColumn, row.moment.time);
    values.set(t.employeeColumn, row.employeeCode);
    values.set(QStringLiteral("備註"), row.remark);
    values.set(QStringLiteral("狀態"), row.state);
    // Without a value 請假 is left out of the statement altogether: an update keeps what the row
    // holds, an insert leaves it to the column's default.
    if (table.hasLeave && row.onLeave)
        values.set(QStringLiteral("請假"), *row.onLeave ? QStringLiteral("1") : QStringLiteral("0"));
    return values;
}

// The one update of a clock row: `values` into the row numbered `number`;
// `written`, when given, false when that row was gone.
RuleStatus updateRow(Database &db, const ClockTable &table, const QString &number, const ColumnValues &values,
                     bool *written)
{
    int rows = 0;
    const bool ok = values.update(db, table.order.table, table.order.serialColumn, number, &rows);
    // False after a database failure as well, so the returned status has to be checked before this
    // is read as a missing row.
    if (written)
        *written = ok && rows > 0;
    return RuleStatus::fromDatabase(db, ok);
}
} // namespace

RuleStatus InsertClockRow(Database &db, const ClockTable &table, const ClockRow &row)
{
    return RuleStatus::fromDatabase(db, rowColumns(table, row).insert(db, table.order.table));
}

RuleStatus UpdateClockRow(Database &db, const ClockTable &table, const QString &loadedNumber, const ClockRow &row,
                          bool *written)
{
    // The new number is among the values set while the old one selects the row: with 1130315001
    // loaded and 1130316001 in `row`, the row found under the first is stored under the second.
    return updateRow(db, table, loadedNumber, rowColumns(table, row), written);
}

RuleStatus UpdateClockTime(Database &db, const ClockTable &table, const QString &number, const QString &time)
{
    ColumnValues values;
    values.set(table.order.timeColumn, time);
    return updateRow(db, table, number, values, nullptr);
}

RuleStatus DeleteClockRow(Database &db, const ClockTable &table, const QString &number, bool *deleted)
{
    int rows = 0;
    const bool ok =
        db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table.order.table, table.order.serialColumn),
                {number}, &rows);
    *deleted = ok && rows > 0;
    return RuleStatus::fromDatabase(db, ok);
}

RuleStatus DayClockRows(Database &db, const ClockTable &table, const QString &employeeCode, const QString &date,
                        QStringList *numbers, QStringList *times)
{
    // Cleared before anything can fail, so the rows of an earlier call never pass for this day's.
    numbers->clear();
    if (times)
        times->clear();
    if (!db.open())
        return RuleStatus::fromDatabase(db);
    CachedQuery query = db.prepareCached(tableStatement(table, [](const BrowseOrder &t) {
        return QStringLiteral("SELECT %1, %5 FROM %2 WHERE %3 = ? AND %4 = ? ORDER BY %1")
            .arg(t.serialColumn, t.table, t.dateColumn, t.employeeColumn, t.timeColumn);
    }));
    if (!db.exec(query, {date.trimmed(), employeeCode.trimmed()}))
        return RuleStatus::fromDatabase(db);
    while (query->next()) {
        *numbers << Database::text(query->value(0));
        if (times)
            *times << Database::text(query->value(1)).trimmed();
    }
    return {};
}

RuleStatus PunchStored(Database &db, const ClockTable &table, const QString &employeeCode, const ClockMoment &punch,
                       bool *stored)
{
    *stored = false;
    if (!db.open())
        return RuleStatus::fromDatabase(db);
    // Table and columns come from the program's own descriptions, never from input.
    CachedQuery query = db.prepareCached(tableStatement(table, [](const BrowseOrder &t) {
        return QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ? AND %5 = ?")
            .arg(t.serialColumn, t.table, t.employeeColumn, t.dateColumn, t.timeColumn);
    }));
    // A failure leaves `stored` false too, so it means "not stored yet" only together with a good
    // status.
    if (!db.exec(query, {employeeCode.trimmed(), punch.date.trimmed(), punch.time.trimmed()}))
        return RuleStatus::fromDatabase(db);
    *stored = query->next();
    return {};
}
