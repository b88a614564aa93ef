#include "ImportSchedule.h"

#include <QDir>

#include "Clock.h"

ImportSettings ImportSettings::fromColumns(const QString &folder, const QString &filter, const QString &dailyTime,
                                           const QString &hourly)
{
    return {.folder = folder,
            .filter = recordKindFilterOf(filter),
            .dailyTime = dailyTime,
            .hourly = hourly == QLatin1String("1")};
}

QString importFolderPath(const QString &setting)
{
    QString path = setting;
    if (path.isEmpty())
        return path;
    while (path.size() > 1 && (path.endsWith(QLatin1Char('\\')) || path.endsWith(QLatin1Char('/'))))
        path.chop(1);
    if (path == QLatin1String("/") || path == QLatin1String("\\"))
        return QStringLiteral("/");
    return path + QLatin1Char('/');
}

bool isImportMinute(const ImportSettings &settings, const QTime &now)
{
    if (settings.hourly)
        return now.toString(QStringLiteral("mm")) == QLatin1String("00");
    return now.toString(QStringLiteral("HHmm")) == settings.dailyTime;
}

QDateTime scheduleMinute(const QDateTime &now)
{
    return QDateTime(now.date(), QTime(now.time().hour(), now.time().minute()));
}

QString scheduleCaption(const ImportSettings &settings, const QString &current)
{
    if (settings.hourly)
        return QStringLiteral("Zandrel  （每日整點）");
    if (!settings.dailyTime.isEmpty())
        return QStringLiteral("Zandrel  （每日 ") + settings.dailyTime.left(2) + QLatin1Char(':')
               + settings.dailyTime.mid(2) + QStringLiteral("）");
    return current;
}

QString FormatLocalTimestamp(int mode, const QDateTime &at)
{
    switch (mode) {
    case 0:
        return at.toString(QStringLiteral("yyyyMMddHHmmsszzz"));
    case 1:
        return at.toString(QStringLiteral("yyyy-MM-dd HH.mm.ss.zzz"));
    default:
        return QString();
    }
}

QString FormatLocalTimestamp(int mode)
{
    return FormatLocalTimestamp(mode, Clock::now());
}

QStringList listImportFiles(const QString &folderPath)
{
    // Windows matched "*.txt" whatever the letter case; so does the listing.
    return QDir(folderPath).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

QString importLogFileName(const QDate &runDate)
{
    return LogFolderName + QLatin1Char('/') + runDate.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".txt");
}

QString finishedEntry(const QString &timestamp, const QString &fileName)
{
    return QLatin1Char('[') + timestamp + QStringLiteral("] ") + fileName + QStringLiteral("-匯入完畢");
}

QString errorEntry(const QString &timestamp, const QString &description)
{
    return QLatin1Char('[') + timestamp + QStringLiteral("] 匯入發生錯誤 (") + description + QLatin1Char(')');
}
