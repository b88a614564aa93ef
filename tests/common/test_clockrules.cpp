// The attendance rules on their own, without a connection: lateness minutes,
// lateness and overtime starts, pay dates, swipe states, overtime hours, the
// overtime split of every writer and the next record number of a day.
#include <QtTest>

#include "ClockRules.h"
#include "OvertimeCases.h"
#include "SerialCounter.h"

using namespace overtime_cases;

namespace {
// The blank after the category is part of the argument, so a slot without one leaves no gap: "s1
// 18:00-20:00 2h 120m" against "s3 假日加班1 08:00-17:30 9.5h 570m". Hours and minutes are both
// printed because they are separate fields and a row has to pin both.
QString describe(const OvertimeSlot &slot)
{
    return QStringLiteral("s%1 %2%3:%4-%5:%6 %7h %8m")
        .arg(slot.number)
        .arg(slot.category.isEmpty() ? QString() : slot.category + QLatin1Char(' '))
        .arg(slot.startHour, slot.startMinute, slot.endHour, slot.endMinute, slot.hours, slot.minutes);
}

// Flattens a whole plan into one line, so a single comparison covers dates, slots and the flexible
// row, and a failure prints both texts side by side. A change to this format means changing the
// expected texts of split_data() as well.
QString describe(const OvertimePlan &plan)
{
    // An empty plan has a word of its own, so a row can ask for no overtime at all without leaving
    // the expected text blank.
    if (plan.isEmpty())
        return QStringLiteral("none");
    QStringList parts{plan.overtimeDate + QStringLiteral(" pay ") + plan.payDate};
    for (const OvertimeSlot &slot : plan.regular)
        parts << describe(slot);
    // The first arg() call fills %1 to %8 and the second fills %9, so the order of the arguments
    // has to follow the numbers. Rate and unit stand together without a blank: 150 per 時 reads
    // "150時 3", and an empty unit leaves "150 180".
    if (plan.flexible)
        parts << QStringLiteral("flex %1:%2-%3:%4 %5h %6m %7%8 %9")
                     .arg(plan.flexible->slot.startHour, plan.flexible->slot.startMinute, plan.flexible->slot.endHour,
                          plan.flexible->slot.endMinute, plan.flexible->slot.hours, plan.flexible->slot.minutes,
                          plan.flexible->rate, plan.flexible->unit)
                     .arg(plan.flexible->amount);
    return parts.join(QStringLiteral(" | "));
}
} // namespace

// Qt Test finds the private slots through the meta-object and runs each test once per row of the
// slot that has the same name plus "_data". Renaming one of a pair without the other cuts the test
// off from its rows.
class TestClockRules : public QObject
{
    Q_OBJECT

private slots:

    // Lateness is the difference between two minutes of the day, with the seconds cut off first.
    // 08:29:59 therefore counts as 08:29 and gives -1, although it is one second before the start;
    // a result of 0 or less means not late.
    void minutesLate_data()
    {
        QTest::addColumn<QString>("clockIn");
        QTest::addColumn<int>("minutes");
        // Start 08:30.
        QTest::newRow("early") << "08:29:59" << -1;
        QTest::newRow("on the start") << "08:30:00" << 0;
        QTest::newRow("inside the start's minute") << "08:30:59" << 0;
        QTest::newRow("first late minute") << "08:31:00" << 1;
        QTest::newRow("seconds dropped") << "08:45:59" << 15;
        // Crossing hours is plain subtraction: 10:00 is minute 600 and 08:30 is minute 510, which
        // leaves 90.
        QTest::newRow("hour and a half") << "10:00:59" << 90;
    }

    void minutesLate()
    {
        QFETCH(QString, clockIn);
        QFETCH(int, minutes);
        // The format "HH:mm:ss" wants two digits in each part, so a row written as "8:31:00" would
        // give an invalid time instead of 08:31.
        QCOMPARE(LatenessRule(HourMinute{8, 30}, QTime::fromString(clockIn, QStringLiteral("HH:mm:ss"))), minutes);
    }

