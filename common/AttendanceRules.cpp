/*
 * Applies the lateness and overtime rules and stores what they yield. DeriveOvertime is the full
 * overtime path: it finds the clock-in belonging to a clock-out, looks up whether that day is a
 * holiday, lets OvertimeSplit compute a plan without touching the database, and has ApplyOvertime
 * write the plan as rows. ApplyLateness calculates and writes in a single method. The database
 * steps use the caller's connection and begin no transaction here, so a failure reported through
 * RuleStatus can leave earlier writes for the caller to roll back. A rule that does not apply
 * returns success without writing.
 */
#include "AttendanceRules.h"

#include <QDate>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <limits>

#include "Clock.h"
#include "Database.h"
#include "RocDate.h"

namespace {

// A typed null, so every driver binds it as a text column without value.
QVariant noValue()
{
    return QVariant(QMetaType::fromType<QString>());
}

QString twoDigits(int value)
{
    // Pads but never cuts: 7 becomes "07", while 30, the end hour of a shift running into the next
    // day, stays "30".
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// Accepts ASCII digits only and refuses empty text, so callers can use toInt afterwards without
// meeting a sign, a blank or digits of another script.
bool isDigits(const QString &text)
{
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return !text.isEmpty();
}

// A stored time of day: exactly "HH:MM:SS".
std::optional<QTime> clockTime(const QString &text)
{
    const QString t = text.trimmed();
    if (t.size() != 8 || t.at(2) != QLatin1Char(':') || t.at(5) != QLatin1Char(':'))
        return std::nullopt;
    // Checked before the conversion because toInt would also take a signed part such as "+8".
    if (!isDigits(t.left(2)) || !isDigits(t.mid(3, 2)) || !isDigits(t.right(2)))
        return std::nullopt;
    // The range check is left to QTime, which rejects values such as 24:00:00 or a minute of 60.
    const QTime time(t.left(2).toInt(), t.mid(3, 2).toInt(), t.right(2).toInt());
    if (!time.isValid())
        return std::nullopt;
    return time;
}

// Runs a select on the caller's connection; false leaves the error on `db`.
bool select(Database &db, QSqlQuery &query, const QString &sql, const QVariantList &values)
{
    if (!db.open())
        return false;
    query = db.prepare(sql);
    return db.exec(query, values);
}

int minuteOfDay(const QTime &time)
{
    return time.hour() * 60 + time.minute();
}

// --- exact decimals for rates and amounts ---------------------------------

using Wide = __int128;

// Keeps rates free of binary rounding: 1.50 is held as mantissa 150 with scale 2. Several forms
// can mean the same value, and decimalText reduces them to the shortest one.
struct Decimal {
    Wide mantissa = 0; // value = mantissa / 10^scale
    int scale = 0;
};

// The largest scale leadingDecimal can produce is 30, so the power, even multiplied by 100, stays
// well inside 128 bits.
Wide powerOfTen(int n)
{
    Wide value = 1;
    while (n-- > 0)
        value *= 10;
    return value;
}

// The number a rate text begins with (0 when it begins with none). False
// when it has more digits than an amount can be computed from.
bool leadingDecimal(const QString &text, Decimal *out)
{
    const QString t = text.trimmed();
    int i = 0;
    bool negative = false;
    if (i < t.size() && (t.at(i) == QLatin1Char('-') || t.at(i) == QLatin1Char('+')))
        negative = t.at(i++) == QLatin1Char('-');
    Decimal value;
    int digits = 0;
    bool point = false;
    // Reading stops at the first character that is neither a digit nor the first point, so "1.5x"
    // gives mantissa 15 and scale 1, and "1.2.3" gives 1.2.
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c == QLatin1Char('.') && !point) {
            point = true;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        // Leading zeros before the point do not count towards the digit limit. Zeros after it must
        // be counted, since they move the scale: "0.05" ends as mantissa 5, scale 2.
        if (value.mantissa == 0 && c == QLatin1Char('0') && !point)
            continue;
        // Thirty digits leave room for the later multiplication by hundredths of hours and by 60,
        // and for the doubling in roundedQuotient, without overflowing Wide.
        if (++digits > 30)
            return false;
        value.mantissa = value.mantissa * 10 + (c.unicode() - '0');
        if (point)
            ++value.scale;
    }
    if (negative)
        value.mantissa = -value.mantissa;
    *out = value;
    return true;
}

// Builds the digits by hand, last one first, because QString::number has no 128-bit overload. Zero
// needs its own return, as the loop would produce no digits for it.
QString wideText(Wide value)
{
    if (value == 0)
        return QStringLiteral("0");
    const bool negative = value < 0;
    if (negative)
        value = -value;
    QString digits;
    while (value > 0) {
        digits.prepend(QChar(char16_t(u'0' + int(value % 10))));
        value /= 10;
    }
    return negative ? QLatin1Char('-') + digits : digits;
}

// The shortest decimal text: 150, 1.5, 0.25.
QString decimalText(Decimal value)
{
    // Trailing zeros go only while there are decimals to drop: 150 at scale 2 becomes 15 at scale
    // 1, printed as "1.5", while 150 at scale 0 keeps its zero.
    while (value.scale > 0 && value.mantissa % 10 == 0) {
        value.mantissa /= 10;
        --value.scale;
    }
    if (value.mantissa == 0)
        return QStringLiteral("0");
    const bool negative = value.mantissa < 0;
    QString digits = wideText(negative ? -value.mantissa : value.mantissa);
    if (value.scale > 0) {
        // Adds enough zeros for one digit to remain before the point: mantissa 5 at scale 2 goes
        // from "5" to "005", and then to "0.05".
        if (digits.size() <= value.scale)
            digits.prepend(QString(value.scale - digits.size() + 1, QLatin1Char('0')));
        digits.insert(digits.size() - value.scale, QLatin1Char('.'));
    }
    return negative ? QLatin1Char('-') + digits : digits;
}

// numerator / denominator rounded to a whole number, halves away from zero.
bool roundedQuotient(Wide numerator, Wide denominator, qint64 *out)
{
    // The sign is taken off first because integer division truncates towards zero, and the half
    // added below would then round negative values the wrong way. The denominator must be
    // positive.
    const bool negative = numerator < 0;
    if (negative)
        numerator = -numerator;
    // Adds half a denominator, with everything doubled to stay in whole numbers: 5 / 2 becomes (10
    // + 2) / 4 = 3, and 7 / 3 becomes (14 + 3) / 6 = 2.
    const Wide quotient = (2 * numerator + denominator) / (2 * denominator);
    if (quotient > std::numeric_limits<qint64>::max())
        return false;
    *out = negative ? -qint64(quotient) : qint64(quotient);
    return true;
}

int hundredthsOfHours(int minutes)
{
    // minutes / 60 to two decimals; a whole number of minutes never lies halfway.
    return (minutes * 10 + (minutes >= 0 ? 3 : -3)) / 6;
}

QString overflowMessage()
{
    return QStringLiteral("溢位");
}

// --- overtime rows ------------------------------------------------------------

const char *const kCategories[5] = {"加班費1", "加班費2", "假日加班1", "假日加班2", "加班費3"};

// Slots run from 1 to 5; the array is indexed without a range check.
QString category(int slot)
{
    return QString::fromUtf8(kCategories[slot - 1]);
}

// Slot 1's columns carry no suffix; rates and amounts always carry the digit.
QString slotColumn(const char *base, int slot)
{
    const QString name = QString::fromUtf8(base);
    return slot == 1 ? name : name + QString::number(slot);
}

QString rateColumn(int slot)
{
    return QStringLiteral("加班費%1").arg(slot);
}

QString unitColumn(int slot)
{
    return QStringLiteral("加班費%1_1").arg(slot);
}

QString amountColumn(int slot)
{
    return QStringLiteral("加班金額%1").arg(slot);
}

// Column values in the order they were first set; fixed names only.
class ColumnValues
{
public:
    // Setting a column twice replaces its value in place. This lets newOvertimeRow fill in
    // defaults that setSlot then overrides, without a column appearing twice in the statement, and
    // keeps both lists aligned by index.
    void set(const QString &column, const QVariant &value)
    {
        const int at = m_columns.indexOf(column);
        if (at >= 0) {
            m_values[at] = value;
            return;
        }
        m_columns << column;
        m_values << value;
    }
    bool isEmpty() const { return m_columns.isEmpty(); }

