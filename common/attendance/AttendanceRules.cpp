#include "AttendanceRules.h"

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

// Slots 3 and 4 (假日加班1, 假日加班2) hold a holiday shift's overtime, the
// others a workday shift's. A shift is one or the other, so in a row two
// shifts share, the slots of the other kind are the other shift's.
enum class ShiftKind { Workday, Holiday };

ShiftKind slotKind(int n)
{
    return n == 3 || n == 4 ? ShiftKind::Holiday : ShiftKind::Workday;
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

// What an existing row is written with before the plan's slots. Derived
// again, every slot of the plan's kind (holiday or workday) is emptied, so
// none keeps a value of the earlier derivation, and the other kind's slots
// stay: they hold another shift's overtime of the date (the import dates a
// night's by its clock-out). The row's number, owner, dates and remark stay.
// A first derivation writes only its slots.
ColumnValues existingOvertimeRow(Derivation derivation, ShiftKind kind, SlotOneHours slotOne)
{
    ColumnValues row;
    if (derivation == Derivation::First)
        return row;
    for (int n = 1; n <= 5; ++n) {
        if (slotKind(n) != kind)
            continue;
        QVariantList values;
        appendEmptySlot(values, n, slotOne);
        const QStringList names = slotColumns(n).names();
        for (int i = 0; i < names.size(); ++i)
            row.set(names.at(i), values.at(i));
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
                         const OvertimeOptions &options, Derivation derivation, const AuditIdentity &identity,
                         OvertimeOutcome *outcome)
{
    OvertimeOutcome local;
    OvertimeOutcome &result = outcome ? *outcome : local;
    result = OvertimeOutcome();
    if (plan.isEmpty())
        return {};

    OvertimeRowKeys keys;
    RuleStatus status = findOvertimeRows(db, owner.employeeCode, plan.overtimeDate, &keys);
    if (!status)
        return status;
    const QString overtimeKind = QStringLiteral("加班");

    // The regular row is numbered and stored first, so a flexible row created
    // by the same clock-out takes the next number.
    const bool createRegular = keys.regular.isEmpty();
    if (createRegular) {
        status = DailySerialNumber(db, SerialTable::Overtime, plan.overtimeDate, &keys.regular);
        if (!status)
            return status;
    }
    const ShiftKind shift = plan.holiday ? ShiftKind::Holiday : ShiftKind::Workday;
    const SlotOneHours slotOne =
        !plan.holiday || options.zeroSlot1OnNewHolidayRow ? SlotOneHours::Zero : SlotOneHours::None;
    ColumnValues regular = createRegular ? newOvertimeRow(keys.regular, owner, plan, OvertimeRow::Regular, slotOne)
                                         : existingOvertimeRow(derivation, shift, slotOne);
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

    // A flexible row of an earlier derivation is emptied when this one has
    // no minutes beyond 240 for it. Only a workday shift writes that row: a
    // holiday's leaves it as it stands.
    if (!plan.flexible && (keys.flexible.isEmpty() || derivation == Derivation::First || shift == ShiftKind::Holiday))
        return {};
    const bool createFlexible = keys.flexible.isEmpty();
    ColumnValues flexible;
    if (createFlexible) {
        status = DailySerialNumber(db, SerialTable::Overtime, plan.overtimeDate, &keys.flexible);
        if (!status)
            return status;
        flexible = newOvertimeRow(keys.flexible, owner, plan, OvertimeRow::Flexible, SlotOneHours::None);
    } else {
        flexible = existingOvertimeRow(derivation, ShiftKind::Workday, SlotOneHours::None);
    }
    if (plan.flexible) {
        setSlot(flexible, plan.flexible->slot);
        flexible.set(slotColumns(2).rate, plan.flexible->rate);
        flexible.set(slotColumns(2).unit, plan.flexible->unit);
        flexible.set(slotColumns(2).amount, plan.flexible->amount);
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

RuleStatus DeriveOvertime(Database &db, const OvertimeRequest &request, const OvertimeOptions &options,
                          Derivation derivation, const AuditIdentity &identity, OvertimeOutcome *outcome)
{
    if (outcome)
        *outcome = OvertimeOutcome();
    if (options.requireOvertimeStart && !request.overtimeStart)
        return {};

    OvertimeInput input;
    input.clockOut = request.clockOut;
    input.overtimeStart = request.overtimeStart;
    input.rate2 = request.rate2;
    input.unit2 = request.unit2;
    input.pay = request.pay;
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
    return ApplyOvertime(db, plan, request.owner, options, derivation, identity, outcome);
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
