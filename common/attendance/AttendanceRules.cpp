#include "AttendanceRules.h"

#include <algorithm>
#include <array>

#include <QDate>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include "Clock.h"
#include "ClockTables.h"
#include "ColumnValues.h"
#include "Database.h"
#include "RocDate.h"
#include "TextHelpers.h"

namespace {

// Runs a select on the caller's connection; false leaves the error on `db`.
bool select(Database &db, CachedQuery &query, const QString &sql, const QVariantList &values)
{
    if (!db.open())
        return false;
    query = db.prepareCached(sql);
    return db.exec(query, values);
}

// --- overtime rows ------------------------------------------------------------

// The columns of one overtime slot. Slot 1's columns carry no suffix; rates
// and amounts always carry the digit.
struct SlotColumns {
    QString category, startHour, startMinute, endHour, endMinute, hours, minutes, rate, unit, amount;

    // In the order appendEmptySlot gives their values.
    QStringList names() const
    {
        return {category, startHour, startMinute, endHour, endMinute, hours, minutes, rate, unit, amount};
    }
};

// Slot `slot`'s columns, 1 to 5: named once, as every row uses them.
const SlotColumns &slotColumns(int slot)
{
    static const std::array<SlotColumns, 5> columns = [] {
        std::array<SlotColumns, 5> named;
        for (int n = 1; n <= 5; ++n) {
            const QString suffix = n == 1 ? QString() : QString::number(n);
            named[n - 1] = {QStringLiteral("類別") + suffix,     QStringLiteral("開始時") + suffix,
                            QStringLiteral("開始分") + suffix,   QStringLiteral("結束時") + suffix,
                            QStringLiteral("結束分") + suffix,   QStringLiteral("加班工時") + suffix,
                            QStringLiteral("加班時間") + suffix, QStringLiteral("加班費%1").arg(n),
                            QStringLiteral("加班費%1_1").arg(n), QStringLiteral("加班金額%1").arg(n)};
        }
        return named;
    }();
    return columns.at(slot - 1);
}

void setSlot(ColumnValues &row, const OvertimeSlot &slot)
{
    const SlotColumns &columns = slotColumns(slot.number);
    if (!slot.category.isEmpty())
        row.set(columns.category, slot.category);
    row.set(columns.startHour, slot.startHour);
    row.set(columns.startMinute, slot.startMinute);
    row.set(columns.endHour, slot.endHour);
    row.set(columns.endMinute, slot.endMinute);
    row.set(columns.hours, slot.hours);
    row.set(columns.minutes, slot.minutes);
}

// The columns of every slot, in the order appendEmptySlots gives them.
const QStringList &overtimeSlotColumns()
{
    static const QStringList columns = [] {
        QStringList named;
        for (int n = 1; n <= 5; ++n)
            named << slotColumns(n).names();
        return named;
    }();
    return columns;
}

// The columns of a new overtime row, in the order its values are given.
const QStringList &newOvertimeRowColumns()
{
    static const QStringList columns =
        QStringList{QStringLiteral("加班單號"), QStringLiteral("員工代號"), QStringLiteral("員工姓名"),
                    QStringLiteral("加班日期"), QStringLiteral("發薪日期")}
        + overtimeSlotColumns() + QStringList{QStringLiteral("備註"), QStringLiteral("彈性加班")};
    return columns;
}

// Slot `n` as a derivation starts it: its category, no times, hours and
// minutes "0" (slot 1's without a value unless `slotOne` says so), rate "0",
// unit "", amount 0.
void appendEmptySlot(QVariantList &values, int n, SlotOneHours slotOne)
{
    const QVariant none = noTextValue();
    const QVariant zero = QStringLiteral("0");
    const QVariant &worked = n > 1 || slotOne == SlotOneHours::Zero ? zero : none;
    values << overtimeCategory(n) << none << none << none << none << worked << worked << zero << QString("") << 0;
}

// Every slot as a derivation starts it, in the order overtimeSlotColumns
// names them.
void appendEmptySlots(QVariantList &values, SlotOneHours slotOne)
{
    for (int n = 1; n <= 5; ++n)
        appendEmptySlot(values, n, slotOne);
}

// Slot `n` of an existing row set back to appendEmptySlot's values.
void emptySlot(ColumnValues &row, int n, SlotOneHours slotOne)
{
    QVariantList values;
    appendEmptySlot(values, n, slotOne);
    const QStringList names = slotColumns(n).names();
    for (int i = 0; i < names.size(); ++i)
        row.set(names.at(i), values.at(i));
}

// The values every new overtime row starts with before its slots are written.
ColumnValues newOvertimeRow(const QString &number, const OvertimeOwner &owner, const OvertimePlan &plan,
                            OvertimeRow kind, SlotOneHours slotOne)
{
    QVariantList values{number, owner.employeeCode.trimmed(), owner.employeeName.trimmed(), plan.overtimeDate,
                        plan.payDate};
    values.reserve(newOvertimeRowColumns().size());
    appendEmptySlots(values, slotOne);
    values << noTextValue() << (kind == OvertimeRow::Flexible ? QStringLiteral("1") : QStringLiteral("0"));
    return ColumnValues(newOvertimeRowColumns(), values);
}

// What an existing row is written with before the plan's slots: a first
// derivation writes only its own; derived again, the slots the earlier
// derivation wrote and this one leaves out are emptied as a new row has
// them. The row's number, owner, dates, remark and other slots stay.
ColumnValues existingOvertimeRow(const QVector<OvertimeSlot> &planned, const OvertimePlan *earlier,
                                 SlotOneHours slotOne)
{
    ColumnValues row;
    if (!earlier)
        return row;
    for (const OvertimeSlot &slot : earlier->regular) {
        if (std::any_of(planned.cbegin(), planned.cend(),
                        [&](const OvertimeSlot &p) { return p.number == slot.number; }))
            continue;
        emptySlot(row, slot.number, slotOne);
    }
    return row;
}

struct OvertimeRowKeys {
    QString regular;
    QString flexible;
};

// The employee's rows of the date, first by number: a row whose 彈性加班 is
// empty, null or anything but "1" is the regular row.
RuleStatus findOvertimeRows(Database &db, const QString &employeeCode, const QString &date, OvertimeRowKeys *keys)
{
    CachedQuery query;
    if (!select(db, query,
                QStringLiteral("SELECT 加班單號, 彈性加班 FROM 加班資料 "
                               "WHERE 員工代號 = ? AND 加班日期 = ? ORDER BY 加班單號"),
                {employeeCode.trimmed(), date}))
        return RuleStatus::fromDatabase(db);
    while (query->next()) {
        const QString number = Database::text(query->value(0));
        const bool flexible = Database::text(query->value(1)) == QLatin1String("1");
        QString &slot = flexible ? keys->flexible : keys->regular;
        if (slot.isEmpty())
            slot = number;
    }
    return {};
}

} // namespace

