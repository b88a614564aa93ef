/*
 * Trims blanks and builds LIKE patterns; likeContainsPattern escapes before adding its own
 * wildcards, which therefore stay active.
 */
#include "TextHelpers.h"

QString trimBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

QString likeEscape(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() + 2);
    for (const QChar c : text) {
        // "5%" becomes "5\%". The backslash is escaped too, or a typed one would act on the
        // character after it.
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('['))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped;
}

QString likeContainsPattern(const QString &text)
{
    return QLatin1Char('%') + likeEscape(text) + QLatin1Char('%');
}
