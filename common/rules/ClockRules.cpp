/*
 * Computes pay dates, swipe labels, lateness and overtime from plain values, with no state kept
 * between calls. Stored texts are first turned into typed values such as HourMinute, PaySettings
 * and RateUnit, which the rules then take. OvertimeSplit is the centre: it checks the clock
 * moments, cuts the minutes into slots, prices the flexible part, asks PayDateRule for the pay
 * date and fills the plan at the end. The OvertimeOptions factories hold the differences between
 * clerk, station and import, so the split itself has no caller-specific branches.
 */
#include "ClockRules.h"

#include <QDate>
#include <QStringList>
#include <limits>

#include "RocDate.h"
#include "TextHelpers.h"

namespace {

// Two is the least width: 5 gives "05", while a larger number keeps all its digits.
QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

int minuteOfDay(const QTime &time)
{
    return time.hour() * 60 + time.minute();
}

using Wide = ExactDecimal::Wide;

// numerator / denominator rounded to a whole number, halves away from zero.
bool roundedQuotient(Wide numerator, Wide denominator, qint64 *out)
{
    // Works on the magnitude so that halves move away from zero on both sides: -5 / 2 becomes (10
    // + 2) / 4 = 3, then -3. The denominator must be positive.
    const bool negative = numerator < 0;
    if (negative)
        numerator = -numerator;
    const Wide quotient = (2 * numerator + denominator) / (2 * denominator);
    // On overflow `out` is left untouched.
    if (quotient > std::numeric_limits<qint64>::max())
        return false;
    *out = negative ? -qint64(quotient) : qint64(quotient);
    return true;
}

// Adding 3, half the divisor, rounds the division: 20 minutes give 203 / 6 = 33, or 0.33 hours.
// The sign of the 3 follows the minutes because integer division truncates toward zero.
int hundredthsOfHours(int minutes)
{
    // minutes / 60 to two decimals; a whole number of minutes never lies halfway.
    return (minutes * 10 + (minutes >= 0 ? 3 : -3)) / 6;
}

QString overflowMessage()
{
    return QStringLiteral("溢位");
}

} // namespace

// `slot` must be 1 to 5 and is not checked. Slots 3 and 4 are the holiday ones, so slot 5 carries
// 加班費3.
QString overtimeCategory(int slot)
{
    static const char *const categories[5] = {"加班費1", "加班費2", "假日加班1", "假日加班2", "加班費3"};
    return QString::fromUtf8(categories[slot - 1]);
}

// --- Plain values ---------------------------------------------------------

std::optional<HourMinute> StartFromColumns(const QString &hourText, const QString &minuteText)
{
    const QString hour = hourText.trimmed();
    const QString minute = minuteText.trimmed();
    // The length limit comes before toInt, so the conversion cannot overflow.
    if (!allDigits(hour) || !allDigits(minute) || hour.size() > 2 || minute.size() > 2)
        return std::nullopt;
    HourMinute start{hour.toInt(), minute.toInt()};
    if (start.hour > 23 || start.minute > 59)
        return std::nullopt;
    return start;
}

std::optional<HourMinute> StartFromText(const QString &text)
{
    // Parts after the minute are ignored unchecked: "8:30:15" reads as 8:30.
    const QStringList parts = text.trimmed().split(QLatin1Char(':'));
    if (parts.size() < 2)
        return std::nullopt;
    return StartFromColumns(parts.at(0), parts.at(1));
}

QString StartBoxText(const QString &hourText, const QString &minuteText)
{
    const QString hour = hourText.trimmed();
    const QString minute = minuteText.trimmed();
    // Joins the texts without a range check; "25" and "7" give "25:7:00", which StartFromText then
    // refuses.
    if (hour.isEmpty() || minute.isEmpty())
        return QString();
    return hour + QLatin1Char(':') + minute + QStringLiteral(":00");
}

PaySettings PaySettings::fromTexts(const QString &payMethod, const QString &payDay)
{
    PaySettings pay;
    if (payMethod == QLatin1String("1"))
        pay.method = Method::NextMonthDay;
    const QString day = payDay.trimmed();
    // An unusable day such as "32" leaves `day` empty but the method unchanged, so on NextMonthDay
    // PayDateRule returns "".
    if (allDigits(day) && day.size() <= 2 && day.toInt() >= 1 && day.toInt() <= 31)
        pay.day = day.toInt();
    return pay;
}