    bool insert(Database &db, const QString &table) const
    {
        QStringList marks;
        for (int i = 0; i < m_columns.size(); ++i)
            marks << QStringLiteral("?");
        // Table and column names are placed in the SQL text because placeholders can bind only
        // values; the values themselves are always bound.
        return db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(table, m_columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                       m_values);
    }

    bool update(Database &db, const QString &table, const QString &keyColumn, const QString &key) const
    {
        QStringList assignments;
        for (const QString &column : m_columns)
            assignments << column + QStringLiteral(" = ?");
        // The key goes last because its placeholder in the WHERE clause follows those of the
        // assignments.
        QVariantList values = m_values;
        values << key;
        return db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                           .arg(table, assignments.join(QStringLiteral(", ")), keyColumn),
                       values);
    }

private:
    QStringList m_columns;
    QVariantList m_values;
};

void setSlot(ColumnValues &row, const OvertimeSlot &slot)
{
    const int n = slot.number;
    // Workday slots come with an empty category. Skipping it keeps the default of a new row, or
    // whatever an existing row already stores.
    if (!slot.category.isEmpty())
        row.set(slotColumn("類別", n), slot.category);
    row.set(slotColumn("開始時", n), slot.startHour);
    row.set(slotColumn("開始分", n), slot.startMinute);
    row.set(slotColumn("結束時", n), slot.endHour);
    row.set(slotColumn("結束分", n), slot.endMinute);
    row.set(slotColumn("加班工時", n), slot.hours);
    row.set(slotColumn("加班時間", n), slot.minutes);
}

