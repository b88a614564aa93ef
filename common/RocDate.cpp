/*
 * Converts between Gregorian dates and fixed-width ROC text, answering bad input with an invalid
 * date or an empty string.
 */
#include "RocDate.h"

QDate rocToDate(const QString &roc)
{
    if (roc.size() != 7)
        return QDate();
    for (const QChar c : roc)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return QDate();
    const int year = roc.left(3).toInt();
    if (year < 1)
        return QDate();
    // QDate rejects impossible days itself: "1130229" gives 2024-02-29, while "1120229" gives an
    // invalid date.
    return QDate(year + 1911, roc.mid(3, 2).toInt(), roc.mid(5, 2).toInt());
}

QString dateToRoc(const QDate &date)
{
    if (!date.isValid())
        return QString();
    const int year = date.year() - 1911;
    if (year < 1 || year > 999)
        return QString();
    return QStringLiteral("%1%2%3")
        .arg(year, 3, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}