RateUnit RateUnit::fromText(const QString &stored)
{
    RateUnit unit;
    unit.text = stored.trimmed();
    unit.per = unit.text == QStringLiteral("時") ? Per::Hour : Per::Minute;
    return unit;
}

QString autoAuditUser()
{
    return QStringLiteral("(刷卡自動產生)");
}

// --- Pure rules -----------------------------------------------------------

QString PayDateRule(const QString &governingDate, const PaySettings &pay)
{
    const QDate governing = rocToDate(governingDate.trimmed());
    if (!governing.isValid())
        return QString();
    if (pay.method == PaySettings::Method::MonthEnd)
        return dateToRoc(QDate(governing.year(), governing.month(), governing.daysInMonth()));

    // The range is tested again because PaySettings is a plain struct that can be filled without
    // fromTexts.
    if (!pay.day || *pay.day < 1 || *pay.day > 31)
        return QString();
    // Starts from the 1st, which exists in every month, and lets addMonths carry December into
    // January. Day 31 for a January 2023 date gives 28 February.
    const QDate nextMonth = QDate(governing.year(), governing.month(), 1).addMonths(1);
    // Day 31 in a shorter month would be no date: pay on its last day.
    return dateToRoc(QDate(nextMonth.year(), nextMonth.month(), qMin(*pay.day, nextMonth.daysInMonth())));
}

QString SwipeState(int ordinal)
{
    // Zero and negative ordinals count as the first swipe too.
    if (ordinal <= 1)
        return QStringLiteral("首刷");
    // There is no numeral for hundreds; digits keep the "刷" that marks a swipe.
    if (ordinal > 99)
        return QString::number(ordinal) + QStringLiteral("刷");
    return ChineseNumeral(ordinal) + QStringLiteral("刷");
}

int LatenessRule(const HourMinute &start, const QTime &clockIn)
{
    // A start of 8:00 and a clock-in at 08:10:59 give 10; an early clock-in gives a negative
    // number. No dates are involved.
    return minuteOfDay(clockIn) - (start.hour * 60 + start.minute);
}

QString OvertimeHoursText(int minutes)
{
    // 90 minutes are 150 hundredths, which text() shortens to "1.5".
    return ExactDecimal{hundredthsOfHours(minutes), 2}.text();
}

OvertimeOptions OvertimeOptions::forClerk(bool flexOvertime, const QString &currentUser)
{
    OvertimeOptions options;
    options.flexOvertime = flexOvertime;
    options.regularAuditUser = currentUser.trimmed();
    return options;
}

OvertimeOptions OvertimeOptions::forStation(bool flexOvertime)
{
    OvertimeOptions options;
    options.flexOvertime = flexOvertime;
    // Applies to holidays as well: without an overtime start the station records none, although
    // the holiday calculation itself never uses that start.
    options.requireOvertimeStart = true;
    options.regularAuditUser = autoAuditUser();
    options.auditHolidayRow = false;
    return options;
}

OvertimeOptions OvertimeOptions::forImport(bool flexOvertime)
{
    OvertimeOptions options;
    options.flexOvertime = flexOvertime;
    // Affects the overtime date alone; the pay date follows the clock-out for all writers.
    options.overtimeDate = DateFrom::ClockOut;
    options.regularAuditUser = autoAuditUser();
    options.zeroSlot1OnNewHolidayRow = false;
    return options;
}