// The values every new overtime row starts with before its slots are written.
ColumnValues newOvertimeRow(const QString &number, const OvertimeOwner &owner, const OvertimePlan &plan,
                            bool flexible, bool zeroSlot1)
{
    ColumnValues row;
    row.set(QStringLiteral("加班單號"), number);
    row.set(QStringLiteral("員工代號"), owner.employeeCode.trimmed());
    row.set(QStringLiteral("員工姓名"), owner.employeeName.trimmed());
    row.set(QStringLiteral("加班日期"), plan.overtimeDate);
    row.set(QStringLiteral("發薪日期"), plan.payDate);
    for (int n = 1; n <= 5; ++n) {
        row.set(slotColumn("類別", n), category(n));
        row.set(slotColumn("開始時", n), noValue());
        row.set(slotColumn("開始分", n), noValue());
        row.set(slotColumn("結束時", n), noValue());
        row.set(slotColumn("結束分", n), noValue());
        // Slots 2 to 5 always start at zero hours and minutes. Slot 1 starts at zero or null as
        // the caller chooses, which matters when the plan does not fill it, as on a holiday or
        // flexible row.
        const bool zero = n > 1 || zeroSlot1;
        row.set(slotColumn("加班工時", n), zero ? QVariant(QStringLiteral("0")) : noValue());
        row.set(slotColumn("加班時間", n), zero ? QVariant(QStringLiteral("0")) : noValue());
        row.set(rateColumn(n), QStringLiteral("0"));
        row.set(unitColumn(n), QStringLiteral(""));
        row.set(amountColumn(n), 0);
    }
    row.set(QStringLiteral("備註"), noValue());
    row.set(QStringLiteral("彈性加班"), flexible ? QStringLiteral("1") : QStringLiteral("0"));
    return row;
}

// An empty string means the employee has no row of that sort on the date, and ApplyOvertime
// creates one when it needs it.
struct OvertimeRowKeys {
    QString regular;
    QString flexible;
};

// The employee's rows of the date, first by number: a row whose 彈性加班 is
// empty, null or anything but "1" is the regular row.
RuleStatus findOvertimeRows(Database &db, const QString &employeeCode, const QString &date, OvertimeRowKeys *keys)
{
    QSqlQuery query;
    if (!select(db, query,
                QStringLiteral("SELECT 加班單號, 彈性加班 FROM 加班資料 "
                               "WHERE 員工代號 = ? AND 加班日期 = ? ORDER BY 加班單號"),
                {employeeCode.trimmed(), date}))
        return RuleStatus::fromDatabase(db);
    while (query.next()) {
        const QString number = Database::text(query.value(0));
        const bool flexible = Database::text(query.value(1)) == QLatin1String("1");
        QString &slot = flexible ? keys->flexible : keys->regular;
        // Only the first number found is kept, so of several rows of one sort the lowest-numbered
        // is the one updated.
        if (slot.isEmpty())
            slot = number;
    }
    return {};
}

} // namespace