// --- Audit rows -------------------------------------------------------------

namespace {
QString auditTimestampOf(const QDateTime &at)
{
    return dateToRoc(at.date()) + QLatin1Char('-') + at.time().toString(QStringLiteral("HH:mm:ss"));
}
} // namespace

QString auditTimestamp()
{
    if (Clock::isFixed())
        return auditTimestampOf(Clock::now());
    // Reading the local time looks the zone up again every time, and the
    // import writes audit rows by the thousand a second: the stamp shows
    // whole seconds, so it is made once a second.
    thread_local qint64 second = -1;
    thread_local QString stamp;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    if (now != second) {
        stamp = auditTimestampOf(QDateTime::fromSecsSinceEpoch(now));
        second = now;
    }
    return stamp;
}

AuditRow makeAuditRow(const QString &po, const AuditIdentity &identity, const QString &user, const QString &kind)
{
    AuditRow row;
    row.po = po.trimmed();
    row.id = identity.stationUser;
    row.computer = identity.computerName;
    row.user = user.trimmed();
    row.kind = kind;
    row.date = auditTimestamp();
    return row;
}

RuleStatus writeAuditRow(Database &db, const AuditRow &row)
{
    if (!db.exec(QStringLiteral("INSERT INTO SYSEDIT (PO, ID, COMPUTER, \"USER\", KIND, \"DATE\") "
                                "VALUES (?, ?, ?, ?, ?, ?)"),
                 {row.po, row.id, row.computer, row.user, row.kind, row.date}))
        return RuleStatus::fromDatabase(db);
    return {};
}

