/*
 * Carries out one import run over a folder: claims it, opens its subfolders and the database, logs
 * files that an earlier run finished without logging, then takes the input files one by one
 * through FileImport. The claim and the folder handles are members that run() sets up and clears
 * again, so the helpers work only within it. A failure ends the run, while a file that is passed
 * over lets the next ones go on. Between files, and wherever FileImport asks, keepGoing()
 * refreshes the claim and lets the caller stop the run.
 */
#include "ImportRun.h"

#include <QFile>

#include <climits>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

#include "Clock.h"
#include "Database.h"
#include "FileImport.h"
#include "ImportProgress.h"
#include "ImportSchedule.h"
#include "TextFile.h"

namespace {

const QByteArray ProgressSuffix(".progress");

// The name in log/ of the day's log of `date`.
QByteArray logName(const QDate &date)
{
    return QFile::encodeName(importLogFileName(date).mid(LogFolderName.size() + 1));
}

// Whether a log file holds `line` whole.
bool logHolds(const SafeFile::Folder &log, const QByteArray &logName, const QString &line)
{
    QByteArray bytes;
    if (!log.readRegular(logName, &bytes))
        return false;
    // Compared as bytes in the log's own encoding and with the line end, so a line cut short does
    // not count. The line must open the file or follow a line feed, or the tail of a longer line
    // would match.
    const QByteArray wanted = TextFile::encodeAnsi(line) + "\r\n";
    return bytes.startsWith(wanted) || bytes.contains("\n" + wanted);
}

} // namespace

// Only translates the line's status into a kind of punch and copies the rest; the writing is left
// to WriteImportedPunch, whose status goes back unchanged.
RuleStatus ImportTimeClockLine(Database &db, const TimeClockLine &line, const ImportContext &context,
                               ImportedLine *imported)
{
    ImportedPunch punch;
    switch (line.status) {
    case LineStatus::CheckIn:
    case LineStatus::Unknown: // never imported: the run lists it instead
        punch.kind = ImportedPunch::Kind::CheckIn;
        break;
    case LineStatus::OvertimeIn:
        punch.kind = ImportedPunch::Kind::OvertimeIn;
        break;
    case LineStatus::CheckOut:
        punch.kind = ImportedPunch::Kind::CheckOut;
        break;
    case LineStatus::OvertimeOut:
        punch.kind = ImportedPunch::Kind::OvertimeOut;
        break;
    }
    punch.employeeCode = line.employeeCode;
    punch.employeeName = line.employeeName;
    punch.moment = {.date = line.date, .time = line.time};
    return WriteImportedPunch(db, punch, context.settings, context.identity, imported);
}

ImportRun::ImportRun(const ImportContext &context) : m_context(context) { }

void ImportRun::entry(EntryKind kind, const QString &text)
{
    if (onEntry)
        onEntry(kind, text);
}

// Reports and remembers the failure but stops nothing: the caller still has to return. The flag
// serves callers of helpers that return nothing, such as logOrphanedFinishes().
void ImportRun::fail(const QString &description)
{
    m_failed = true;
    entry(EntryKind::Error, errorEntry(FormatLocalTimestamp(1), description));
}

bool ImportRun::keepGoing()
{
    // run() asks once before it makes the claim, so there may be none to refresh yet.
    if (m_claim)
        m_claim->keepFresh();
    return !betweenLines || betweenLines();
}

bool ImportRun::writeLog(const QString &text)
{
    const QByteArray line = TextFile::encodeAnsi(text);
    // An empty result is read as a missing encoding, so `text` must not be empty itself.
    if (line.isEmpty()) {
        fail(QStringLiteral("%1：系統沒有代碼頁 950 的編碼").arg(m_log.pathOf(m_logName)));
        return false;
    }
    return appendLog(line + "\r\n");
}

bool ImportRun::appendLog(const QByteArray &bytes)
{
    const SafeFile::Result appended = m_log.append(m_logName, bytes, m_modes);
    if (!appended)
        fail(folderFileProblem(appended, m_log.pathOf(m_logName)));
    return bool(appended);
}

