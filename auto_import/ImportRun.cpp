#include "ImportRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

// Whether a log file holds `line` whole.
bool logHolds(const QString &logPath, const QString &line)
{
    QByteArray log;
    QString error;
    if (TextFile::readRegular(logPath, &log, &error) != TextFile::Opened::Done)
        return false;
    const QByteArray wanted = TextFile::encodeAnsi(line) + "\r\n";
    return log.startsWith(wanted) || log.contains("\n" + wanted);
}

} // namespace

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

void ImportRun::fail(const QString &description)
{
    m_failed = true;
    entry(EntryKind::Error, errorEntry(FormatLocalTimestamp(1), description));
}

bool ImportRun::keepGoing()
{
    if (m_claim)
        m_claim->keepFresh();
    return !betweenLines || betweenLines();
}

bool ImportRun::writeLog(const QString &text)
{
    const QByteArray line = TextFile::encodeAnsi(text);
    if (line.isEmpty()) {
        fail(QStringLiteral("%1：系統沒有代碼頁 950 的編碼").arg(m_logPath));
        return false;
    }
    return appendLog(line + "\r\n");
}

bool ImportRun::appendLog(const QByteArray &bytes)
{
    QString error;
    return folderFileDone(TextFile::appendRegular(m_logPath, bytes, &error, m_modes.file), m_logPath, error);
}

bool ImportRun::folderFileDone(TextFile::Opened result, const QString &path, const QString &error)
{
    switch (result) {
    case TextFile::Opened::Done:
        return true;
    case TextFile::Opened::Link:
        fail(linkedEntry(path, QStringLiteral("不寫入")));
        return false;
    case TextFile::Opened::Missing:
    case TextFile::Opened::NotRegular:
    case TextFile::Opened::Failed:
        break;
    }
    fail(error);
    return false;
}

ImportRun::Result ImportRun::run()
{
    m_failed = false;
    if (!keepGoing())
        return Result::Stopped;
    const QString folder = m_context.folder;
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        fail(QStringLiteral("找不到資料夾 %1").arg(folder));
        return Result::Failed;
    }
    // Claimed before anything in the folder is read or written.
    m_claim = std::make_unique<ImportFolderClaim>(folder);
    Result result = Result::Failed;
    switch (m_claim->claim()) {
    case ImportFolderClaim::Outcome::Claimed:
        result = runClaimed();
        break;
    case ImportFolderClaim::Outcome::HeldByAnother:
        entry(EntryKind::Error,
              errorEntry(FormatLocalTimestamp(1),
                         QStringLiteral("匯入資料夾正由 %1 使用中，待下次排程再匯入").arg(m_claim->holder())));
        result = Result::FolderBusy;
        break;
    case ImportFolderClaim::Outcome::Failed:
        fail(m_claim->errorText());
        break;
    }
    m_claim.reset();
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
    logOrphanedFinishes();
    if (m_failed)
        return Result::Failed;

    for (const QByteArray &fileName : listImportFiles(m_context.folder)) {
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
    const QDate runDate = Clock::today();
    const QString folder = m_context.folder;
    m_modes = TextFile::sharedModes(folder);
    for (const QLatin1String sub : {OkFolderName, ErrorFolderName, LogFolderName}) {
        const QString path = folder + sub;
        const QFileInfo info(path);
        if (info.isSymLink()) {
            fail(linkedEntry(path, QStringLiteral("不寫入")));
            return false;
        }
        QString error;
        if (!info.isDir() && !TextFile::makeFolder(path, m_modes.folder, &error)) {
            fail(error);
            return false;
        }
    }
    // Left by a run killed while it copied a finished file there.
    TextFile::removeTemporaryCopies(folder + OkFolderName + QLatin1Char('/'));
    const long nameMax = ::pathconf(QFile::encodeName(folder + LogFolderName).constData(), _PC_NAME_MAX);
    m_nameMax = nameMax > 0 ? nameMax : NAME_MAX;
    m_logDate = runDate;
    m_logPath = folder + importLogFileName(runDate);
    return appendLog(QByteArray());
}

ImportRun::FileResult ImportRun::importFile(Database &db, const QByteArray &fileName)
{
    // Passed over with its name listed, so that the files after it still run.
    const QByteArray folder = QFile::encodeName(m_context.folder);
    const QByteArray okFolder = QFile::encodeName(m_context.folder + OkFolderName + QLatin1Char('/'));
    for (const QByteArray &path : {folder + fileName, okFolder + fileName, QFile::encodeName(progressPath(fileName))}) {
        if (path.size() >= PATH_MAX) {
            entry(EntryKind::Error,
                  errorEntry(FormatLocalTimestamp(1),
                             fileProblem(TextFile::readableFileName(fileName), QStringLiteral("檔名太長，未匯入"))));
            return FileResult::Left;
        }
    }
    FileImport file(*this, db, fileName);
    FileResult result = file.read();
    if (result == FileResult::Done)
        result = file.resume();
    if (result == FileResult::Done)
        result = file.importLines();
    if (result == FileResult::Done)
        result = file.finish();
    return result;
}

QString ImportRun::progressPath(const QByteArray &fileName) const
{
    return m_context.folder + LogFolderName + QLatin1Char('/') + progressFileName(fileName, m_nameMax);
}

bool ImportRun::logFinish(const QByteArray &fileName, const QByteArray &progress)
{
    const QString progressPath = this->progressPath(fileName);
    const QString shownName = TextFile::readableFileName(fileName);
    if (const std::optional<LogMark> pending = pendingLogMark(progress)) {
        if (logHolds(m_context.folder + importLogFileName(pending->logDate),
                     finishedEntry(pending->timestamp, shownName))) {
            QFile::remove(progressPath);
            return true;
        }
    }
    const QString timestamp = FormatLocalTimestamp(1);
    QString error;
    if (!folderFileDone(TextFile::appendRegular(progressPath,
                                                formatLogMark({.logDate = m_logDate, .timestamp = timestamp}), &error,
                                                m_modes.file),
                        progressPath, error))
        return false;
    const QString finished = finishedEntry(timestamp, shownName);
    if (!writeLog(finished))
        return false;
    entry(EntryKind::Finished, finished);
    QFile::remove(progressPath);
    return true;
}

void ImportRun::logOrphanedFinishes()
{
    // A run ended between deleting a finished file and removing its
    // progress file leaves its end mark behind: the file is logged now,
    // unless its line went in.
    const QDir logFolder(m_context.folder + LogFolderName);
    for (const QString &progressName : logFolder.entryList({QStringLiteral("*.progress")}, QDir::Files)) {
        const QString path = logFolder.filePath(progressName);
        QByteArray progress;
        QString error;
        if (TextFile::readRegular(path, &progress, &error) != TextFile::Opened::Done)
            continue;
        const ProgressSubject subject = progressSubject(progressName, progress, m_nameMax);
        if (subject.kind == ProgressSubject::Foreign) {
            // Left where it is: the import removes only what it wrote.
            entry(EntryKind::Error,
                  errorEntry(FormatLocalTimestamp(1), QStringLiteral("%1 不是本資料夾檔案的匯入進度，略過").arg(path)));
            continue;
        }
        struct stat info;
        if (subject.kind == ProgressSubject::None
            || ::stat((QFile::encodeName(m_context.folder) + subject.fileName).constData(), &info) == 0)
            continue;
        const std::optional<ProgressMark> mark = lastProgressMark(progress);
        if (!mark || mark->kind != ProgressMark::End)
            continue;
        if (!logFinish(subject.fileName, progress))
            return;
    }
}
