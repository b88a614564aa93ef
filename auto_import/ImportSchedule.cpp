#include "ImportSchedule.h"

#include <QFile>
#include <QPair>

#include <algorithm>

#include <sys/stat.h>

#include "Clock.h"
#include "TextFile.h"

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

QList<QByteArray> listImportFiles(const SafeFile::Folder &folder)
{
    // Read by bytes: Qt's own listing passes over a name that is not UTF-8.
    QList<QPair<QString, QByteArray>> files;
    for (const QByteArray &name : folder.entries()) {
        struct stat info;
        // Windows matched "*.txt" whatever the letter case; so does the listing.
        if (name.startsWith('.') || name.size() <= 4 || name.right(4).toLower() != ".txt"
            || ::fstatat(folder.handle(), name.constData(), &info, 0) != 0 || !S_ISREG(info.st_mode))
            continue;
        files.append({TextFile::readableFileName(name), name});
    }
    std::sort(files.begin(), files.end(), [](const auto &a, const auto &b) {
        const int byName = a.first.compare(b.first, Qt::CaseInsensitive);
        return byName != 0 ? byName < 0 : a.second < b.second;
    });
    QList<QByteArray> names;
    for (const auto &[shown, name] : files)
        names.append(name);
    return names;
}

QList<QByteArray> listImportFiles(const QString &folderPath)
{
    SafeFile::Folder folder;
    if (!SafeFile::Folder::open(folderPath, &folder))
        return {};
    return listImportFiles(folder);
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