ImportRun::Result ImportRun::run()
{
    m_failed = false;
    if (!keepGoing())
        return Result::Stopped;
    const QString folder = m_context.folder;
    // The folder the settings name, by its path as they give it; what is in
    // it is another matter.
    const SafeFile::Result opened = folder.isEmpty()
                                        ? SafeFile::Result{.kind = SafeFile::Result::Missing, .message = QString()}
                                        : SafeFile::Folder::open(folder, &m_folder);
    switch (opened.kind) {
    case SafeFile::Result::Done:
        break;
    case SafeFile::Result::Missing:
    case SafeFile::Result::NotRegular:
        fail(QStringLiteral("找不到資料夾 %1").arg(folder));
        return Result::Failed;
    default:
        fail(opened.message);
        return Result::Failed;
    }
    // Claimed before anything in the folder is read or written.
    m_claim = std::make_unique<ImportFolderClaim>(m_folder);
    // Stands as the result when the claim itself fails, as that case sets no other.
    Result result = Result::Failed;
    switch (m_claim->claim()) {
    case ImportFolderClaim::Outcome::Claimed:
        result = runClaimed();
        break;
    case ImportFolderClaim::Outcome::HeldByAnother:
        // Goes through entry() and not fail(): a busy folder is listed as an error but does not
        // mark the run as failed.
        entry(EntryKind::Error,
              errorEntry(FormatLocalTimestamp(1),
                         QStringLiteral("匯入資料夾正由 %1 使用中，待下次排程再匯入").arg(m_claim->holder())));
        result = Result::FolderBusy;
        break;
    case ImportFolderClaim::Outcome::Failed:
        fail(m_claim->errorText());
        break;
    }
    // The claim must go first: it refers to m_folder, and its destructor removes the claim file
    // through that folder.
    m_claim.reset();
    m_ok = SafeFile::Folder();
    m_log = SafeFile::Folder();
    m_folder = SafeFile::Folder();
    return result;
}

ImportRun::Result ImportRun::runClaimed()
{
    if (!prepareFolder())
        return Result::Failed;
    Database db(m_context.connectionString);
    if (!db.open()) {
        fail(db.errorText());
        return Result::Failed;
    }
    // Returns nothing, so m_failed tells how it went; the flag was cleared when the run began, and
    // earlier failures have already returned.
    logOrphanedFinishes();
    if (m_failed)
        return Result::Failed;

    // The list is made once, so a file that arrives during the loop waits for a later run.
    for (const QByteArray &fileName : listImportFiles(m_folder)) {
        switch (importFile(db, fileName)) {
        case FileResult::Failed:
            return Result::Failed;
        case FileResult::Stopped:
            return Result::Stopped;
        case FileResult::Done:
        case FileResult::Left:
            break;
        }
        if (!keepGoing())
            return Result::Stopped;
    }
    return Result::Finished;
}

bool ImportRun::prepareFolder()
{
    // Taken once, so a run that goes past midnight keeps to the log of the day it began, and its
    // log marks name that same log.
    const QDate runDate = Clock::today();
    m_modes = m_folder.sharedModes();
    for (const QLatin1String sub : {OkFolderName, ErrorFolderName, LogFolderName}) {
        SafeFile::Folder opened;
        const SafeFile::Result result = m_folder.openSub(QByteArray(sub.data(), sub.size()), m_modes, &opened);
        if (!result) {
            fail(folderFileProblem(result, m_folder.path() + sub));
            return false;
        }
        // The error folder's handle is dropped here; opening it still ends the run early if it
        // cannot be used.
        if (sub == OkFolderName)
            m_ok = std::move(opened);
        else if (sub == LogFolderName)
            m_log = std::move(opened);
    }
    // Left by a run killed while it copied a finished file there.
    m_ok.removeTemporaryCopies();
    const long nameMax = ::fpathconf(m_log.handle(), _PC_NAME_MAX);
    // fpathconf() gives -1 on an error or where there is no limit. The value decides between the
    // readable and the hashed progress name, so the same one must be used for making a name and
    // for reading it back.
    m_nameMax = nameMax > 0 ? nameMax : NAME_MAX;
    m_logDate = runDate;
    m_logName = logName(runDate);
    // Appending nothing tries the log before any row is imported, so a log that cannot be written
    // ends the run here.
    return appendLog(QByteArray());
}

