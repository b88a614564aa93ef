#pragma once
// The counting rule of the daily record numbers, without a database.
#include <QString>
#include <QStringList>

// The counter that follows `existing` numbers of `date`: only numbers of exactly
// the date and three digits count; "001" when there is none. False when the
// date already holds 999.
bool nextSerialAfter(const QString &date, const QStringList &existing, QString *number);