// --- Lateness ---------------------------------------------------------------

LatenessOptions LatenessOptions::forClerk(bool typedMinutesNonZero)
{
    LatenessOptions options;
    options.clearOnZeroMinutes = typedMinutesNonZero;
    return options;
}

LatenessOptions LatenessOptions::forStation()
{
    LatenessOptions options;
    options.writeAudit = true;
    return options;
}

LatenessOptions LatenessOptions::forImport()
{
    LatenessOptions options;
    options.existingRow = ExistingRow::Keep;
    options.remarkEmptyText = true;
    return options;
}

RuleStatus ApplyLateness(Database &db, const LatenessRequest &request, const LatenessOptions &options,
                         const AuditIdentity &identity, LatenessOutcome *outcome)
{
    LatenessOutcome local;
    LatenessOutcome &result = outcome ? *outcome : local;
    result = LatenessOutcome();
    if (!request.start)
        return {};

    const std::optional<QTime> clockIn = parseClockTime(request.clockIn.time);
    if (!clockIn)
        return RuleStatus::invalid(QStringLiteral("「上班時間」時間輸入錯誤!"));
    const QString date = request.clockIn.date.trimmed();
    if (date.size() != 7 || !rocToDate(date).isValid())
        return RuleStatus::invalid(QStringLiteral("「上班日期」日期輸入錯誤!"));
    const QString code = request.employeeCode.trimmed();
    const int minutes = LatenessRule(*request.start, *clockIn);
    result.minutes = minutes;

    if (options.clearOnZeroMinutes && minutes == 0) {
        if (!db.exec(QStringLiteral("DELETE FROM 遲到資料 WHERE 遲到日期 = ? AND 員工代號 = ?"), {date, code}))
            return RuleStatus::fromDatabase(db);
        result.what = LatenessOutcome::Cleared;
        return {};
    }
    if (minutes <= 0)
        return {};

    // Any leave row of the day exempts the whole day.
    bool ok = false;
    const QVariant onLeave = db.scalar(
        QStringLiteral("SELECT COUNT(*) FROM 請假資料 WHERE 請假日期 = ? AND 員工代號 = ?"), {date, code}, &ok);
    if (!ok)
        return RuleStatus::fromDatabase(db);
    if (onLeave.toInt() > 0)
        return {};

    CachedQuery existing;
    if (!select(db, existing,
                QStringLiteral("SELECT 遲到單號 FROM 遲到資料 WHERE 遲到日期 = ? AND 員工代號 = ? ORDER BY 遲到單號"),
                {date, code}))
        return RuleStatus::fromDatabase(db);
    QString number = existing->next() ? Database::text(existing->value(0)) : QString();
    existing->finish();

    const QString minutesText = QString::number(minutes);
    if (!number.isEmpty()) {
        if (options.existingRow == LatenessOptions::ExistingRow::Keep)
            return {};
        if (!db.exec(QStringLiteral("UPDATE 遲到資料 SET 遲到時間 = ? WHERE 遲到單號 = ?"), {minutesText, number}))
            return RuleStatus::fromDatabase(db);
        result.what = LatenessOutcome::Updated;
    } else {
        const QString payDate = PayDateRule(date, request.pay);
        if (payDate.isEmpty())
            return RuleStatus::invalid(QStringLiteral("發薪日期設定錯誤!"));
        const RuleStatus serial = DailySerialNumber(db, SerialTable::Lateness, date, &number);
        if (!serial)
            return serial;
        if (!db.exec(QStringLiteral("INSERT INTO 遲到資料 (遲到單號, 員工代號, 員工姓名, 遲到日期, 發薪日期, "
                                    "遲到時間, 備註) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                     {number, code, request.employeeName.trimmed(), date, payDate, minutesText,
                      options.remarkEmptyText ? QVariant(QStringLiteral("")) : noTextValue()}))
            return RuleStatus::fromDatabase(db);
        result.what = LatenessOutcome::Created;
    }
    result.number = number;

    if (options.writeAudit)
        return writeAuditRow(db, makeAuditRow(number, identity, autoAuditUser(), QStringLiteral("遲到")));
    return {};
}