// --- Plain values ---------------------------------------------------------

std::optional<HourMinute> StartFromColumns(const QString &hourText, const QString &minuteText)
{
    const QString hour = hourText.trimmed();
    const QString minute = minuteText.trimmed();
    // The length limit refuses padded forms such as "008" and also keeps toInt from overflowing.
    if (!isDigits(hour) || !isDigits(minute) || hour.size() > 2 || minute.size() > 2)
        return std::nullopt;
    HourMinute start{hour.toInt(), minute.toInt()};
    if (start.hour > 23 || start.minute > 59)
        return std::nullopt;
    return start;
}

std::optional<HourMinute> StartFromText(const QString &text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char(':'));
    if (parts.size() < 2)
        return std::nullopt;
    // Anything after the second part is ignored, so "08:30" and "08:30:00" both give 8:30.
    return StartFromColumns(parts.at(0), parts.at(1));
}

QString autoAuditUser()
{
    return QStringLiteral("(刷卡自動產生)");
}

// --- Pure rules -----------------------------------------------------------

QString PayDateRule(const QString &governingDate, const QString &payMethod, const QString &payDay)
{
    const QDate governing = rocToDate(governingDate.trimmed());
    if (!governing.isValid())
        return QString();
    // Every pay method other than "1" pays on the last day of the governing date's own month, and
    // the pay day setting is not looked at.
    if (payMethod != QLatin1String("1"))
        return dateToRoc(QDate(governing.year(), governing.month(), governing.daysInMonth()));

    const QString day = payDay.trimmed();
    if (!isDigits(day) || day.size() > 2 || day.toInt() < 1 || day.toInt() > 31)
        return QString();
    // Counting from the first of the month moves exactly one month on, and December rolls into
    // January of the next year. A date of 31 January with pay day 31 therefore pays on the last
    // day of February.
    const QDate nextMonth = QDate(governing.year(), governing.month(), 1).addMonths(1);
    // Day 31 in a shorter month would be no date: pay on its last day.
    return dateToRoc(QDate(nextMonth.year(), nextMonth.month(), qMin(day.toInt(), nextMonth.daysInMonth())));
}

QString SwipeState(int ordinal)
{
    if (ordinal <= 1)
        return QStringLiteral("首刷");
    // There is no numeral for hundreds; digits keep the "刷" that marks a swipe.
    if (ordinal > 99)
        return QString::number(ordinal) + QStringLiteral("刷");
    return ChineseNumeral(ordinal) + QStringLiteral("刷");
}

// The result is signed, and negative when the employee is early. Seconds are dropped: with a start
// of 08:00, a clock-in at 08:00:59 gives 0 and one at 08:01:00 gives 1.
int LatenessRule(const HourMinute &start, const QTime &clockIn)
{
    return minuteOfDay(clockIn) - (start.hour * 60 + start.minute);
}

// Goes through hundredths of hours: 90 minutes become 150 at scale 2, printed "1.5", and 100
// minutes become 167, printed "1.67".
QString OvertimeHoursText(int minutes)
{
    Decimal hours;
    hours.mantissa = hundredthsOfHours(minutes);
    hours.scale = 2;
    return decimalText(hours);
}

// --- Audit rows -------------------------------------------------------------

QString auditTimestamp()
{
    // The clock is read once, so the date and time parts cannot come from different sides of
    // midnight.
    const QDateTime now = Clock::now();
    return dateToRoc(now.date()) + QLatin1Char('-') + now.time().toString(QStringLiteral("HH:mm:ss"));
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
    // USER and DATE are quoted because they are reserved words in SQL.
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
    // Decides whether a calculated lateness of exactly zero deletes the day's late rows in
    // ApplyLateness.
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
    // A late row already stored for the day is left untouched by an import, which then only adds
    // missing rows.
    options.existingRow = ExistingRow::Keep;
    options.remarkEmptyText = true;
    return options;
}

