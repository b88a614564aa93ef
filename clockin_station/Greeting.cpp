#include "Greeting.h"

QString BirthdayGreeting(const QString &birthDate, const QString &clockInDate, const QString &greeting)
{
    const QString birth = birthDate.trimmed();
    if (birth.isEmpty())
        return QString();
    // MMDD of yyyMMdd: someone born on 29 February is greeted in leap years only.
    return birth.mid(3, 4) == clockInDate.trimmed().mid(3, 4) ? greeting.trimmed() : QString();
}
