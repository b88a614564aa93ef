#pragma once
// One import run: every time-clock log file waiting in the import folder,
// each checked whole, then imported line by line into clock-in, lateness,
// clock-out and overtime rows, the lines committed in batches (a commit a
// line would cost far more than the lines themselves). A finished file is
// copied to ok/, deleted, then logged once in the day's log file. The run
// holds the folder's claim throughout, so no other importer imports beside
// it. It opens the folder and its sub-folders once and does everything in
// them through what it opened, so nothing it does lands outside them.
#include <QDate>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>

#include "AttendanceRules.h"
#include "SafeFile.h"
#include "ImportedPunch.h"
#include "Settings.h"
#include "ImportFolderClaim.h"
#include "TimeClockLine.h"

// What a run needs of the program's settings and globals.
struct ImportContext {
    QString connectionString;
    QString folder;                                        // ends in "/" (importFolderPath)
    RecordKindFilter filter = RecordKindFilter::EveryLine; // 設定4
    AttendanceSettings settings;                           // pay settings and FlexOvertime
    AuditIdentity identity;
};

class ImportRun
{
public:
    enum class Result {
        Finished,   // every file done, or left with its problem listed
        Failed,     // an error ended the run; it is listed
        Stopped,    // the caller asked to stop; every line so far committed
        FolderBusy, // another importer holds the folder; listed, nothing read
    };
    enum class EntryKind { Finished, Unimported, Error };

    explicit ImportRun(const ImportContext &context);

    // Receives the entries of the window's list (finished files are also in
    // the day's log file).
    std::function<void(EntryKind, const QString &)> onEntry;
    // Runs at the start, after every line and after every file, where the
    // window lets its events run; false ends the run there, once the lines
    // so far are committed.
    std::function<bool()> betweenLines;
    // Runs between a finished file's copy into ok/ and the removal of its
    // name (tests change the file there).
    std::function<void(const QByteArray &fileName)> beforeRemoval;

    // A batch is committed once it holds this many lines or is this old,
    // whichever comes first (the age also bounds how long another program
    // waits for the write lock), and at the end of its file. A batch in
    // which a line fails is rolled back and its lines are imported again one
    // transaction each, so that the failing line fails on its own.
    int batchLines = 500;
    std::chrono::milliseconds batchTime{200};

    Result run();

private:
    Result runClaimed();
    // The sub-folders, made where missing and never through a link, and the
    // day's log, which must take a line before any file is imported. What
    // the run makes takes the folder's group and its group and other
    // permissions, so that another account can run the import after this one.
    bool prepareFolder();
    // One file, by the bytes of its name: read and checked, resumed where an
    // earlier run stopped, imported in batches, then moved to ok/ and logged.
    enum class FileResult { Done, Left, Failed, Stopped };
    FileResult importFile(Database &db, const QByteArray &fileName);
    // Logs a finished file once: its log mark goes into its progress file
    // before the line goes into the log, and the progress file goes after,
    // so that a run ended in between finds out from the log whether the
    // line went in. `progress` is what the progress file held.
    bool logFinish(const QByteArray &fileName, const QByteArray &progress);
    // The progress file of `fileName` in log/, named within the folder's limit.
    QByteArray progressName(const QByteArray &fileName) const;
    void logOrphanedFinishes();
    bool writeLog(const QString &entry);
    bool appendLog(const QByteArray &bytes);
    void entry(EntryKind kind, const QString &text);
    void fail(const QString &description);
    bool keepGoing();

    ImportContext m_context;
    SafeFile::Folder m_folder;
    SafeFile::Folder m_ok;
    SafeFile::Folder m_log;
    QDate m_logDate;
    QByteArray m_logName;      // in log/
    qsizetype m_nameMax = 255; // bytes of a name in log/
    SafeFile::SharedModes m_modes;
    bool m_failed = false;
    std::unique_ptr<ImportFolderClaim> m_claim; // while the run holds it
};

// One line of a checked file in the caller's open transaction, as the punch
// WriteImportedPunch stores (ImportedPunch.h).
RuleStatus ImportTimeClockLine(Database &db, const TimeClockLine &line, const ImportContext &context,
                               ImportedLine *imported);