    // Each row feeds the two column texts to both StartFromColumns and StartBoxText. The columns
    // "expected" and "box" differ on purpose: a box text can be filled while no start can be read
    // from it.
    void startReadAsNumbers_data()
    {
        QTest::addColumn<QString>("hour");
        QTest::addColumn<QString>("minute");
        QTest::addColumn<QString>("expected"); // "H:M", or "" for none
        QTest::addColumn<QString>("box");      // a kiosk's hidden start box
        QTest::newRow("two digits") << "08"
                                    << "30"
                                    << "8:30"
                                    << "08:30:00";
        QTest::newRow("one digit each") << "8"
                                        << "5"
                                        << "8:5"
                                        << "8:5:00";
        // Blanks around either part are dropped before it is read and before it goes into the box,
        // but the leading zero stays in the box: " 09 " gives the number 9 and the box text
        // "09:00:00".
        QTest::newRow("blanks") << " 09 "
                                << "00 "
                                << "9:0"
                                << "09:00:00";
        // One missing part is enough for an empty box; no half text such as ":30:00" is produced.
        QTest::newRow("no hour") << ""
                                 << "30"
                                 << ""
                                 << "";
        QTest::newRow("no minute") << "08"
                                   << ""
                                   << ""
                                   << "";
        // The box text is built without checking the parts. "8a" goes in as it stands, and the
        // refusal comes when the text is read back, as with hour 24 and minute 60 below.
        QTest::newRow("not a number") << "8a"
                                      << "00"
                                      << ""
                                      << "8a:00:00";
        QTest::newRow("no such hour") << "24"
                                      << "00"
                                      << ""
                                      << "24:00:00";
        QTest::newRow("no such minute") << "08"
                                        << "60"
                                        << ""
                                        << "08:60:00";
    }

    void startReadAsNumbers()
    {
        QFETCH(QString, hour);
        QFETCH(QString, minute);
        QFETCH(QString, expected);
        QFETCH(QString, box);
        const auto start = StartFromColumns(hour, minute);
        // Hour and minute are printed as numbers, so leading zeros vanish and "08" with "30" has
        // to give "8:30". A missing start becomes a null QString, which compares equal to the
        // empty expected text.
        QCOMPARE(start ? QStringLiteral("%1:%2").arg(start->hour).arg(start->minute) : QString(), expected);
        // A box holds the same start as "H:M:00" and reads back as it.
        QCOMPARE(StartBoxText(hour, minute), box);
        QCOMPARE(StartFromText(box).has_value(), start.has_value());
        // The raw parts are joined here without the trimming StartBoxText does. The row "blanks"
        // gives " 09 :00 :00", which must still be read, and "no hour" gives ":30:00", which must
        // be refused.
        QCOMPARE(StartFromText(hour + QLatin1Char(':') + minute + QStringLiteral(":00")).has_value(),
                 start.has_value());
    }

    // Dates are seven digits: a three-digit year of the Republic of China calendar, then month and
    // day. Year 113 is 2024, a leap year, and 114 is 2025, which decides the February rows. Method
    // "1" pays on the pay day of the following month; the other methods tried here, "0", "2" and
    // blank, pay on the last day of the same month.
    void payDate_data()
    {
        QTest::addColumn<QString>("governing");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("payDay");
        QTest::addColumn<QString>("expected");
        QTest::newRow("next month") << "1130515"
                                    << "1"
                                    << "05"
                                    << "1130605";
        // The month after December is January of the next year, so both the year and the month
        // change: 1131231 with day 05 gives 1140105.
        QTest::newRow("December to January") << "1131231"
                                             << "1"
                                             << "05"
                                             << "1140105";
        QTest::newRow("first of month") << "1140101"
                                        << "1"
                                        << "10"
                                        << "1140210";
        QTest::newRow("one-digit day padded") << "1140131"
                                              << "1"
                                              << "5"
                                              << "1140205";
        // A pay day the target month does not have is pulled back to its last day and does not run
        // over into the next month. June has 30 days, so 31 gives 1130630, not 1130701.
        QTest::newRow("31 in a 30-day month") << "1130515"
                                              << "1"
                                              << "31"
                                              << "1130630";
        // The length that counts is that of the month paid in, not of the governing date's month:
        // January has a 30th, but February of year 113 ends on the 29th.
        QTest::newRow("30 in a leap February") << "1130115"
                                               << "1"
                                               << "30"
                                               << "1130229";
        QTest::newRow("31 in February") << "1140110"
                                        << "1"
                                        << "31"
                                        << "1140228";
        // With a month-end method the pay day is not used: "05" is given, and the result is still
        // the 28th.
        QTest::newRow("month end") << "1140214"
                                   << "2"
                                   << "05"
                                   << "1140228";
        QTest::newRow("leap month end") << "1130215"
                                        << "0"
                                        << "05"
                                        << "1130229";
        QTest::newRow("December end") << "1131201"
                                      << "2"
                                      << "05"
                                      << "1131231";
        // A blank method falls to month end, where the blank pay day does no harm. The same blank
        // pay day under method "1", in the next row, leaves no date at all.
        QTest::newRow("unloaded settings: month end") << "1130410"
                                                      << ""
                                                      << ""
                                                      << "1130430";
        QTest::newRow("no pay day") << "1130410"
                                    << "1"
                                    << ""
                                    << "";
        // Only 1 to 31 count as a pay day. 31 is shortened to fit the month, but 0 and 32 are
        // refused with an empty text and not moved to the nearest valid day.
        QTest::newRow("pay day 0") << "1130410"
                                   << "1"
                                   << "0"
                                   << "";
        QTest::newRow("pay day 32") << "1130410"
                                    << "1"
                                    << "32"
                                    << "";
        // The governing date is checked even for month end: five digits name a year and a month
        // but no day, so the result is empty.
        QTest::newRow("no date") << "11304"
                                 << "2"
                                 << "05"
                                 << "";
    }