RuleStatus DeleteDayLateness(Database &db, const QString &date, const QString &employeeCode)
{
    bool ok = false;
    const QVariant number =
        db.scalar(QStringLiteral("SELECT 遲到單號 FROM 遲到資料 WHERE 遲到日期 = ? AND 員工代號 = ? ORDER BY 遲到單號"),
                  {date, employeeCode}, &ok);
    if (!ok)
        return RuleStatus::fromDatabase(db);
    if (!number.isValid())
        return {};
    return RuleStatus::fromDatabase(
        db, db.exec(QStringLiteral("DELETE FROM 遲到資料 WHERE 遲到單號 = ?"), {Database::text(number)}));
}

// --- Overtime ---------------------------------------------------------------
RuleStatus ApplyOvertime(Database &db, const OvertimePlan &plan, const OvertimeOwner &owner,
                         const OvertimeOptions &options, const OvertimePlan *earlier, const AuditIdentity &identity,
                         OvertimeOutcome *outcome)
{
    OvertimeOutcome local;
    OvertimeOutcome &result = outcome ? *outcome : local;
    result = OvertimeOutcome();
    if (plan.isEmpty())
        return {};

    // Derived again, the shift's overtime stays in the row its earlier
    // derivation wrote, however that writer dated it.
    OvertimePlan moved;
    if (earlier) {
        moved = plan;
        moved.overtimeDate = earlier->overtimeDate;
    }
    const OvertimePlan &target = earlier ? moved : plan;

    OvertimeRowKeys keys;
    RuleStatus status = findOvertimeRows(db, owner.employeeCode, target.overtimeDate, &keys);
    if (!status)
        return status;
    const QString overtimeKind = QStringLiteral("加班");

    // The regular row is numbered and stored first, so a flexible row created
    // by the same clock-out takes the next number.
    const bool createRegular = keys.regular.isEmpty();
    if (createRegular) {
        status = DailySerialNumber(db, SerialTable::Overtime, target.overtimeDate, &keys.regular);
        if (!status)
            return status;
    }
    const SlotOneHours slotOne =
        !plan.holiday || options.zeroSlot1OnNewHolidayRow ? SlotOneHours::Zero : SlotOneHours::None;
    ColumnValues regular = createRegular ? newOvertimeRow(keys.regular, owner, target, OvertimeRow::Regular, slotOne)
                                         : existingOvertimeRow(plan.regular, earlier, slotOne);
    for (const OvertimeSlot &slot : plan.regular)
        setSlot(regular, slot);
    if (createRegular) {
        if (!regular.insert(db, QStringLiteral("加班資料")))
            return RuleStatus::fromDatabase(db);
        result.regularCreated = true;
        if (!plan.holiday || options.auditHolidayRow) {
            status = writeAuditRow(db, makeAuditRow(keys.regular, identity, options.regularAuditUser, overtimeKind));
            if (!status)
                return status;
        }
    } else if (!regular.update(db, QStringLiteral("加班資料"), QStringLiteral("加班單號"), keys.regular)) {
        return RuleStatus::fromDatabase(db);
    }
    result.regularNumber = keys.regular;

    // The flexible row the earlier derivation wrote is emptied when this one
    // has no minutes beyond 240 for it (FlexOvertime switched off since).
    const bool emptyFlexible = !plan.flexible && earlier && earlier->flexible && !keys.flexible.isEmpty();
    if (!plan.flexible && !emptyFlexible)
        return {};
    const bool createFlexible = keys.flexible.isEmpty();
    ColumnValues flexible;
    if (createFlexible) {
        status = DailySerialNumber(db, SerialTable::Overtime, target.overtimeDate, &keys.flexible);
        if (!status)
            return status;
        flexible = newOvertimeRow(keys.flexible, owner, target, OvertimeRow::Flexible, SlotOneHours::None);
    }
    if (plan.flexible) {
        setSlot(flexible, plan.flexible->slot);
        flexible.set(slotColumns(2).rate, plan.flexible->rate);
        flexible.set(slotColumns(2).unit, plan.flexible->unit);
        flexible.set(slotColumns(2).amount, plan.flexible->amount);
    } else {
        emptySlot(flexible, 2, SlotOneHours::None);
    }
    if (createFlexible) {
        if (!flexible.insert(db, QStringLiteral("加班資料")))
            return RuleStatus::fromDatabase(db);
        result.flexibleCreated = true;
        status = writeAuditRow(db, makeAuditRow(keys.flexible, identity, autoAuditUser(), overtimeKind));
        if (!status)
            return status;
    } else if (!flexible.update(db, QStringLiteral("加班資料"), QStringLiteral("加班單號"), keys.flexible)) {
        return RuleStatus::fromDatabase(db);
    }
    result.flexibleNumber = keys.flexible;
    return {};
}

