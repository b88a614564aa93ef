#include "RecordBrowser.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include "Database.h"

namespace {
// One seek: conditions, their values and the order of the rows it reads.
struct Seek {
    QStringList where;
    QVariantList values;
    QString orderBy;
};

QString column(const QString &name) { return QStringLiteral("o.") + name; }

QString ascending(const BrowseOrder &order)
{
    return QStringLiteral("%1, %2, %3")
        .arg(column(order.dateColumn), column(order.timeColumn), column(order.serialColumn));
}

QString descending(const BrowseOrder &order)
{
    return QStringLiteral("%1 DESC, %2 DESC, %3 DESC")
        .arg(column(order.dateColumn), column(order.timeColumn), column(order.serialColumn));
}

// Rows of employees missing from 人事資料 are outside the order.
QString browsable(const BrowseOrder &order)
{
    return QStringLiteral("EXISTS (SELECT 1 FROM 人事資料 p WHERE p.員工代號 = %1)")
        .arg(column(order.employeeColumn));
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

// The first row's number of one seek; `found` false when it reads no row.
bool firstOf(Database &db, const BrowseOrder &order, Seek seek, QString *serial, bool *found)
{
    seek.where << browsable(order);
    const QString sql = QStringLiteral("SELECT %1 FROM %2 o WHERE %3 ORDER BY %4")
                            .arg(column(order.serialColumn), order.table,
                                 seek.where.join(QStringLiteral(" AND ")), seek.orderBy);
    QSqlQuery query = db.prepare(sql);
    if (!db.exec(query, seek.values))
        return false;
    *found = query.next();
    if (*found)
        *serial = Database::text(query.value(0));
    return true;
}

// Runs seeks in turn until one reads a row.
bool firstOfSeeks(Database &db, const BrowseOrder &order, const QList<Seek> &seeks, QString *serial,
                  bool *found)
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

// The rows of the same date and time whose number comes after `serial`
// (before it when `after` is false), nearest first.
Seek sameMoment(const BrowseOrder &order, const QVariant &date, const QVariant &time, const QString &serial,
                bool after)
{
    const QString s = column(order.serialColumn);
    Seek seek;
    addEqual(seek, column(order.dateColumn), date);
    addEqual(seek, column(order.timeColumn), time);
    seek.where << s + (after ? QStringLiteral(" > ?") : QStringLiteral(" < ?"));
    seek.values << serial;
    seek.orderBy = after ? s : s + QStringLiteral(" DESC");
    return seek;
}

// The rows after (date, time, serial) in ascending order, nearest first:
// same date and time with a higher number, same date with a later time, a
// later date. NULL sorts before every value.
QList<Seek> seeksAfter(const BrowseOrder &order, const QVariant &date, const QVariant &time,
                       const QString &serial)
{
    const QString d = column(order.dateColumn), t = column(order.timeColumn),
                  s = column(order.serialColumn);
    QList<Seek> seeks{sameMoment(order, date, time, serial, true)};

    Seek laterTime;
    addEqual(laterTime, d, date);
    if (time.isNull()) {
        laterTime.where << t + QStringLiteral(" IS NOT NULL");
    } else {
        laterTime.where << t + QStringLiteral(" > ?");
        laterTime.values << time;
    }
    laterTime.orderBy = t + QStringLiteral(", ") + s;
    seeks << laterTime;

    Seek laterDate;
    if (date.isNull()) {
        laterDate.where << d + QStringLiteral(" IS NOT NULL");
    } else {
        laterDate.where << d + QStringLiteral(" > ?");
        laterDate.values << date;
    }
    laterDate.orderBy = ascending(order);
    seeks << laterDate;
    return seeks;
}

// The rows before (date, time, serial), nearest first; the NULL ranges get
// seeks of their own so every seek stays an index range.
QList<Seek> seeksBefore(const BrowseOrder &order, const QVariant &date, const QVariant &time,
                        const QString &serial)
{
    const QString d = column(order.dateColumn), t = column(order.timeColumn),
                  s = column(order.serialColumn);
    QList<Seek> seeks{sameMoment(order, date, time, serial, false)};

    if (!time.isNull()) {
        Seek earlierTime;
        addEqual(earlierTime, d, date);
        earlierTime.where << t + QStringLiteral(" < ?");
        earlierTime.values << time;
        earlierTime.orderBy = t + QStringLiteral(" DESC, ") + s + QStringLiteral(" DESC");
        seeks << earlierTime;

        Seek noTime;
        addEqual(noTime, d, date);
        noTime.where << t + QStringLiteral(" IS NULL");
        noTime.orderBy = s + QStringLiteral(" DESC");
        seeks << noTime;
    }

    if (!date.isNull()) {
        Seek earlierDate;
        earlierDate.where << d + QStringLiteral(" < ?");
        earlierDate.values << date;
        earlierDate.orderBy = descending(order);
        seeks << earlierDate;

        Seek noDate;
        noDate.where << d + QStringLiteral(" IS NULL");
        noDate.orderBy = descending(order);
        seeks << noDate;
    }
    return seeks;
}

Seek wholeOrder(const BrowseOrder &order, bool newestFirst)
{
    Seek seek;
    seek.orderBy = newestFirst ? descending(order) : ascending(order);
    return seek;
}

BrowseResult failed(const Database &db)
{
    BrowseResult result;
    result.status = 9;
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
    if (!firstOf(db, order, wholeOrder(order, true), &result.serial, &found))
        return failed(db);
    result.status = found ? 0 : 1;
    return result;
}

BrowseResult browseStep(Database &db, const BrowseOrder &order, const QString &direction,
                        const QString &current)
{
    BrowseResult result;
    result.serial = current;
    if (!db.open())
        return failed(db);

    bool found = false;
    QString serial;
    if (direction == BrowseFirst || direction == BrowseLast) {
        if (!firstOf(db, order, wholeOrder(order, direction == BrowseLast), &serial, &found))
            return failed(db);
        if (found)
            result.serial = serial;
        return result;
    }
    if (direction != BrowsePrevious && direction != BrowseNext)
        return result;

    // Where the current record stands in the order, if it is in it at all.
    QSqlQuery key = db.prepare(QStringLiteral("SELECT %1, %2, %4 FROM %3 o WHERE %4 = ? AND %5")
                                   .arg(column(order.dateColumn), column(order.timeColumn), order.table,
                                        column(order.serialColumn), browsable(order)));
    if (!db.exec(key, {current}))
        return failed(db);
    if (!key.next()) {
        // Not in the order: a walk that never met it ends past the last row.
        if (!firstOf(db, order, wholeOrder(order, true), &serial, &found))
            return failed(db);
        if (!found)
            return result; // nothing to move through
        if (direction == BrowsePrevious) {
            result.serial = serial;
            return result;
        }
        result.status = 9;
        result.error = browseLostRecordMessage();
        return result;
    }
    // The stored values, untrimmed, so the seeks compare exactly as the order does.
    const QVariant date = key.value(0);
    const QVariant time = key.value(1);
    const QString stored = key.value(2).toString();
    key.finish();

    const QList<Seek> seeks = direction == BrowseNext ? seeksAfter(order, date, time, stored)
                                                      : seeksBefore(order, date, time, stored);
    if (!firstOfSeeks(db, order, seeks, &serial, &found))
        return failed(db);
    if (found)
        result.serial = serial;
    else
        result.status = 1;
    return result;
}