ImportRun::FileResult ImportRun::importFile(Database &db, const QByteArray &fileName)
{
    // Passed over with its name listed, so that the files after it still run.
    const QByteArray folder = QFile::encodeName(m_context.folder);
    const QByteArray okFolder = QFile::encodeName(m_context.folder + OkFolderName + QLatin1Char('/'));
    const QByteArray logFolder = QFile::encodeName(m_context.folder + LogFolderName + QLatin1Char('/'));
    // The file's name is joined to the folder without a separator, so the configured folder has to
    // end in a slash. The three paths are tested before any work, since the longest one may be
    // needed only after rows are committed.
    for (const QByteArray &path : {folder + fileName, okFolder + fileName, logFolder + progressName(fileName)}) {
        // PATH_MAX counts the closing NUL, so a path of exactly that many bytes is already too
        // long.
        if (path.size() >= PATH_MAX) {
            entry(EntryKind::Error,
                  errorEntry(FormatLocalTimestamp(1),
                             fileProblem(TextFile::readableFileName(fileName), QStringLiteral("檔名太長，未匯入"))));
            return FileResult::Left;
        }
    }
    // The callbacks lead back into this run, so a long file keeps the claim fresh and can be
    // stopped part-way.
    const FileImportPlace place{.folder = m_folder,
                                .ok = m_ok,
                                .log = m_log,
                                .modes = m_modes,
                                .nameMax = m_nameMax,
                                .context = m_context,
                                .batchLines = batchLines,
                                .batchTime = batchTime,
                                .entry = [this](EntryKind kind, const QString &text) { entry(kind, text); },
                                .keepGoing = [this] { return keepGoing(); },
                                .beforeRemoval = beforeRemoval};
    FileImport file(place, db, fileName);
    FileImport::Result result = file.read();
    // Each stage runs only when the one before it is done; any other result skips the rest and
    // reaches the switch as it is.
    if (result == FileImport::Result::Done)
        result = file.resume();
    if (result == FileImport::Result::Done)
        result = file.importLines();
    if (result == FileImport::Result::Done)
        result = file.finish();
    switch (result) {
    case FileImport::Result::Done:
        // Empty contents mean no pending log mark is looked for: the file was finished just now,
        // so its line is still to be written.
        return logFinish(fileName, QByteArray()) ? FileResult::Done : FileResult::Failed;
    case FileImport::Result::Left:
        return FileResult::Left;
    case FileImport::Result::Stopped:
        return FileResult::Stopped;
    case FileImport::Result::Failed:
        break;
    }
    // FileImport reports through entry(), which leaves the flag alone, so it is set here.
    m_failed = true;
    return FileResult::Failed;
}

QByteArray ImportRun::progressName(const QByteArray &fileName) const
{
    return QFile::encodeName(progressFileName(fileName, m_nameMax));
}

// Works in the order mark, log line, removal of the progress file. Killed after the mark, the next
// run finds no such line in the log and writes one; killed after the line, it finds it and only
// removes the progress file.
bool ImportRun::logFinish(const QByteArray &fileName, const QByteArray &progress)
{
    const QByteArray progressName = this->progressName(fileName);
    const QString shownName = TextFile::readableFileName(fileName);
    if (const std::optional<LogMark> pending = pendingLogMark(progress)) {
        // Looks in the log of the mark's own day, which may be earlier than this run's.
        if (logHolds(m_log, logName(pending->logDate), finishedEntry(pending->timestamp, shownName))) {
            removeProgressMark(m_log, progressName);
            return true;
        }
    }
    // One timestamp for both mark and line: the search after a kill is for the exact line, so two
    // readings of the clock could miss it.
    const QString timestamp = FormatLocalTimestamp(1);
    const SafeFile::Result marked =
        m_log.append(progressName, formatLogMark({.logDate = m_logDate, .timestamp = timestamp}), m_modes);
    if (!marked) {
        fail(folderFileProblem(marked, m_log.pathOf(progressName)));
        return false;
    }
    const QString finished = finishedEntry(timestamp, shownName);
    // The progress file stays on failure, so that a later run can try the line again.
    if (!writeLog(finished))
        return false;
    entry(EntryKind::Finished, finished);
    removeProgressMark(m_log, progressName);
    return true;
}

void ImportRun::logOrphanedFinishes()
{
    // A run ended between deleting a finished file and removing its
    // progress file leaves its end mark behind: the file is logged now,
    // unless its line went in.
    QList<QByteArray> names = m_log.entries();
    // Sorted so that the log lines come in name order, whatever order the folder lists them in.
    std::sort(names.begin(), names.end());
    for (const QByteArray &progressName : names) {
        if (!progressName.endsWith(ProgressSuffix))
            continue;
        QByteArray progress;
        if (!m_log.readRegular(progressName, &progress))
            continue;
        const ProgressSubject subject = progressSubject(progressName, progress, m_nameMax);
        if (subject.kind == ProgressSubject::Foreign) {
            // Left where it is: the import removes only what it wrote.
            entry(EntryKind::Error,
                  errorEntry(FormatLocalTimestamp(1),
                             QStringLiteral("%1 不是本資料夾檔案的匯入進度，略過").arg(m_log.pathOf(progressName))));
            continue;
        }
        struct stat info;
        if (subject.kind == ProgressSubject::None
            || m_folder.lookAt(subject.fileName, &info).kind != SafeFile::Result::Missing)
            continue;
        const std::optional<ProgressMark> mark = lastProgressMark(progress);
        // Without an end mark the file vanished before its import was complete, so it must not be
        // logged as finished.
        if (!mark || mark->kind != ProgressMark::End)
            continue;
        // The failure is already reported, and runClaimed() sees it by m_failed.
        if (!logFinish(subject.fileName, progress))
            return;
    }
}
