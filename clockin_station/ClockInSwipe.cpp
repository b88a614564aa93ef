/*
 * Stores one clock-in row and the lateness derived from it. WriteClockInSwipe does the work on a
 * database handle it is given, in a fixed order: look for an earlier clock-in that day, draw a
 * serial number, insert, then apply the lateness rule. RecordClockInSwipe runs the same steps from
 * a connection string, inside one transaction.
 */
#include "ClockInSwipe.h"

#include <QSqlQuery>

#include "Database.h"
#include "SerialNumber.h"

// Needs a transaction around it: a lateness failure is returned after the INSERT has run, and only
// a rollback takes that row away again.
RuleStatus WriteClockInSwipe(Database &db, const ClockInSwipe &swipe, ClockInSwipeResult *result)
{
    ClockInSwipeResult local;
    // A null `result` is allowed; the outcome then goes to a local and is dropped.
    ClockInSwipeResult &out = result ? *result : local;
    out = ClockInSwipeResult();
    const QString code = swipe.employeeCode.trimmed();
    const QString date = swipe.clockIn.date.trimmed();
    const QString time = swipe.clockIn.time.trimmed();

    // The first clock-in of the day wins, also one a clerk or the import wrote.
    bool ok = false;
    const QVariant existing = db.scalar(
        QStringLiteral("SELECT COUNT(*) FROM 上班資料 WHERE 上班日期 = ? AND 員工代號 = ?"), {date, code}, &ok);
    if (!ok)
        return RuleStatus::fromDatabase(db);
    // A repeat is a success with `repeat` set, and it leaves before a serial number is drawn.
    if (existing.toInt() > 0) {
        out.repeat = true;
        return {};
    }

    const RuleStatus serial = DailySerialNumber(db, SerialTable::ClockIn, date, &out.clockInNumber);
    if (!serial)
        return serial;
    if (!db.exec(QStringLiteral("INSERT INTO 上班資料 (流水單號, 上班日期, 上班時間, 員工代號, 備註, 狀態, 請假) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {out.clockInNumber, date, time, code, QVariant(QMetaType::fromType<QString>()), QStringLiteral(""),
                  QStringLiteral("0")}))
        return RuleStatus::fromDatabase(db);

    LatenessRequest lateness;
    lateness.employeeCode = code;
    lateness.employeeName = swipe.employeeName.trimmed();
    lateness.clockIn = {date, time};
    lateness.start = swipe.latenessStart;
    lateness.pay = swipe.pay;
    return ApplyLateness(db, lateness, LatenessOptions::forStation(), swipe.identity, &out.lateness);
}

RuleStatus RecordClockInSwipe(const QString &connectionString, const ClockInSwipe &swipe, ClockInSwipeResult *result)
{
    return InOneTransaction(connectionString, [&](Database &db) { return WriteClockInSwipe(db, swipe, result); });
}

RuleStatus ReadPhotoExtension(Database &db, const QString &employeeCode, std::optional<QString> *extension)
{
    extension->reset();
    if (!db.open())
        return RuleStatus::fromDatabase(db);
    QSqlQuery query = db.prepare(QStringLiteral("SELECT 圖附檔名 FROM 人事資料 WHERE 員工代號 = ?"));
    if (!db.exec(query, {employeeCode.trimmed()}))
        return RuleStatus::fromDatabase(db);
    // No row leaves the extension unset, while a row with a blank extension gives "".
    if (query.next())
        *extension = Database::text(query.value(0)).trimmed();
    return {};
}
