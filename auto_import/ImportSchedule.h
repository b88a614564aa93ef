#pragma once
// The import's settings (系統設定.設定3 to 設定6), when a run is due, and the
// texts of its list and daily log.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

#include "SafeFile.h"
#include "TimeClockLine.h"

struct ImportSettings {
    QString folder;                                        // 設定3: the import folder as stored
    RecordKindFilter filter = RecordKindFilter::EveryLine; // 設定4
    QString dailyTime;                                     // 設定5: HHNN of the daily run
    bool hourly = false; // 設定6 is "1": runs at minute 00 of every hour, whatever the daily time

    // From the four columns as read (blanks trimmed).
    static ImportSettings fromColumns(const QString &folder, const QString &filter, const QString &dailyTime,
                                      const QString &hourly);
};

// The import folder with one "/" at its end: a stored "\" or "/" at the end
// (or none) becomes "/"; "" stays "".
QString importFolderPath(const QString &setting);

// Whether `now` lies in a minute the schedule runs in: minute 00 of every
// hour when hourly, else the minute whose HHNN equals the daily time.
bool isImportMinute(const ImportSettings &settings, const QTime &now);

// The minute a run belongs to, so one minute starts one run only.
QDateTime scheduleMinute(const QDateTime &now);

// The window caption once the schedule starts: "Zandrel  （每日整點）",
// "Zandrel  （每日 08:30）", or `current` when neither applies.
QString scheduleCaption(const ImportSettings &settings, const QString &current);

// The local time as "yyyyMMddHHmmsszzz" (mode 0) or "yyyy-MM-dd HH.mm.ss.zzz"
// (mode 1); "" for any other mode. Without `at`, the injectable clock's now.
QString FormatLocalTimestamp(int mode, const QDateTime &at);
QString FormatLocalTimestamp(int mode);

// The input files of a folder by the bytes of their names, which need not be
// UTF-8 (TextFile::readableFileName shows them): "*.txt" regular files of
// the folder itself (a link to one among them, for the run to name), not
// hidden, sorted by name as shown.
QList<QByteArray> listImportFiles(const SafeFile::Folder &folder);
QList<QByteArray> listImportFiles(const QString &folderPath);

// Subfolders and files of the import folder.
inline constexpr QLatin1String OkFolderName("ok");
inline constexpr QLatin1String ErrorFolderName("error");
inline constexpr QLatin1String LogFolderName("log");
// "log/yyyyMMdd.txt" of the day a run started.
QString importLogFileName(const QDate &runDate);

// "[timestamp] 20240315.txt-匯入完畢"
QString finishedEntry(const QString &timestamp, const QString &fileName);
// "[timestamp] 匯入發生錯誤 (description)"
QString errorEntry(const QString &timestamp, const QString &description);
