#include "RecordBrowser.h"

#include <QSqlQuery>
#include <QVariant>
#include <QVariantList>

#include "Database.h"

BrowseOrder BrowseOrder::byDate(const QString &table, const QString &dateColumn)
{
    return BrowseOrder{.table = table,
                       .dateColumn = dateColumn,
                       .timeColumn = QString(),
                       .serialColumn = dateColumn,
                       .employeeColumn = QString()};
}

QStringList BrowseOrder::orderColumns() const
{
    QStringList columns;
    for (const QString &column : {dateColumn, timeColumn, serialColumn})
        if (!column.isEmpty() && !columns.contains(column))
            columns << column;
    return columns;
}

QString browseDirectionText(BrowseDirection direction)
{
    switch (direction) {
    case BrowseDirection::First:
        return QStringLiteral("第一筆");
    case BrowseDirection::Previous:
        return QStringLiteral("上一筆");
    case BrowseDirection::Next:
        return QStringLiteral("下一筆");
    case BrowseDirection::Last:
        return QStringLiteral("最末筆");
    }
    return QString();
}

namespace {
// One seek: conditions, their values and the order of the rows it reads.
struct Seek {
    QStringList where;
    QVariantList values;
    QString orderBy;
};

QString column(const QString &name)
{
    return QStringLiteral("o.") + name;
}

enum class SortDirection { Ascending, Descending };

// Columns from `from` on, each ascending or descending.
QString sortFrom(const QStringList &columns, qsizetype from, SortDirection direction)
{
    const bool descending = direction == SortDirection::Descending;
    QStringList sort;
    for (qsizetype i = from; i < columns.size(); ++i)
        sort << column(columns.at(i)) + (descending ? QStringLiteral(" DESC") : QString());
    return sort.join(QStringLiteral(", "));
}

// Rows of employees missing from 人事資料 are outside the order.
QString browsable(const BrowseOrder &order)
{
    if (order.employeeColumn.isEmpty())
        return QString();
    return QStringLiteral("EXISTS (SELECT 1 FROM 人事資料 p WHERE p.員工代號 = %1)").arg(column(order.employeeColumn));
}

// "column = value", NULL-aware.
void addEqual(Seek &seek, const QString &col, const QVariant &value)
{
    if (value.isNull()) {
        seek.where << col + QStringLiteral(" IS NULL");
    } else {
        seek.where << col + QStringLiteral(" = ?");
        seek.values << value;
    }
}

// The first row's key of one seek; `found` false when it reads no row.
bool firstOf(Database &db, const BrowseOrder &order, Seek seek, QString *serial, bool *found)
{
    if (const QString condition = browsable(order); !condition.isEmpty())
        seek.where << condition;
    QString sql = QStringLiteral("SELECT %1 FROM %2 o").arg(column(order.serialColumn), order.table);
    if (!seek.where.isEmpty())
        sql += QStringLiteral(" WHERE ") + seek.where.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY ") + seek.orderBy;
    CachedQuery query = db.prepareCached(sql);
    if (!db.exec(query, seek.values))
        return false;
    *found = query->next();
    if (*found)
        *serial = Database::text(query->value(0));
    return true;
}

// Runs seeks in turn until one reads a row.
bool firstOfSeeks(Database &db, const BrowseOrder &order, const QList<Seek> &seeks, QString *serial, bool *found)
{
    *found = false;
    for (const Seek &seek : seeks) {
        if (!firstOf(db, order, seek, serial, found))
            return false;
        if (*found)
            return true;
    }
    return true;
}

// The rows after `values` (one per order column) in ascending order, nearest
// first: for each column from the last, the rows equal on the columns before
// it and greater on it. NULL sorts before every value.
QList<Seek> seeksAfter(const QStringList &columns, const QVariantList &values)
{
    QList<Seek> seeks;
    for (qsizetype i = columns.size() - 1; i >= 0; --i) {
        Seek seek;
        for (qsizetype j = 0; j < i; ++j)
            addEqual(seek, column(columns.at(j)), values.at(j));
        if (values.at(i).isNull()) {
            seek.where << column(columns.at(i)) + QStringLiteral(" IS NOT NULL");
        } else {
            seek.where << column(columns.at(i)) + QStringLiteral(" > ?");
            seek.values << values.at(i);
        }
        seek.orderBy = sortFrom(columns, i, SortDirection::Ascending);
        seeks << seek;
    }
    return seeks;
}

// The rows before `values`, nearest first; the NULL ranges get seeks of their
// own so every seek stays an index range.
QList<Seek> seeksBefore(const QStringList &columns, const QVariantList &values)
{
    QList<Seek> seeks;
    for (qsizetype i = columns.size() - 1; i >= 0; --i) {
        if (values.at(i).isNull())
            continue; // nothing sorts before NULL
        Seek smaller;
        for (qsizetype j = 0; j < i; ++j)
            addEqual(smaller, column(columns.at(j)), values.at(j));
        smaller.where << column(columns.at(i)) + QStringLiteral(" < ?");
        smaller.values << values.at(i);
        smaller.orderBy = sortFrom(columns, i, SortDirection::Descending);
        seeks << smaller;
        if (i == columns.size() - 1)
            continue; // the key is never NULL
        Seek none;
        for (qsizetype j = 0; j < i; ++j)
            addEqual(none, column(columns.at(j)), values.at(j));
        none.where << column(columns.at(i)) + QStringLiteral(" IS NULL");
        none.orderBy = sortFrom(columns, i + 1, SortDirection::Descending);
        seeks << none;
    }
    return seeks;
}

Seek wholeOrder(const BrowseOrder &order, SortDirection direction)
{
    Seek seek;
    seek.orderBy = sortFrom(order.orderColumns(), 0, direction);
    return seek;
}

BrowseResult failed(const Database &db)
{
    BrowseResult result;
    result.status = RecordStatus::Failed;
    result.error = db.errorText();
    return result;
}
} // namespace

