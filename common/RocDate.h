#pragma once
// Republic-of-China dates: 7-character yyyMMdd text, year = Gregorian - 1911.
#include <QDate>
#include <QString>

// The Gregorian date of a 7-digit RocDate; invalid when it is not one.
QDate rocToDate(const QString &roc);
// A date as a 7-digit RocDate ("" outside ROC years 1 to 999).
QString dateToRoc(const QDate &date);
