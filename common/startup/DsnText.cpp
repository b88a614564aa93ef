/*
 * Finds values in the configuration text by plain substring search, with no parsing of lines, so
 * both readers get their values through FindDsnKey.
 */
#include "DsnText.h"

#include "TextFile.h"

std::optional<QString> ReadDsnText(const QString &folder, qint64 maxBytes)
{
    QString text;
    if (!TextFile::read(folder + DsnFileName, &text, maxBytes))
        return std::nullopt;
    return text;
}

bool DsnTextDisabled(const QString &text)
{
    return text.startsWith(QLatin1Char('\''));
}

qsizetype FindDsnKey(const QString &text, QLatin1String key, DsnLetterCase letterCase, qsizetype from)
{
    return text.indexOf(key, from, letterCase == DsnLetterCase::AnyCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

std::optional<QString> DsnSiteCode(const QString &text, DsnLetterCase letterCase)
{
    const qsizetype at = FindDsnKey(text, QLatin1String("Site="), letterCase);
    if (at < 0)
        return std::nullopt;
    // Skips the five characters of "Site=": "Site=A" gives "A"; past the end mid() gives "".
    return text.mid(at + 5, 1);
}

DsnDataFolder DsnDataFolderOf(const QString &text, DsnLetterCase letterCase)
{
    DsnDataFolder result;
    const qsizetype at = FindDsnKey(text, QLatin1String("DBQ="), letterCase);
    if (at < 0)
        return result;
    // The end is searched only behind "DBQ=": "DBQ=D:/x/Feldrin.mdb" has start 4, end 9 and folder
    // "D:/x/".
    const qsizetype start = at + 4;
    const qsizetype end = FindDsnKey(text, DsnDatabaseFileName, letterCase, start);
    if (end < 0)
        result.unended = true;
    else
        result.folder = text.mid(start, end - start);
    return result;
}