    void payDate()
    {
        QFETCH(QString, governing);
        QFETCH(QString, method);
        QFETCH(QString, payDay);
        QFETCH(QString, expected);
        QCOMPARE(PayDateRule(governing, PaySettings::fromTexts(method, payDay)), expected);
    }

    // The ordinal is written in Chinese numerals, with exceptions: 1 is 首 and not 一, 10 is 十
    // without a leading 一, and from 100 on plain digits are used.
    void swipeState_data()
    {
        QTest::addColumn<int>("ordinal");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first") << 1 << "首刷";
        QTest::newRow("second") << 2 << "二刷";
        QTest::newRow("tenth") << 10 << "十刷";
        QTest::newRow("eleventh") << 11 << "十一刷";
        QTest::newRow("twentieth") << 20 << "二十刷";
        QTest::newRow("ninety-ninth") << 99 << "九十九刷";
        QTest::newRow("beyond the numerals") << 100 << "100刷";
    }

    void swipeState()
    {
        QFETCH(int, ordinal);
        QFETCH(QString, expected);
        QCOMPARE(SwipeState(ordinal), expected);
    }

    // Two outcomes must stay apart: a text with no leading number is the rate 0, while a number
    // with more than 30 digits is no rate at all. OvertimeSplit works with the first and refuses
    // the second when a flexible row needs it.
    void rateNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // "none": too many digits
        const QString digits30 = QStringLiteral("123456789012345678901234567890");
        QTest::newRow("whole") << "150"
                               << "150";
        // Leading blanks are skipped, reading stops at the first character that cannot belong to
        // the number, and trailing zeros after the point are dropped, so "1.50元" is written back
        // as "1.5".
        QTest::newRow("blanks and a unit") << " 1.50元"
                                           << "1.5";
        QTest::newRow("no leading number") << "元150"
                                           << "0";
        QTest::newRow("empty") << ""
                               << "0";
        QTest::newRow("negative") << "-2.50"
                                  << "-2.5";
        QTest::newRow("plus sign") << "+3"
                                   << "3";
        QTest::newRow("second point ends it") << "1.2.3"
                                              << "1.2";
        QTest::newRow("point first") << ".05"
                                     << "0.05";
        QTest::newRow("30 digits") << digits30 << digits30;
        // Zeros in front of the whole part are left out of the count, so this text of 33 digits
        // still holds 30 and is accepted.
        QTest::newRow("leading zeros do not count") << "000" + digits30 << digits30;
        QTest::newRow("31 digits") << digits30 + "1"
                                   << "none";
        // Zeros after the point do count, because they fix the scale: 30 of them and the final 1
        // make 31 digits, one more than allowed.
        QTest::newRow("31 digits, zeros after the point") << "0." + QString(30, QLatin1Char('0')) + "1"
                                                          << "none";
    }

    // A rate is read once, as the employee is looked up; the flexible row
    // writes it back as this text.
    void rateNumber()
    {
        QFETCH(QString, text);
        const std::optional<ExactDecimal> rate = ExactDecimal::leadingNumberOf(text);
        // QTEST fetches the column "expected" itself, which is why there is no QFETCH for it
        // above.
        QTEST(rate ? rate->text() : QStringLiteral("none"), "expected");
    }

    // Hours are the minutes divided by 60, rounded to two decimals, with trailing zeros and a bare
    // point dropped: 100 / 60 = 1.666... gives "1.67", and 120 gives "2". The rounding matters
    // beyond display, since the flexible amount is computed from these rounded hours.
    void hoursText_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("1") << 1 << "0.02";
        QTest::newRow("10") << 10 << "0.17";
        QTest::newRow("20") << 20 << "0.33";
        QTest::newRow("30") << 30 << "0.5";
        QTest::newRow("100") << 100 << "1.67";
        QTest::newRow("120") << 120 << "2";
        QTest::newRow("570") << 570 << "9.5";
    }

    void hoursText()
    {
        QFETCH(int, minutes);
        QFETCH(QString, expected);
        QCOMPARE(OvertimeHoursText(minutes), expected);
    }

    // On a workday the minutes from the overtime start fill slot 1 up to 120, then slot 2. With
    // the flexible setting on, slot 2 also stops at 120 and the rest goes to the flexible row. A
    // holiday gives one slot for the whole stay.
    void split_data()
    {
        QTest::addColumn<Writer>("writer");
        QTest::addColumn<QString>("clockIn");
        QTest::addColumn<QString>("holiday"); // 休假星期, "-" for a workday
        QTest::addColumn<QString>("clockOut");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("flex");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("expected");

        const QString in = QStringLiteral("1130315 08:00:00");
        // The case settings pay on the 5th of the following month, so overtime in March of year
        // 113 is paid on 1130405.
        const QString day = QStringLiteral("1130315 pay 1130405");
        const QString s1Full = QStringLiteral("s1 18:00-20:00 2h 120m");
        const QString s2Capped = QStringLiteral("s2 20:00-22:00 2h 120m");
        // The return type has to be spelled out as a reference: plain deduction would try to
        // return a QTestData by value, and that type cannot be copied. The row's cells are then
        // streamed into the object held by the test table.
        auto row = [](const QString &name) -> QTestData & { return QTest::newRow(qPrintable(name)); };

        // Workday thresholds, start 18:00.
        row("120 minutes") << Writer::Clerk << in << "-"
                           << "1130315 20:00:59"
                           << "18:00"
                           << "1"
                           << "150"
                           << "時" << day + " | " + s1Full;
        // One minute past the limit opens slot 2: 121 - 120 = 1 minute, from 20:00 to 20:01, and 1
        // / 60 rounds to 0.02 hours.
        row("121 minutes") << Writer::Clerk << in << "-"
                           << "1130315 20:01:00"
                           << "18:00"
                           << "1"
                           << "150"
                           << "時" << day + " | " + s1Full + " | s2 20:00-20:01 0.02h 1m";
        // The clock-out's 30 seconds are dropped, which leaves exactly 240 minutes. Both slots are
        // full and nothing remains, so there is no flexible row of zero minutes.
        row("240 minutes, flexible on") << Writer::Station << in << "-"
                                        << "1130315 22:00:30"
                                        << "18:00"
                                        << "1"
                                        << "150"
                                        << "時" << day + " | " + s1Full + " | " + s2Capped;
        // Per hour the amount is the rounded hours times the rate: 0.02 x 150 = 3. The exact
        // sixtieth of an hour would give 2.5.
        row("241 minutes, flexible on, per hour")
            << Writer::Station << in << "-"
            << "1130315 22:01:00"
            << "18:00"
            << "1"
            << "150"
            << "時" << day + " | " + s1Full + " | " + s2Capped + " | flex 22:00-22:01 0.02h 1m 150時 3";
        // A blank unit is charged per minute, and those minutes are rebuilt from the rounded
        // hours: 0.02 x 60 x 150 = 180, although one real minute at 150 would be 150.
        row("241 minutes, flexible on, per minute")
            << Writer::Import << in << "-"
            << "1130315 22:01:00"
            << "18:00"
            << "1"
            << "150"
            << "" << day + " | " + s1Full + " | " + s2Capped + " | flex 22:00-22:01 0.02h 1m 150 180";
        // Without the flexible setting slot 2 has no upper limit and takes everything after the
        // first 120 minutes, here 121.
        row("241 minutes, flexible off") << Writer::Station << in << "-"
                                         << "1130315 22:01:00"
                                         << "18:00"
                                         << "0"
                                         << "150"
                                         << "時" << day + " | " + s1Full + " | s2 20:00-22:01 2.02h 121m";
        // 330 - 240 leaves 90 minutes, and 1.5 x 60 x 2 = 180. The unit 分 is charged per minute
        // just like the blank one, but it is written after the rate.
        row("330 minutes, flexible on") << Writer::Import << in << "-"
                                        << "1130315 23:30:00"
                                        << "18:00"
                                        << "1"
                                        << "2"
                                        << "分"
                                        << day + " | " + s1Full + " | " + s2Capped
                                               + " | flex 22:00-23:30 1.5h 90m 2分 180";
        // 17:30 start, clock-out 22:10: 280 minutes.
        row("rounded hours drive the amount, per hour")
            << Writer::Clerk << in << "-"
            << "1130315 22:10:00"
            << "17:30"
            << "1"
            << "200"
            << "時"
            << day + " | s1 17:30-19:30 2h 120m | s2 19:30-21:30 2h 120m | flex 21:30-22:10 0.67h 40m 200時 134";
        // 40 minutes are 0.67 hours, so the amount is 0.67 x 60 x 3 = 120.6, rounded to 121; the
        // real minutes would give 120. Per hour in the row above, 0.67 x 200 = 134 where exact
        // hours would give 133.
        row("rounded hours drive the amount, per minute")
            << Writer::Clerk << in << "-"
            << "1130315 22:10:00"
            << "17:30"
            << "1"
            << "3"
            << "分" << day + " | s1 17:30-19:30 2h 120m | s2 19:30-21:30 2h 120m | flex 21:30-22:10 0.67h 40m 3分 121";
        row("280 minutes, flexible off") << Writer::Clerk << in << "-"
                                         << "1130315 22:10:00"
                                         << "17:30"
                                         << "0"
                                         << "200"
                                         << "時" << day + " | s1 17:30-19:30 2h 120m | s2 19:30-22:10 2.67h 160m";
        // 0.57 x 150 and 0.15 x 1.5 x 60 are x.5 exactly; in binary floating point just below.
        row("half a unit, per hour") << Writer::Station << in << "-"
                                     << "1130315 22:34:00"
                                     << "18:00"
                                     << "1"
                                     << "150"
                                     << "時"
                                     << day + " | " + s1Full + " | " + s2Capped
                                            + " | flex 22:00-22:34 0.57h 34m 150時 86";
        // 9 minutes are 0.15 hours, and 0.15 x 60 x 1.5 = 13.5 must become 14. A product slightly
        // below the half would round to 13, so the amount has to stay in exact decimals until its
        // final rounding.
        row("half a unit, per minute") << Writer::Import << in << "-"
                                       << "1130315 22:09:00"
                                       << "18:00"
                                       << "1"
                                       << "1.5"
                                       << ""
                                       << day + " | " + s1Full + " | " + s2Capped
                                              + " | flex 22:00-22:09 0.15h 9m 1.5 14";
        // The rate is cleaned to 1.5 and the unit loses its blanks before either is used or
        // written back. The amount is 1.5 x 1.5 = 2.25, rounded to 2.
        row("rate read from its leading number")
            << Writer::Station << in << "-"
            << "1130315 23:30:00"
            << "18:00"
            << "1"
            << " 1.50元"
            << " 時 " << day + " | " + s1Full + " | " + s2Capped + " | flex 22:00-23:30 1.5h 90m 1.5時 2";
        // A rate without a leading number counts as 0 and does not suppress the row: the 90
        // minutes are still recorded, with an amount of 0.
        row("rate that is no number") << Writer::Import << in << "-"
                                      << "1130315 23:30:00"
                                      << "18:00"
                                      << "1"
                                      << "元150"
                                      << "時"
                                      << day + " | " + s1Full + " | " + s2Capped + " | flex 22:00-23:30 1.5h 90m 0時 0";
        row("no rate") << Writer::Station << in << "-"
                       << "1130315 23:30:00"
                       << "18:00"
                       << "1"
                       << ""
                       << "時" << day + " | " + s1Full + " | " + s2Capped + " | flex 22:00-23:30 1.5h 90m 0時 0";
        // The start is read as the number 5 and written back with two digits, 17:05. From there to
        // 19:00 is 115 minutes, which is 1.92 hours.
        row("one-digit start minute") << Writer::Clerk << in << "-"
                                      << "1130315 19:00:00"
                                      << "17:5"
                                      << "1"
                                      << "150"
                                      << "時" << day + " | s1 17:05-19:00 1.92h 115m";
        // Leaving before the start is a normal outcome, not an error: split() checks that the
        // status is ok before it compares the plan with "none".
        row("before the start") << Writer::Clerk << in << "-"
                                << "1130315 17:59:59"
                                << "18:00"
                                << "1"
                                << "150"
                                << "時"
                                << "none";
        row("inside the start's minute") << Writer::Station << in << "-"
                                         << "1130315 18:00:40"
                                         << "18:00"
                                         << "1"
                                         << "150"
                                         << "時"
                                         << "none";
        // A workday clock-out is measured by its time of day alone, so 00:30 lies before 18:00 and
        // gives nothing. The stay is not carried over midnight as it is on a holiday.
        row("after midnight") << Writer::Station << in << "-"
                              << "1130316 00:30:00"
                              << "18:00"
                              << "1"
                              << "150"
                              << "時"
                              << "none";
        // A workday has nothing else to count from, so a missing overtime start means no overtime.
        // On a holiday the clock-in can stand in, as the rows without start below show.
        row("no overtime start on a workday") << Writer::Import << in << "-"
                                              << "1130315 21:00:00"
                                              << ""
                                              << "1"
                                              << "150"
                                              << "時"
                                              << "none";
        row("no clock-in") << Writer::Import << ""
                           << "-"
                           << "1130315 21:00:00"
                           << "18:00"
                           << "1"
                           << "150"
                           << "時"
                           << "none";
        // The latest clock-in was the day before: the clerk and the station date
        // the overtime by it, the import by the clock-out.
        row("earlier clock-in, clerk") << Writer::Clerk << "1130314 08:00:00"
                                       << "-"
                                       << "1130315 19:00:00"
                                       << "18:00"
                                       << "1"
                                       << "150"
                                       << "時"
                                       << "1130314 pay 1130405 | s1 18:00-19:00 1h 60m";
        // The clock-in and clock-out are the same as in the clerk's row above, and so are the slot
        // and the pay date; only the overtime date moves from 1130314 to 1130315.
        row("earlier clock-in, import") << Writer::Import << "1130314 08:00:00"
                                        << "-"
                                        << "1130315 19:00:00"
                                        << "18:00"
                                        << "1"
                                        << "150"
                                        << "時" << day + " | s1 18:00-19:00 1h 60m";

        // Holidays: the whole stay, from the clock-in.
        const QString sat = QStringLiteral("1130316 08:00:20");
        // Seconds are cut from both ends before subtracting: 08:00 to 17:30 is 570 minutes,
        // although the real stay is ten seconds shorter. The 18:00 start plays no part in the
        // length, and the stay goes into slot 3.
        row("Saturday holiday") << Writer::Station << sat << "六"
                                << "1130316 17:30:10"
                                << "18:00"
                                << "1"
                                << "150"
                                << "時"
                                << "1130316 pay 1130405 | s3 假日加班1 08:00-17:30 9.5h 570m";
        // The weekday text alone picks the slot and category. The date is the same as in the
        // Saturday row, yet 日 gives slot 4 and 假日加班2.
        row("Sunday holiday") << Writer::Station << sat << "日"
                              << "1130316 17:30:10"
                              << "18:00"
                              << "1"
                              << "150"
                              << "時"
                              << "1130316 pay 1130405 | s4 假日加班2 08:00-17:30 9.5h 570m";
        // 330 minutes would fill both slots and open a flexible row on a workday. Here they stay
        // in one slot, even with the flexible setting on.
        row("holiday past four hours makes no flexible row")
            << Writer::Clerk << sat << "六"
            << "1130316 13:30:00"
            << "08:00"
            << "1"
            << "150"
            << "時"
            << "1130316 pay 1130405 | s3 假日加班1 08:00-13:30 5.5h 330m";
        // The end hour keeps counting past 24 when the clock-out is on the next day: 02:30 becomes
        // 26:30, and 26:30 - 20:00 = 390 minutes. Written as 02:30, the end would lie before the
        // start.
        row("holiday across midnight, clerk") << Writer::Clerk << "1130816 20:00:00"
                                              << "六"
                                              << "1130817 02:30:00"
                                              << "18:00"
                                              << "1"
                                              << "150"
                                              << "時"
                                              << "1130816 pay 1130905 | s3 假日加班1 20:00-26:30 6.5h 390m";
        row("holiday across midnight, import") << Writer::Import << "1130816 20:00:00"
                                               << "日"
                                               << "1130817 02:30:00"
                                               << "18:00"
                                               << "1"
                                               << "150"
                                               << "時"
                                               << "1130817 pay 1130905 | s4 假日加班2 20:00-26:30 6.5h 390m";
        // Overtime date and pay date come from different ends of the stay. The clerk's date is the
        // clock-in's 31 May, but the pay date is reckoned from 1 June and falls in July; from the
        // clock-in it would be 1130605. The row also shows that 五 is filed like 六, under slot 3.
        row("holiday pay date follows the clock-out") << Writer::Clerk << "1130531 22:00:00"
                                                      << "五"
                                                      << "1130601 06:00:00"
                                                      << "18:00"
                                                      << "1"
                                                      << "150"
                                                      << "時"
                                                      << "1130531 pay 1130705 | s3 假日加班1 22:00-30:00 8h 480m";
        row("holiday without start, clerk") << Writer::Clerk << sat << "六"
                                            << "1130316 10:00:00"
                                            << ""
                                            << "1"
                                            << "150"
                                            << "時"
                                            << "1130316 pay 1130405 | s3 假日加班1 08:00-10:00 2h 120m";
        row("holiday without start, import") << Writer::Import << sat << "六"
                                             << "1130316 10:00:00"
                                             << ""
                                             << "1"
                                             << "150"
                                             << "時"
                                             << "1130316 pay 1130405 | s3 假日加班1 08:00-10:00 2h 120m";
        // The station needs a configured overtime start even on a holiday, although the start is
        // not used for the length. The clerk and the import record the same stay without one.
        row("holiday without start, station") << Writer::Station << sat << "六"
                                              << "1130316 10:00:00"
                                              << ""
                                              << "1"
                                              << "150"
                                              << "時"
                                              << "none";
        // Both times fall in 08:00 once the seconds are gone, so the stay is 0 minutes and no slot
        // is made, even though 40 seconds passed.
        row("holiday inside one minute") << Writer::Clerk << "1130316 08:00:10"
                                         << "六"
                                         << "1130316 08:00:50"
                                         << "18:00"
                                         << "1"
                                         << "150"
                                         << "時"
                                         << "none";
    }

    // Turns the texts of a row into the typed input through the same readers that the tests above
    // pin down, then compares the whole plan in one line.
    void split()
    {
        QFETCH(Writer, writer);
        QFETCH(QString, clockIn);
        QFETCH(QString, holiday);
        QFETCH(QString, clockOut);
        QFETCH(QString, start);
        QFETCH(QString, flex);
        QFETCH(QString, rate);
        QFETCH(QString, unit);
        QFETCH(QString, expected);

        OvertimeInput input;
        input.clockIn = momentOf(clockIn);
        // The weekday is set only for a holiday; left untouched, the input describes a workday.
        if (holiday != QLatin1String("-"))
            input.holidayWeekday = holiday;
        // The clock-out is not optional in the input, so the result is dereferenced at once. Each
        // row must give a text that momentOf can read, because dereferencing an empty optional is
        // undefined behaviour. The clock-in above may stay empty.
        input.clockOut = *momentOf(clockOut);
        input.overtimeStart = StartFromText(start);
        input.rate2 = ExactDecimal::leadingNumberOf(rate);
        input.unit2 = RateUnit::fromText(unit);
        input.pay = kPay;
        OvertimePlan plan;
        const RuleStatus status = OvertimeSplit(input, optionsOf(writer, flex), &plan);
        // The status comes first, since QVERIFY2 leaves the test on failure and reports the rule's
        // own message, where the comparison below would only show a plan that does not match.
        QVERIFY2(status.ok(), qPrintable(status.message));
        QCOMPARE(describe(plan), expected);
    }

    // Each row breaks one thing and keeps the rest valid. The rate is blank, and so 0, where the
    // time or pay day is at fault; the rate rows clock out at 23:00, 300 minutes after the start,
    // so that 60 minutes are left for a flexible amount.
    void splitRefusesWhatCannotBeStored_data()
    {
        QTest::addColumn<QString>("clockOut");
        QTest::addColumn<QString>("payDay");
        QTest::addColumn<QString>("rate");
        const QString digits30 = QString(30, QLatin1Char('9'));
        QTest::newRow("clock-out time out of range") << "1130315 25:00:00"
                                                     << "05"
                                                     << "";
        QTest::newRow("clock-out time without seconds") << "1130315 21:00"
                                                        << "05"
                                                        << "";
        // The pay method is fixed at "1" in the test, so a blank pay day gives no pay date. In
        // payDate() that is just an empty text; for a split with overtime to record it is a
        // refusal.
        QTest::newRow("no pay day") << "1130315 21:00:00"
                                    << ""
                                    << "";
        // A flexible row's amount from a rate it cannot be computed from.
        QTest::newRow("rate of 31 digits") << "1130315 23:00:00"
                                           << "05"
                                           << "0." + QString(30, QLatin1Char('0')) + "1";
        // Thirty nines are still within the digit limit, so the rate itself can be read. The
        // refusal has to come later, from the amount computed with it.
        QTest::newRow("amount beyond a number") << "1130315 23:00:00"
                                                << "05" << digits30;
    }

    // Covers the error side of OvertimeSplit, as opposed to the rows of split() that end in
    // "none": there the plan is empty with an ok status, here it is empty with InvalidValue.
    void splitRefusesWhatCannotBeStored()
    {
        QFETCH(QString, clockOut);
        QFETCH(QString, payDay);
        QFETCH(QString, rate);
        OvertimeInput input;
        input.clockIn = ClockMoment{QStringLiteral("1130315"), QStringLiteral("08:00:00")};
        input.clockOut = *momentOf(clockOut);
        input.overtimeStart = HourMinute{18, 0};
        input.rate2 = ExactDecimal::leadingNumberOf(rate);
        input.pay = PaySettings::fromTexts(QStringLiteral("1"), payDay);
        OvertimePlan plan;
        const RuleStatus status = OvertimeSplit(input, OvertimeOptions::forClerk(true, "陳主任"), &plan);
        QCOMPARE(status.kind, RuleStatus::InvalidValue);
        // The regular slots could be worked out even when the flexible amount cannot, so this
        // makes sure that a refused split hands back no part of a plan that a caller might store.
        QVERIFY(plan.isEmpty());
    }

    // A number is the seven-digit day followed by a three-digit counter. The next one is the
    // highest counter of that day plus one, so gaps are not filled: 002 and 007 give 008.
    void nextCounter_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("expected"); // "" = refused

        QTest::newRow("none") << QStringList{} << "1130315001";
        QTest::newRow("after 007") << QStringList{"1130315002", "1130315007"} << "1130315008";
        // The counter is raised as a number and padded again to three digits, so 009 is followed
        // by 010.
        QTest::newRow("after 009") << QStringList{"1130315009"} << "1130315010";
        QTest::newRow("other days ignored") << QStringList{"1130314055", "1130316020", "1130315003"} << "1130315004";
        // A clerk's number sorts above the digits in text order but does not count.
        QTest::newRow("letters ignored") << QStringList{"1130315ABC", "1130315A01"} << "1130315001";
        QTest::newRow("letters above digits") << QStringList{"1130315005", "1130315ABC"} << "1130315006";
        // "11303150999" begins with the right day but has four digits after it. Reading it as a
        // counter would give 999 and block the day, so the length has to match exactly.
        QTest::newRow("longer number ignored") << QStringList{"11303150999", "1130315004"} << "1130315005";
        // Trailing blanks are removed before the length is checked; otherwise this number would be
        // skipped and 001 handed out again.
        QTest::newRow("padded with blanks") << QStringList{"1130315012  "} << "1130315013";
        QTest::newRow("998 gives 999") << QStringList{"1130315998"} << "1130315999";
        // 999 is the last counter of a day. There is no step to four digits and no return to a
        // free lower number, although 002 is unused here.
        QTest::newRow("999 refused") << QStringList{"1130315001", "1130315999"} << "";
    }

    void nextCounter()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, expected);
        QString number;
        // The empty expected text doubles as the expected return value: the call must return false
        // exactly when the row expects a refusal.
        QCOMPARE(nextSerialAfter(QStringLiteral("1130315"), existing, &number), !expected.isEmpty());
        // After a refusal the content of the output is left unchecked, so callers have to go by
        // the return value.
        if (!expected.isEmpty())
            QCOMPARE(number, expected);
    }
};

// Builds a main() without an application object, which is enough because these rules need no event
// loop. The moc output is included after it because the Q_OBJECT class is defined in this source
// file, and the generated code needs the full definition first.
QTEST_APPLESS_MAIN(TestClockRules)
#include "test_clockrules.moc"