namespace {
// The employee's latest clock-in at or before `clockOut`, unless it lies 24
// hours or more before it.
RuleStatus latestClockIn(Database &db, const QString &code, const ClockMoment &clockOut,
                         std::optional<ClockMoment> *clockIn)
{
    clockIn->reset();
    const QString date = clockOut.date.trimmed();
    const QString time = clockOut.time.trimmed();
    const QDate outDate = rocToDate(date);
    if (!outDate.isValid())
        return RuleStatus::invalid(QStringLiteral("「下班日期」日期輸入錯誤!"));
    // The same time a day earlier: a clock-in at or before it is a shift
    // left open, whose stay is no overtime.
    const QString dayBefore = dateToRoc(outDate.addDays(-1));
    // Date and time compared as separate columns: the same order as the
    // 15-character text, since both keep their fixed widths. The plain date
    // range keeps the read a seek of the employee-date-time index over two
    // days; both reads stop at the first row.
    CachedQuery query;
    if (!select(db, query,
                QStringLiteral("SELECT 上班日期, 上班時間 FROM 上班資料 "
                               "WHERE 員工代號 = ? AND 上班日期 >= ? AND 上班日期 <= ? "
                               "AND (上班日期 > ? OR 上班時間 > ?) "
                               "AND (上班日期 < ? OR 上班時間 <= ?) "
                               "ORDER BY 上班日期 DESC, 上班時間 DESC"),
                {code, dayBefore, date, dayBefore, time, date, time}))
        return RuleStatus::fromDatabase(db);
    if (query->next())
        *clockIn = ClockMoment{.date = Database::text(query->value(0)), .time = Database::text(query->value(1))};
    query->finish();
    return {};
}

// Whether a clock-out of the employee other than the row `exceptNumber` ends
// the shift that `clockIn` opened after `after`: later than `after`, less
// than 24 hours after the clock-in, and no clock-in between the two.
RuleStatus shiftClockOutAfter(Database &db, const QString &code, const ClockMoment &clockIn, const ClockMoment &after,
                              const QString &exceptNumber, bool *found)
{
    *found = false;
    const QString dayAfter = dateToRoc(rocToDate(clockIn.date).addDays(1));
    CachedQuery shiftEnd;
    if (!select(db, shiftEnd,
                QStringLiteral("SELECT o.流水單號 FROM 下班資料 o "
                               "WHERE o.員工代號 = ? AND o.下班日期 >= ? AND o.下班日期 <= ? "
                               "AND (o.下班日期 > ? OR o.下班時間 > ?) "
                               "AND (o.下班日期 < ? OR o.下班時間 < ?) AND o.流水單號 <> ? "
                               "AND NOT EXISTS (SELECT 1 FROM 上班資料 i "
                               "WHERE i.員工代號 = ? AND i.上班日期 >= ? AND i.上班日期 <= o.下班日期 "
                               "AND (i.上班日期 > ? OR i.上班時間 > ?) "
                               "AND (i.上班日期 < o.下班日期 OR i.上班時間 <= o.下班時間))"),
                {code, after.date, dayAfter, after.date, after.time, dayAfter, clockIn.time, exceptNumber.trimmed(),
                 code, clockIn.date, clockIn.date, clockIn.time}))
        return RuleStatus::fromDatabase(db);
    *found = shiftEnd->next();
    shiftEnd->finish();
    return {};
}
} // namespace