// Stores at most one late row per call and needs a transaction from the caller, since the row and
// its audit entry are separate statements. The quiet exits return success with an empty number,
// though the outcome's minutes are filled in as soon as they are calculated.
RuleStatus ApplyLateness(Database &db, const LatenessRequest &request, const LatenessOptions &options,
                         const AuditIdentity &identity, LatenessOutcome *outcome)
{
    LatenessOutcome local;
    LatenessOutcome &result = outcome ? *outcome : local;
    result = LatenessOutcome();
    if (!request.start)
        return {};

    const std::optional<QTime> clockIn = clockTime(request.clockIn.time);
    if (!clockIn)
        return RuleStatus::invalid(QStringLiteral("「上班時間」時間輸入錯誤!"));
    const QString date = request.clockIn.date.trimmed();
    if (date.size() != 7 || !rocToDate(date).isValid())
        return RuleStatus::invalid(QStringLiteral("「上班日期」日期輸入錯誤!"));
    const QString code = request.employeeCode.trimmed();
    const int minutes = LatenessRule(*request.start, *clockIn);
    result.minutes = minutes;

    // Has to come before the test for no lateness, which would return first on zero. It deletes
    // every late row the employee has on the date, without checking for leave.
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

    QSqlQuery existing;
    if (!select(db, existing,
                QStringLiteral("SELECT 遲到單號 FROM 遲到資料 WHERE 遲到日期 = ? AND 員工代號 = ? ORDER BY 遲到單號"),
                {date, code}))
        return RuleStatus::fromDatabase(db);
    QString number = existing.next() ? Database::text(existing.value(0)) : QString();
    // Releases the select before further statements run on the same connection.
    existing.finish();

    const QString minutesText = QString::number(minutes);
    if (!number.isEmpty()) {
        if (options.existingRow == LatenessOptions::ExistingRow::Keep)
            return {};
        if (!db.exec(QStringLiteral("UPDATE 遲到資料 SET 遲到時間 = ? WHERE 遲到單號 = ?"), {minutesText, number}))
            return RuleStatus::fromDatabase(db);
        result.what = LatenessOutcome::Updated;
    } else {
        // Only a new row gets a pay date; an update changes the minutes alone. Working it out
        // before asking for a serial number means a wrong setting fails before a number is
        // requested.
        const QString payDate = PayDateRule(date, request.pay.payMethod, request.pay.payDay);
        if (payDate.isEmpty())
            return RuleStatus::invalid(QStringLiteral("發薪日期設定錯誤!"));
        const RuleStatus serial = DailySerialNumber(db, SerialTable::Lateness, date, &number);
        if (!serial)
            return serial;
        if (!db.exec(QStringLiteral("INSERT INTO 遲到資料 (遲到單號, 員工代號, 員工姓名, 遲到日期, 發薪日期, "
                                    "遲到時間, 備註) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                     {number, code, request.employeeName.trimmed(), date, payDate, minutesText,
                      options.remarkEmptyText ? QVariant(QStringLiteral("")) : noValue()}))
            return RuleStatus::fromDatabase(db);
        result.what = LatenessOutcome::Created;
    }
    result.number = number;

    // Created and updated rows are both audited; cleared ones returned earlier.
    if (options.writeAudit)
        return writeAuditRow(db, makeAuditRow(number, identity, autoAuditUser(), QStringLiteral("遲到")));
    return {};
}

// --- Overtime ---------------------------------------------------------------

OvertimeOptions OvertimeOptions::forClerk(const QString &flexOvertime, const QString &currentUser)
{
    OvertimeOptions options;
    options.flexOvertime = flexOvertime == QLatin1String("1");
    options.regularAuditUser = currentUser.trimmed();
    return options;
}

OvertimeOptions OvertimeOptions::forStation(const QString &flexOvertime)
{
    OvertimeOptions options;
    options.flexOvertime = flexOvertime == QLatin1String("1");
    // Holds on holidays too: without an overtime start, a station swipe derives nothing, even
    // where the whole stay would count.
    options.requireOvertimeStart = true;
    options.regularAuditUser = autoAuditUser();
    options.auditHolidayRow = false;
    return options;
}

