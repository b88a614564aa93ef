/*
 * Converts between yyyMMdd text and QDate by shifting the year by 1911, and checks dates as they
 * are typed. Length and digits are tested before a number is taken from the text. The helpers for
 * today, sixty days ago and the month's end take the day from Clock and go through dateToRoc, so
 * they share its range.
 */
#include "RocDate.h"

#include <cmath>

#include "Clock.h"
#include "TextHelpers.h"

namespace {
// Year, month and day as the date check reads them; the year already has
// 1911 added. QDate applies the proleptic Gregorian leap rule.
bool validParts(QStringView year, QStringView month, QStringView day)
{
    // toInt would accept a sign or blanks, so "+1" could pass as a month without this test.
    if (!allDigits(year) || !allDigits(month) || !allDigits(day))
        return false;
    return QDate::isValid(year.toInt() + 1911, month.toInt(), day.toInt());
}
} // namespace

QDate rocToDate(const QString &roc)
{
    if (roc.size() != 7)
        return QDate();
    if (!allDigits(roc))
        return QDate();
    const int year = roc.left(3).toInt();
    if (year < 1)
        return QDate();
    return QDate(year + 1911, roc.mid(3, 2).toInt(), roc.mid(5, 2).toInt());
}

QString dateToRoc(const QDate &date)
{
    if (!date.isValid())
        return QString();
    const int year = date.year() - 1911;
    // The year field is three characters wide, so year 1000 would make the text eight long; 2024
    // gives 113.
    if (year < 1 || year > 999)
        return QString();
    return QStringLiteral("%1%2%3")
        .arg(year, 3, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QString TodayROC()
{
    return dateToRoc(Clock::today());
}

QString SixtyDaysAgoROC()
{
    return dateToRoc(Clock::today().addDays(-60));
}

QString LastDayOfThisMonthROC()
{
    const QDate today = Clock::today();
    return dateToRoc(QDate(today.year(), today.month(), today.daysInMonth()));
}

QString LastDayOfMonthROC(const QString &roc, bool *ok)
{
    const QString &text = roc;
    const bool valid =
        text.size() == 7
        && validParts(QStringView(text).left(3), QStringView(text).mid(3, 2), QStringView(text).mid(5, 2));
    if (ok)
        *ok = valid;
    if (!valid)
        return QString();
    // Day 1 is enough to count the month's days: "1130215" is February 2024, a leap year, and
    // gives "1130229".
    const QDate date(text.left(3).toInt() + 1911, text.mid(3, 2).toInt(), 1);
    return text.left(5) + QStringLiteral("%1").arg(date.daysInMonth(), 2, 10, QLatin1Char('0'));
}

int CheckDateROC(const QString &text)
{
    const QStringView t(text);
    switch (t.size()) {
    case 0:
        return 0;
    case 5:
        // A month entry has no day, so the first stands in and year and month alone decide.
        return validParts(t.left(3), t.mid(3, 2), u"01") ? 0 : 9;
    case 6:
        // Six characters carry a two-digit year: "990101" is checked as 2010-01-01.
        return validParts(t.left(2), t.mid(2, 2), t.mid(4, 2)) ? 0 : 9;
    case 7:
        return validParts(t.left(3), t.mid(3, 2), t.mid(5, 2)) ? 0 : 9;
    default:
        return 9;
    }
}

QString PadDateText(const QString &text, int width)
{
    if (width <= 0)
        width = 7;
    if (text.size() == width - 1 && allDigits(text))
        return QLatin1Char('0') + text;
    return text;
}

QString WeekdayNameROC(const QString &roc)
{
    if (roc.size() != 7)
        return QString();
    const QStringView t(roc);
    if (!validParts(t.left(3), t.mid(3, 2), t.mid(5, 2)))
        return QString();
    const QDate date(t.left(3).toInt() + 1911, t.mid(3, 2).toInt(), t.mid(5, 2).toInt());
    static const QString names = QStringLiteral("日一二三四五六");
    return names.at(date.dayOfWeek() % 7); // Qt counts Monday 1 .. Sunday 7
}

QString ChineseNumeral(double number)
{
    // NaN fails both comparisons, and the negation turns that into a refusal before the cast to
    // int.
    if (!(number >= 0 && number <= 99) || std::floor(number) != number)
        return QString();
    static const QString units = QStringLiteral(" 一二三四五六七八九");
    static const QStringList tens =
        QStringLiteral(",十,二十,三十,四十,五十,六十,七十,八十,九十").split(QLatin1Char(','));
    const int n = int(number);
    // 35 takes 三十 and then 五; 10 stops at 十, and 0 picks the empty first entry.
    QString result = tens.at(n / 10);
    if (n % 10)
        result += units.at(n % 10);
    return result;
}