QString browseLostRecordMessage()
{
    return QStringLiteral("目前的資料錄已不存在, 無法移到下一筆。");
}

BrowseResult latestRecord(Database &db, const BrowseOrder &order)
{
    BrowseResult result;
    if (!db.open())
        return failed(db);
    bool found = false;
    if (!firstOf(db, order, wholeOrder(order, SortDirection::Descending), &result.serial, &found))
        return failed(db);
    result.status = found ? RecordStatus::Done : RecordStatus::NotFound;
    return result;
}

BrowseResult browseStep(Database &db, const BrowseOrder &order, BrowseDirection direction, const QString &current)
{
    BrowseResult result;
    result.serial = current;
    if (!db.open())
        return failed(db);

    bool found = false;
    QString serial;
    if (direction == BrowseDirection::First || direction == BrowseDirection::Last) {
        if (!firstOf(db, order,
                     wholeOrder(order, direction == BrowseDirection::Last ? SortDirection::Descending
                                                                          : SortDirection::Ascending),
                     &serial, &found))
            return failed(db);
        if (found)
            result.serial = serial;
        return result;
    }

    // Where the current record stands in the order, if it is in it at all.
    const QStringList columns = order.orderColumns();
    QStringList selected;
    for (const QString &name : columns)
        selected << column(name);
    QString sql = QStringLiteral("SELECT %1 FROM %2 o WHERE %3 = ?")
                      .arg(selected.join(QStringLiteral(", ")), order.table, column(order.serialColumn));
    if (const QString condition = browsable(order); !condition.isEmpty())
        sql += QStringLiteral(" AND ") + condition;
    CachedQuery key = db.prepareCached(sql);
    if (!db.exec(key, {current}))
        return failed(db);
    if (!key->next()) {
        // Not in the order: a walk that never met it ends past the last row.
        if (!firstOf(db, order, wholeOrder(order, SortDirection::Descending), &serial, &found))
            return failed(db);
        if (!found)
            return result; // nothing to move through
        if (direction == BrowseDirection::Previous) {
            result.serial = serial;
            return result;
        }
        result.status = RecordStatus::Failed;
        result.error = browseLostRecordMessage();
        return result;
    }
    // The stored values, untrimmed, so the seeks compare exactly as the order does.
    QVariantList values;
    for (qsizetype i = 0; i < columns.size(); ++i)
        values << key->value(int(i));
    key->finish();

    const QList<Seek> seeks =
        direction == BrowseDirection::Next ? seeksAfter(columns, values) : seeksBefore(columns, values);
    if (!firstOfSeeks(db, order, seeks, &serial, &found))
        return failed(db);
    if (found)
        result.serial = serial;
    else
        result.status = RecordStatus::NotFound;
    return result;
}