RuleStatus MatchingClockIn(Database &db, const QString &employeeCode, const ClockMoment &clockOut,
                           const QString &clockOutNumber, std::optional<ClockMoment> *clockIn)
{
    const QString code = employeeCode.trimmed();
    std::optional<ClockMoment> found;
    RuleStatus status = latestClockIn(db, code, clockOut, &found);
    if (!status || !found) {
        clockIn->reset();
        return status;
    }
    // Another clock-out of the shift that clock-in opened leaves this one no
    // overtime: the first stored of them closed the shift and set its
    // overtime, and no data tells a later one from the end of a next shift
    // whose clock-in was forgotten.
    bool closed = false;
    status = shiftClockOutAfter(db, code, *found, *found, clockOutNumber, &closed);
    if (!status)
        return status;
    if (closed)
        clockIn->reset();
    else
        *clockIn = found;
    return {};
}

RuleStatus ShiftClockIn(Database &db, const QString &employeeCode, const ClockMoment &clockOut,
                        std::optional<ClockMoment> *clockIn)
{
    return latestClockIn(db, employeeCode.trimmed(), {.date = clockOut.date.trimmed(), .time = clockOut.time.trimmed()},
                         clockIn);
}

RuleStatus LaterClockOutOfShift(Database &db, const QString &employeeCode, const ClockMoment &clockIn,
                                const ClockMoment &clockOut, bool *later)
{
    // No row set aside: an empty number, as a null would match nothing.
    return shiftClockOutAfter(db, employeeCode.trimmed(), clockIn,
                              {.date = clockOut.date.trimmed(), .time = clockOut.time.trimmed()}, QStringLiteral(""),
                              later);
}

RuleStatus HolidayWeekday(Database &db, const QString &date, std::optional<QString> *weekday)
{
    weekday->reset();
    CachedQuery query;
    if (!select(db, query, QStringLiteral("SELECT 休假星期 FROM 假日資料 WHERE 休假日期 = ?"), {date.trimmed()}))
        return RuleStatus::fromDatabase(db);
    if (query->next())
        *weekday = Database::text(query->value(0));
    return {};
}

