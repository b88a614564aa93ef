#pragma once
// The one clock every program reads, so tests can fix today, midnight and
// the import schedule.
#include <QDate>
#include <QDateTime>
#include <QTime>

namespace Clock {
QDateTime now();
QDate today();
QTime time();
// Tests: freeze the clock at `at` (it does not advance by itself), move a
// frozen clock on by `msecs` (a running one is frozen at now + msecs first),
// or return to the system clock.
void setFixed(const QDateTime &at);
void advance(qint64 msecs);
void reset();
// Whether the clock is frozen (setFixed).
bool isFixed();
} // namespace Clock