OvertimeOptions OvertimeOptions::forImport(const QString &flexOvertime)
{
    OvertimeOptions options;
    options.flexOvertime = flexOvertime == QLatin1String("1");
    // The overtime row is dated by the clock-out, which differs from the clock-in date for a shift
    // that passes midnight.
    options.overtimeDate = DateFrom::ClockOut;
    options.regularAuditUser = autoAuditUser();
    options.zeroSlot1OnNewHolidayRow = false;
    return options;
}

// Turns one clock-in and clock-out pair into slots, a pay date and, if due, a flexible row, using
// only its arguments. On a quiet return the plan stays in its reset state, and ApplyOvertime then
// has nothing to write. Overtime of zero or fewer minutes is such a quiet case, while unreadable
// dates, times or pay settings are errors.
RuleStatus OvertimeSplit(const OvertimeInput &input, const OvertimeOptions &options, OvertimePlan *plan)
{
    *plan = OvertimePlan();
    // Without a clock-in there is no shift to date the overtime by.
    if (!input.clockIn)
        return {};
    if (options.requireOvertimeStart && !input.overtimeStart)
        return {};
    const bool holiday = input.holidayWeekday.has_value();
    if (!holiday && !input.overtimeStart)
        return {};

    const std::optional<QTime> outTime = clockTime(input.clockOut.time);
    if (!outTime)
        return RuleStatus::invalid(QStringLiteral("「下班時間」時間輸入錯誤!"));
    const QDate outDate = rocToDate(input.clockOut.date.trimmed());
    if (!outDate.isValid())
        return RuleStatus::invalid(QStringLiteral("「下班日期」日期輸入錯誤!"));

    QVector<OvertimeSlot> regular;
    std::optional<FlexOvertimeRow> flexible;
    int minutes = 0;
    if (holiday) {
        const std::optional<QTime> inTime = clockTime(input.clockIn->time);
        if (!inTime)
            return RuleStatus::invalid(QStringLiteral("「上班時間」時間輸入錯誤!"));
        const QDate inDate = rocToDate(input.clockIn->date.trimmed());
        if (!inDate.isValid())
            return RuleStatus::invalid(QStringLiteral("「上班日期」日期輸入錯誤!"));
        // The whole stay, seconds dropped; the end hour runs past 24 for a
        // shift that ends on a later day.
        minutes = int(inDate.daysTo(outDate)) * 24 * 60 + minuteOfDay(*outTime) - minuteOfDay(*inTime);
        if (minutes <= 0)
            return {};
        // A stay from 22:00 to 06:00 the next day is 1440 + 360 - 1320 = 480 minutes. The end is
        // 1320 + 480 = 1800, stored as hour "30" and minute "00", with "8" hours.
        const int end = minuteOfDay(*inTime) + minutes;
        OvertimeSlot slot;
        // Only the weekday text 日 selects slot 4; any other text on a holiday row, even an empty
        // one, falls to slot 3.
        slot.number = input.holidayWeekday->trimmed() == QStringLiteral("日") ? 4 : 3;
        slot.category = category(slot.number);
        slot.startHour = twoDigits(inTime->hour());
        slot.startMinute = twoDigits(inTime->minute());
        slot.endHour = twoDigits(end / 60);
        slot.endMinute = twoDigits(end % 60);
        slot.hours = OvertimeHoursText(minutes);
        slot.minutes = QString::number(minutes);
        regular << slot;
    } else {
        const HourMinute start = *input.overtimeStart;
        // Times of day only: a clock-out after midnight is no workday overtime.
        minutes = minuteOfDay(*outTime) - (start.hour * 60 + start.minute);
        if (minutes <= 0)
            return {};
        const QString sh = twoDigits(start.hour);
        const QString sm = twoDigits(start.minute);
        const QString eh = twoDigits(outTime->hour());
        const QString em = twoDigits(outTime->minute());
        // These hours need no wrap at 24. They are used only when more than 120 or 240 minutes lie
        // between the start and a clock-out on the same day, so the later hour is still below 24.
        const QString sh2 = twoDigits(start.hour + 2);
        const QString sh4 = twoDigits(start.hour + 4);
        const bool flex = options.flexOvertime && minutes > 240;

        // With a start of 18:00 and a clock-out at 23:30 there are 330 minutes. Slot 1 takes 18:00
        // to 20:00 and slot 2 the other 210 minutes, "3.5" hours. With flexible overtime, slot 2
        // ends at 22:00 and the last 90 minutes go to the flexible row. Exactly 120 minutes fill
        // slot 1 alone, and exactly 240 make no flexible row.
        OvertimeSlot first{1, QString(), sh, sm, eh, em, OvertimeHoursText(minutes), QString::number(minutes)};
        if (minutes > 120) {
            first.endHour = sh2;
            first.endMinute = sm;
            first.hours = QStringLiteral("2");
            first.minutes = QStringLiteral("120");
        }
        regular << first;
        if (minutes > 120) {
            OvertimeSlot second{2, QString(), sh2, sm, eh, em, OvertimeHoursText(minutes - 120),
                                QString::number(minutes - 120)};
            if (flex) {
                second.endHour = sh4;
                second.endMinute = sm;
                second.hours = QStringLiteral("2");
                second.minutes = QStringLiteral("120");
            }
            regular << second;
        }
        if (flex) {
            FlexOvertimeRow row;
            // The flexible row uses slot 2 of its own row, matching the slot 2 rate, unit and
            // amount columns that ApplyOvertime fills.
            row.slot = {2, QString(), sh4, sm, eh, em, OvertimeHoursText(minutes - 240),
                        QString::number(minutes - 240)};
            Decimal rate;
            if (!leadingDecimal(input.rate2, &rate))
                return RuleStatus::invalid(overflowMessage());
            row.rate = decimalText(rate);
            row.unit = input.unit2.trimmed();
            // From the hours as written (two decimals), exactly.
            const Wide perUnit = row.unit == QStringLiteral("時") ? 1 : 60;
            // Hours are rounded before they are priced: 100 minutes count as 1.67 hours, so a rate
            // of 150 per 時 gives 167 * 150 / 100 = 250.5, rounded to 251. With any other unit the
            // rate is per minute, hence the factor 60.
            const Wide numerator = Wide(hundredthsOfHours(minutes - 240)) * rate.mantissa * perUnit;
            if (!roundedQuotient(numerator, 100 * powerOfTen(rate.scale), &row.amount))
                return RuleStatus::invalid(overflowMessage());
            flexible = row;
        }
    }

    // The pay date follows the clock-out date whichever date the overtime row itself is filed
    // under.
    const QString payDate = PayDateRule(input.clockOut.date, input.pay.payMethod, input.pay.payDay);
    if (payDate.isEmpty())
        return RuleStatus::invalid(QStringLiteral("發薪日期設定錯誤!"));

    plan->overtimeDate = options.overtimeDate == OvertimeOptions::DateFrom::ClockIn ? input.clockIn->date.trimmed()
                                                                                   : input.clockOut.date.trimmed();
    // For a workday this is the first check of the clock-in date. The seven-character width
    // matters because the text is stored and later matched exactly when looking for the day's
    // rows.
    if (plan->overtimeDate.size() != 7 || !rocToDate(plan->overtimeDate).isValid())
        return RuleStatus::invalid(QStringLiteral("「上班日期」日期輸入錯誤!"));
    plan->payDate = payDate;
    plan->holiday = holiday;
    plan->minutes = minutes;
    plan->regular = regular;
    plan->flexible = flexible;
    return {};
}