namespace {
OvertimeInput overtimeInputOf(const OvertimeRequest &request)
{
    OvertimeInput input;
    input.clockOut = request.clockOut;
    input.overtimeStart = request.overtimeStart;
    input.rate2 = request.rate2;
    input.unit2 = request.unit2;
    input.pay = request.pay;
    return input;
}

// The worked columns (start and end hour and minute, hours, minutes) of every
// slot of the row numbered `number`, six a slot.
RuleStatus storedSlots(Database &db, const QString &number, QStringList *values)
{
    values->clear();
    static const QString sql = [] {
        QStringList columns;
        for (int n = 1; n <= 5; ++n)
            columns << slotColumns(n).names().mid(1, 6);
        return QStringLiteral("SELECT %1 FROM 加班資料 WHERE 加班單號 = ?").arg(columns.join(QStringLiteral(", ")));
    }();
    CachedQuery query;
    if (!select(db, query, sql, {number}))
        return RuleStatus::fromDatabase(db);
    if (query->next())
        for (int i = 0; i < 30; ++i)
            *values << Database::text(query->value(i));
    query->finish();
    return {};
}

bool slotHolds(const QStringList &stored, const OvertimeSlot &slot)
{
    return stored.mid((slot.number - 1) * 6, 6)
           == QStringList{slot.startHour, slot.startMinute, slot.endHour, slot.endMinute, slot.hours, slot.minutes};
}

// Whether the employee's rows of `plan`'s date hold exactly what `plan`
// writes in them.
RuleStatus planStored(Database &db, const QString &employeeCode, const OvertimePlan &plan, bool *stored)
{
    *stored = false;
    OvertimeRowKeys keys;
    RuleStatus status = findOvertimeRows(db, employeeCode, plan.overtimeDate, &keys);
    if (!status || keys.regular.isEmpty() || (plan.flexible && keys.flexible.isEmpty()))
        return status;
    QStringList values;
    status = storedSlots(db, keys.regular, &values);
    if (!status)
        return status;
    for (const OvertimeSlot &slot : plan.regular)
        if (!slotHolds(values, slot))
            return {};
    if (plan.flexible) {
        status = storedSlots(db, keys.flexible, &values);
        if (!status || !slotHolds(values, plan.flexible->slot))
            return status;
    }
    *stored = true;
    return {};
}

struct ShiftClockOut {
    ClockMoment moment;
    bool imported = false;
};

// The clock-outs of the shift `clockIn` opened up to `until`, `moved` first
// at its time before the move, then by date and number, the order a day's
// rows were stored in.
RuleStatus shiftClockOuts(Database &db, const QString &code, const ClockMoment &clockIn, const ClockMoment &until,
                          const MovedClockOut &moved, QVector<ShiftClockOut> *clockOuts)
{
    clockOuts->clear();
    clockOuts->append({.moment = moved.from, .imported = false});
    CachedQuery query;
    if (!select(db, query,
                QStringLiteral("SELECT 流水單號, 下班日期, 下班時間, 狀態 FROM 下班資料 "
                               "WHERE 員工代號 = ? AND 下班日期 >= ? AND 下班日期 <= ? "
                               "AND (下班日期 > ? OR 下班時間 > ?) AND (下班日期 < ? OR 下班時間 <= ?) "
                               "ORDER BY 下班日期, 流水單號"),
                {code, clockIn.date, until.date, clockIn.date, clockIn.time, until.date, until.time}))
        return RuleStatus::fromDatabase(db);
    while (query->next()) {
        // The import's rows carry a swipe state, which ends in 刷; the
        // kiosk's carry none, the clerk's a word of the clerk's own.
        const bool imported = Database::text(query->value(3)).contains(QStringLiteral("刷"));
        if (Database::text(query->value(0)) == moved.number.trimmed()) {
            clockOuts->first().imported = imported;
            continue;
        }
        clockOuts->append(
            {.moment = {Database::text(query->value(1)), Database::text(query->value(2))}, .imported = imported});
    }
    query->finish();
    return {};
}

// The plan the shift's earlier derivation stored. No column tells which of
// the shift's clock-outs derived it (the first stored; the others derived
// nothing), how its writer dated the row, or under which FlexOvertime. So
// each clock-out, the moved one first at its time before the move, is
// derived again as its writer does (the import dates by the clock-out's day,
// the others by the clock-in's), with FlexOvertime on and off, and the first
// plan the rows hold exactly is the one. None where the shift derived
// nothing, or where its slots hold other values since: then nothing is
// emptied, as a value another shift wrote may be its pay.
RuleStatus earlierDerivation(Database &db, const OvertimeInput &input, const OvertimeOptions &options,
                             const QString &employeeCode, const MovedClockOut &moved,
                             std::optional<OvertimePlan> *earlier)
{
    earlier->reset();
    QVector<ShiftClockOut> clockOuts;
    RuleStatus status = shiftClockOuts(db, employeeCode, *input.clockIn, input.clockOut, moved, &clockOuts);
    if (!status)
        return status;
    for (const ShiftClockOut &clockOut : clockOuts) {
        OvertimeInput earlierInput = input;
        earlierInput.clockOut = clockOut.moment;
        for (const bool flex : {options.flexOvertime, !options.flexOvertime}) {
            OvertimeOptions earlierOptions = options;
            earlierOptions.flexOvertime = flex;
            earlierOptions.overtimeDate =
                clockOut.imported ? OvertimeOptions::DateFrom::ClockOut : OvertimeOptions::DateFrom::ClockIn;
            OvertimePlan plan;
            // A stored time that cannot be derived derived nothing.
            if (!OvertimeSplit(earlierInput, earlierOptions, &plan) || plan.isEmpty())
                break;
            bool stored = false;
            status = planStored(db, employeeCode, plan, &stored);
            if (!status)
                return status;
            if (stored) {
                *earlier = plan;
                return {};
            }
            // FlexOvertime changes only a workday's plan beyond 240 minutes.
            if (plan.holiday || plan.minutes <= 240)
                break;
        }
    }
    return {};
}
} // namespace

