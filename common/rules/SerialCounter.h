#pragma once
// The counting rule of the daily record numbers, without a database.
#include <QString>
#include <QStringList>

#include <optional>

// The counter of `value` (blanks trimmed) when it counts as a number of
// `date`: exactly the date and three digits. None for anything else a clerk
// may have typed.
std::optional<int> serialCounter(const QString &date, const QString &value);

// The number that follows counter `highest` of `date`; false when the date
// already holds 999.
bool serialAfter(const QString &date, int highest, QString *number);

// The counter that follows `existing` numbers of `date`: only numbers of exactly
// the date and three digits count; "001" when there is none. False when the
// date already holds 999.
bool nextSerialAfter(const QString &date, const QStringList &existing, QString *number);
