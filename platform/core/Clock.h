#pragma once
// The one clock every program reads, so tests can fix today, midnight, the
// import schedule and how long the import watched a claim.
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <chrono>

namespace Clock {
QDateTime now();
QDate today();
QTime time();
// For how long something lasted: the system's monotonic clock, which no
// setting of the date moves; advance() moves it as well.
std::chrono::steady_clock::time_point steadyNow();
// Tests: freeze the clock at `at` (it does not advance by itself), move a
// frozen clock on by `msecs` (a running one is frozen at now + msecs first;
// steadyNow moves with it), or return to the system clock.
void setFixed(const QDateTime &at);
void advance(qint64 msecs);
void reset();
// Whether the clock is frozen (setFixed).
bool isFixed();
} // namespace Clock