RuleStatus OvertimeSplit(const OvertimeInput &input, const OvertimeOptions &options, OvertimePlan *plan)
{
    *plan = OvertimePlan();
    // Without a clock-in there is no shift to date the overtime by.
    if (!input.clockIn)
        return {};
    if (options.requireOvertimeStart && !input.overtimeStart)
        return {};
    const bool holiday = input.holidayWeekday.has_value();
    // A holiday counts the whole stay, but a workday needs a start to count from.
    if (!holiday && !input.overtimeStart)
        return {};

    const std::optional<QTime> outTime = parseClockTime(input.clockOut.time);
    if (!outTime)
        return RuleStatus::invalid(QStringLiteral("「下班時間」時間輸入錯誤!"));
    const QDate outDate = rocToDate(input.clockOut.date.trimmed());
    if (!outDate.isValid())
        return RuleStatus::invalid(QStringLiteral("「下班日期」日期輸入錯誤!"));

    // Results gather in locals, so a refusal further down leaves the plan without rows and
    // isEmpty() true.
    QVector<OvertimeSlot> regular;
    std::optional<FlexOvertimeRow> flexible;
    int minutes = 0;
    if (holiday) {
        const std::optional<QTime> inTime = parseClockTime(input.clockIn->time);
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
        // In at 22:00 and out at 06:30 the next day is 1440 + 390 - 1320 = 510 minutes. The end is
        // 1320 + 510 = 1830, written as 30:30, with "8.5" hours.
        const int end = minuteOfDay(*inTime) + minutes;
        OvertimeSlot slot;
        // The weekday "日" goes to slot 4, any other holiday to slot 3.
        slot.number = input.holidayWeekday->trimmed() == QStringLiteral("日") ? 4 : 3;
        slot.category = overtimeCategory(slot.number);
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
        // May pass 23 for a late start, but is used only above 120 minutes, when the clock-out on
        // the same day lies beyond it. The same holds for sh4 above 240.
        const QString sh2 = twoDigits(start.hour + 2);
        const QString sh4 = twoDigits(start.hour + 4);
        // Exactly 240 minutes still fit the two regular slots.
        const bool flex = options.flexOvertime && minutes > 240;

        OvertimeSlot first{.number = 1,
                           .category = QString(),
                           .startHour = sh,
                           .startMinute = sm,
                           .endHour = eh,
                           .endMinute = em,
                           .hours = OvertimeHoursText(minutes),
                           .minutes = QString::number(minutes)};
        // From 18:00 to 22:30 is 270 minutes. Slot 1 ends at 20:00 with 120; slot 2 takes the
        // remaining 150, or with flex stops at 22:00 and leaves 30 for the flexible row.
        if (minutes > 120) {
            first.endHour = sh2;
            first.endMinute = sm;
            first.hours = QStringLiteral("2");
            first.minutes = QStringLiteral("120");
        }
        regular << first;
        if (minutes > 120) {
            OvertimeSlot second{.number = 2,
                                .category = QString(),
                                .startHour = sh2,
                                .startMinute = sm,
                                .endHour = eh,
                                .endMinute = em,
                                .hours = OvertimeHoursText(minutes - 120),
                                .minutes = QString::number(minutes - 120)};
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
            row.slot = {
                2, QString(), sh4, sm, eh, em, OvertimeHoursText(minutes - 240), QString::number(minutes - 240)};
            // Tested here and not earlier, so an unusable rate blocks just the splits that need a
            // flexible row.
            if (!input.rate2)
                return RuleStatus::invalid(overflowMessage());
            const ExactDecimal &rate = *input.rate2;
            row.rate = rate.text();
            row.unit = input.unit2.text;
            // From the hours as written (two decimals), exactly.
            const Wide perUnit = input.unit2.per == RateUnit::Per::Hour ? 1 : 60;
            // Hundredths of hours times the rate's mantissa, times 60 for a per-minute rate; the
            // divisor removes both scales. 30 minutes at 2.5 per minute: 50 * 25 * 60 / (100 * 10)
            // = 75. Because the hours are rounded first, 20 minutes at 10 per minute give 198, not
            // 200.
            const Wide numerator = Wide(hundredthsOfHours(minutes - 240)) * rate.mantissa * perUnit;
            if (!roundedQuotient(numerator, 100 * rate.denominator(), &row.amount))
                return RuleStatus::invalid(overflowMessage());
            flexible = row;
        }
    }

    // Governed by the clock-out date even when the overtime is dated by the clock-in.
    const QString payDate = PayDateRule(input.clockOut.date, input.pay);
    if (payDate.isEmpty())
        return RuleStatus::invalid(QStringLiteral("發薪日期設定錯誤!"));

    plan->overtimeDate = options.overtimeDate == OvertimeOptions::DateFrom::ClockIn ? input.clockIn->date.trimmed()
                                                                                    : input.clockOut.date.trimmed();
    // On a workday this is the first check of the clock-in date; the holiday branch has already
    // parsed it.
    if (plan->overtimeDate.size() != 7 || !rocToDate(plan->overtimeDate).isValid())
        return RuleStatus::invalid(QStringLiteral("「上班日期」日期輸入錯誤!"));
    plan->payDate = payDate;
    plan->holiday = holiday;
    plan->minutes = minutes;
    plan->regular = regular;
    plan->flexible = flexible;
    return {};
}
