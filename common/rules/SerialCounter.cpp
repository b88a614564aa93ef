#include "SerialCounter.h"

#include "TextHelpers.h"

bool nextSerialAfter(const QString &date, const QStringList &existing, QString *number)
{
    int highest = 0;
    for (const QString &raw : existing) {
        const QString value = raw.trimmed();
        // A clerk may have typed a number with letters in it; only the
        // date followed by three digits takes part in the count.
        if (value.size() != date.size() + 3 || !value.startsWith(date))
            continue;
        const QString tail = value.right(3);
        if (!allDigits(tail))
            continue;
        highest = qMax(highest, tail.toInt());
    }
    if (highest >= 999)
        return false;
    *number = date + QStringLiteral("%1").arg(highest + 1, 3, 10, QLatin1Char('0'));
    return true;
}