RuleStatus DeriveOvertime(Database &db, const OvertimeRequest &request, const OvertimeOptions &options,
                          const AuditIdentity &identity, OvertimeOutcome *outcome)
{
    if (outcome)
        *outcome = OvertimeOutcome();
    if (options.requireOvertimeStart && !request.overtimeStart)
        return {};

    OvertimeInput input = overtimeInputOf(request);
    RuleStatus status =
        MatchingClockIn(db, request.owner.employeeCode, request.clockOut, request.clockOutNumber, &input.clockIn);
    if (!status || !input.clockIn)
        return status;
    status = HolidayWeekday(db, input.clockIn->date, &input.holidayWeekday);
    if (!status)
        return status;

    OvertimePlan plan;
    status = OvertimeSplit(input, options, &plan);
    if (!status)
        return status;
    return ApplyOvertime(db, plan, request.owner, options, nullptr, identity, outcome);
}

RuleStatus DeriveOvertimeAgain(Database &db, const OvertimeRequest &request, const OvertimeOptions &options,
                               const ClockMoment &clockIn, const MovedClockOut &moved, const AuditIdentity &identity,
                               OvertimeOutcome *outcome)
{
    if (outcome)
        *outcome = OvertimeOutcome();
    if (options.requireOvertimeStart && !request.overtimeStart)
        return {};

    OvertimeInput input = overtimeInputOf(request);
    input.clockIn = ClockMoment{.date = clockIn.date.trimmed(), .time = clockIn.time.trimmed()};
    RuleStatus status = HolidayWeekday(db, input.clockIn->date, &input.holidayWeekday);
    if (!status)
        return status;
    OvertimePlan plan;
    status = OvertimeSplit(input, options, &plan);
    // The clock-out only moves on, so a plan without minutes leaves what the
    // earlier one stored.
    if (!status || plan.isEmpty())
        return status;

    std::optional<OvertimePlan> earlier;
    const QString code = request.owner.employeeCode.trimmed();
    status = earlierDerivation(db, input, options, code, moved, &earlier);
    if (!status)
        return status;
    return ApplyOvertime(db, plan, request.owner, options, earlier ? &*earlier : nullptr, identity, outcome);
}

LatenessRequest latenessRequestFor(const AttendanceEmployee &employee, const ClockMoment &clockIn,
                                   const PaySettings &pay)
{
    return {.employeeCode = employee.code,
            .employeeName = employee.name,
            .clockIn = clockIn,
            .start = employee.latenessStart,
            .pay = pay};
}

OvertimeRequest overtimeRequestFor(const AttendanceEmployee &employee, const ClockMoment &clockOut,
                                   const QString &clockOutNumber, const PaySettings &pay)
{
    OvertimeRequest request;
    request.owner = {.employeeCode = employee.code, .employeeName = employee.name};
    request.clockOut = clockOut;
    request.clockOutNumber = clockOutNumber;
    request.overtimeStart = employee.overtimeStart;
    request.rate2 = employee.overtimeRate2;
    request.unit2 = employee.overtimeUnit2;
    request.pay = pay;
    return request;
}