// Creates or updates the regular row, then the flexible one if the plan has it. A repeated
// clock-out finds the rows by employee and overtime date, so it updates them instead of adding
// more. Only newly created rows are audited.
RuleStatus ApplyOvertime(Database &db, const OvertimePlan &plan, const OvertimeOwner &owner,
                         const OvertimeOptions &options, const AuditIdentity &identity, OvertimeOutcome *outcome)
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
    if (keys.regular.isEmpty()) {
        status = DailySerialNumber(db, SerialTable::Overtime, plan.overtimeDate, &keys.regular);
        if (!status)
            return status;
        // The last argument matters only on a holiday, whose plan leaves slot 1 unused; on a
        // workday the loop below overwrites slot 1 anyway.
        ColumnValues row = newOvertimeRow(keys.regular, owner, plan, false,
                                          !plan.holiday || options.zeroSlot1OnNewHolidayRow);
        for (const OvertimeSlot &slot : plan.regular)
            setSlot(row, slot);
        if (!row.insert(db, QStringLiteral("加班資料")))
            return RuleStatus::fromDatabase(db);
        result.regularCreated = true;
        if (!plan.holiday || options.auditHolidayRow) {
            status = writeAuditRow(db, makeAuditRow(keys.regular, identity, options.regularAuditUser, overtimeKind));
            if (!status)
                return status;
        }
    } else {
        // Starting from an empty set limits the update to the slots in the plan. Other slots,
        // rates, amounts and the pay date keep their stored values.
        ColumnValues row;
        for (const OvertimeSlot &slot : plan.regular)
            setSlot(row, slot);
        if (!row.update(db, QStringLiteral("加班資料"), QStringLiteral("加班單號"), keys.regular))
            return RuleStatus::fromDatabase(db);
    }
    result.regularNumber = keys.regular;

    if (!plan.flexible)
        return {};
    // Must be remembered here, because DailySerialNumber fills the key and the later choice
    // between insert and update could no longer be made from it.
    const bool createFlexible = keys.flexible.isEmpty();
    ColumnValues flexible;
    if (createFlexible) {
        status = DailySerialNumber(db, SerialTable::Overtime, plan.overtimeDate, &keys.flexible);
        if (!status)
            return status;
        flexible = newOvertimeRow(keys.flexible, owner, plan, true, false);
    }
    // For a new row these values replace the defaults; for an existing one they are the only
    // columns updated.
    setSlot(flexible, plan.flexible->slot);
    flexible.set(rateColumn(2), plan.flexible->rate);
    flexible.set(unitColumn(2), plan.flexible->unit);
    flexible.set(amountColumn(2), plan.flexible->amount);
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

