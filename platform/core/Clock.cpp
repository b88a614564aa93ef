#include "Clock.h"

namespace {
QDateTime g_fixed;
}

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
void Clock::setFixed(const QDateTime &at)
{
    g_fixed = at;
}
void Clock::advance(qint64 msecs)
{
    g_fixed = now().addMSecs(msecs);
}
void Clock::reset()
{
    g_fixed = QDateTime();
}
bool Clock::isFixed()
{
    return g_fixed.isValid();
}
