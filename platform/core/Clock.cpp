/*
 * Serves date and time from one fixed moment while that is valid, else from the system;
 * steadyNow() ignores it and adds a separate offset.
 */
#include "Clock.h"

namespace {
QDateTime g_fixed;
std::chrono::milliseconds g_advanced{0};
} // namespace

QDateTime Clock::now()
{
    return g_fixed.isValid() ? g_fixed : QDateTime::currentDateTime();
}
QDate Clock::today()
{
    return now().date();
}
QTime Clock::time()
{
    return now().time();
}
std::chrono::steady_clock::time_point Clock::steadyNow()
{
    return std::chrono::steady_clock::now() + g_advanced;
}
void Clock::setFixed(const QDateTime &at)
{
    g_fixed = at;
}
void Clock::advance(qint64 msecs)
{
    g_fixed = now().addMSecs(msecs);
    g_advanced += std::chrono::milliseconds(msecs);
}
void Clock::reset()
{
    // g_advanced stays as it is, so steadyNow() does not jump back.
    g_fixed = QDateTime();
}
bool Clock::isFixed()
{
    return g_fixed.isValid();
}