RuleStatus MatchingClockIn(Database &db, const QString &employeeCode, const ClockMoment &clockOut,
                           std::optional<ClockMoment> *clockIn)
{
    clockIn->reset();
    const QString date = clockOut.date.trimmed();
    const QString time = clockOut.time.trimmed();
    // Date and time compared as separate columns: the same order as the
    // 15-character text, since both keep their fixed widths.
    QSqlQuery query;
    if (!select(db, query,
                QStringLiteral("SELECT 上班日期, 上班時間 FROM 上班資料 "
                               "WHERE 員工代號 = ? AND (上班日期 < ? OR (上班日期 = ? AND 上班時間 <= ?)) "
                               "ORDER BY 上班日期 DESC, 上班時間 DESC"),
                {employeeCode.trimmed(), date, date, time}))
        return RuleStatus::fromDatabase(db);
    // Rows come newest first, so the first is the latest clock-in not after the clock-out; one at
    // the very same second still counts. Finding none leaves the result empty and is no error.
    if (query.next())
        *clockIn = ClockMoment{Database::text(query.value(0)), Database::text(query.value(1))};
    return {};
}

RuleStatus HolidayWeekday(Database &db, const QString &date, std::optional<QString> *weekday)
{
    weekday->reset();
    QSqlQuery query;
    if (!select(db, query, QStringLiteral("SELECT 休假星期 FROM 假日資料 WHERE 休假日期 = ?"), {date.trimmed()}))
        return RuleStatus::fromDatabase(db);
    // The row's existence is what makes the date a holiday. Its weekday text may be empty and
    // still differs from no value at all.
    if (query.next())
        *weekday = Database::text(query.value(0));
    return {};
}

RuleStatus DeriveOvertime(Database &db, const OvertimeRequest &request, const OvertimeOptions &options,
                          const AuditIdentity &identity, OvertimeOutcome *outcome)
{
    // Reset here as well, since the returns below can end the call before ApplyOvertime does it.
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
    RuleStatus status = MatchingClockIn(db, request.owner.employeeCode, request.clockOut, &input.clockIn);
    // Covers two cases with one return: a database failure is passed on, and a missing clock-in
    // ends as success with no overtime.
    if (!status || !input.clockIn)
        return status;
    // The holiday is judged by the clock-in date, so a night shift begun on a holiday counts as
    // holiday work even when it ends on an ordinary day.
    status = HolidayWeekday(db, input.clockIn->date, &input.holidayWeekday);
    if (!status)
        return status;

    OvertimePlan plan;
    status = OvertimeSplit(input, options, &plan);
    if (!status)
        return status;
    return ApplyOvertime(db, plan, request.owner, options, identity, outcome);
}
