#include "SerialCounter.h"

#include "TextHelpers.h"

std::optional<int> serialCounter(const QString &date, const QString &value)
{
    const QString number = value.trimmed();
    // A clerk may have typed a number with letters in it; only the
    // date followed by three digits takes part in the count.
    if (number.size() != date.size() + 3 || !number.startsWith(date))
        return std::nullopt;
    const QString tail = number.right(3);
    if (!allDigits(tail))
        return std::nullopt;
    return tail.toInt();
}

bool serialAfter(const QString &date, int highest, QString *number)
{
    if (highest >= 999)
        return false;
    *number = date + QStringLiteral("%1").arg(highest + 1, 3, 10, QLatin1Char('0'));
    return true;
}

bool nextSerialAfter(const QString &date, const QStringList &existing, QString *number)
{
    int highest = 0;
    for (const QString &value : existing)
        highest = qMax(highest, serialCounter(date, value).value_or(0));
    return serialAfter(date, highest, number);
}
