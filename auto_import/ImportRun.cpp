#include "ImportRun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QSqlQuery>

#include <optional>

#include "Clock.h"
#include "ClockTables.h"
#include "Database.h"
#include "FolderFiles.h"
#include "ImportProgress.h"
#include "ImportSchedule.h"
#include "SerialNumber.h"
#include "TextFile.h"

namespace {

// One file's lines that were not imported, by code or status, in the order
// met, and those whose punch was stored already.
class Unimported
{
public:
    void unknownCode(const QString &code) { add(m_codes, code.isEmpty() ? QStringLiteral("（空白）") : code); }
    void unknownStatus(const QString &status)
    {
        add(m_statuses, status.isEmpty() ? QStringLiteral("（空白）") : status);
    }
    void alreadyStored() { ++m_stored; }
    bool isEmpty() const { return m_codes.isEmpty() && m_statuses.isEmpty() && m_stored == 0; }

    // "20240315.txt 未匯入 5 行：員工代號不存在 A009（2 行）；狀態無法辨識 Checkin（1 行）；已匯入過 2 行"
    QString describe(const QString &fileName) const
    {
        int total = 0;
        QStringList parts;
        const auto group = [&](const QString &title, const Counts &counts) {
            if (counts.isEmpty())
                return;
            QStringList items;
            for (const auto &[value, count] : counts) {
                items << QStringLiteral("%1（%2 行）").arg(value).arg(count);
                total += count;
            }
            parts << title + QLatin1Char(' ') + items.join(QStringLiteral("、"));
        };
        group(QStringLiteral("員工代號不存在"), m_codes);
        group(QStringLiteral("狀態無法辨識"), m_statuses);
        if (m_stored > 0) {
            parts << QStringLiteral("已匯入過 %1 行").arg(m_stored);
            total += m_stored;
        }
        return QStringLiteral("%1 未匯入 %2 行：").arg(fileName).arg(total) + parts.join(QStringLiteral("；"));
    }

private:
    using Counts = QList<QPair<QString, int>>;
    static void add(Counts &counts, const QString &value)
    {
        for (auto &entry : counts)
            if (entry.first == value) {
                ++entry.second;
                return;
            }
        counts.append({value, 1});
    }
    Counts m_codes;
    Counts m_statuses;
    int m_stored = 0;
};

QString linkedEntry(const QString &what, const QString &consequence)
{
    return QStringLiteral("%1 是符號連結，%2").arg(what, consequence);
}

// What went wrong with a file, and where: "20240315.txt 第7561行：當日流水單號已達999筆!"
QString fileProblem(const QString &fileName, int lineNumber, const QString &description)
{
    return QStringLiteral("%1 第%2行：%3").arg(fileName).arg(lineNumber).arg(description);
}

QString fileProblem(const QString &fileName, const QString &description)
{
    return QStringLiteral("%1：%2").arg(fileName, description);
}

// Whether a log file holds `line` whole.
bool logHolds(const QString &logPath, const QString &line)
{
    QByteArray log;
    QString error;
    if (readFolderFile(logPath, &log, &error) != FolderFileResult::Done)
        return false;
    const QByteArray wanted = TextFile::encodeAnsi(line) + "\r\n";
    return log.startsWith(wanted) || log.contains("\n" + wanted);
}

// Whether the row a progress mark names was committed with the marked line.
RuleStatus markedRowCommitted(Database &db, const ProgressMark &mark, const TimeClockLine &line, bool *committed)
{
    const BrowseOrder &target =
        (mark.kind == ProgressMark::ClockIn ? ClockTable::clockIn() : ClockTable::clockOut()).order;
    bool ok = false;
    const QVariant count = db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ? AND %3 = ? "
                                                    "AND %4 = ? AND %5 = ?")
                                         .arg(target.table, target.serialColumn, target.employeeColumn,
                                              target.dateColumn, target.timeColumn),
                                     {mark.number, line.employeeCode, line.date, line.time}, &ok);
    if (!ok)
        return RuleStatus::fromDatabase(db);
    *committed = count.toInt() > 0;
    return {};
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
    punch.moment = {line.date, line.time};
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
    return folderFileDone(appendToFolderFile(m_logPath, bytes, &error), m_logPath, error);
}

bool ImportRun::folderFileDone(FolderFileResult result, const QString &path, const QString &error)
{
    switch (result) {
    case FolderFileResult::Done:
        return true;
    case FolderFileResult::Link:
        fail(linkedEntry(path, QStringLiteral("不寫入")));
        return false;
    case FolderFileResult::Missing:
    case FolderFileResult::NotRegular:
    case FolderFileResult::Failed:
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
    const QDate runDate = Clock::today();
    const QString folder = m_context.folder;
    for (const QLatin1String sub : {OkFolderName, ErrorFolderName, LogFolderName}) {
        const QString path = folder + sub;
        const QFileInfo info(path);
        if (info.isSymLink()) {
            fail(linkedEntry(path, QStringLiteral("不寫入")));
            return Result::Failed;
        }
        if (!info.isDir() && !QDir().mkdir(path)) {
            fail(QStringLiteral("無法建立資料夾 %1").arg(path));
            return Result::Failed;
        }
    }
    // Left by a run killed while it copied a finished file there.
    removeTemporaryCopies(folder + OkFolderName);
    m_logDate = runDate;
    m_logPath = folder + importLogFileName(runDate);
    if (!appendLog(QByteArray()))
        return Result::Failed;

    Database db(m_context.connectionString);
    if (!db.open()) {
        fail(db.errorText());
        return Result::Failed;
    }
    logOrphanedFinishes();
    if (m_failed)
        return Result::Failed;

    for (const QString &fileName : listImportFiles(folder)) {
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

ImportRun::FileResult ImportRun::importFile(Database &db, const QString &fileName)
{
    const QString path = m_context.folder + fileName;
    QString error;
    QByteArray bytes;
    switch (readFolderFile(path, &bytes, &error)) {
    case FolderFileResult::Done:
        break;
    case FolderFileResult::Link:
        entry(EntryKind::Error, errorEntry(FormatLocalTimestamp(1), linkedEntry(fileName, QStringLiteral("未匯入"))));
        return FileResult::Left;
    case FolderFileResult::Missing:
    case FolderFileResult::NotRegular:
    case FolderFileResult::Failed:
        fail(error);
        return FileResult::Failed;
    }
    const QStringList lines = splitLines(TextFile::decode(bytes));

    // A malformed line anywhere keeps the whole file out, before any line
    // of it is written; the next files still run.
    const FileCheck check = checkTimeClockFile(lines, m_context.filter);
    if (!check.ok()) {
        entry(EntryKind::Error, errorEntry(FormatLocalTimestamp(1), check.describe(fileName)));
        return FileResult::Left;
    }

    const QString progressPath = m_context.folder + LogFolderName + QLatin1Char('/') + progressFileName(fileName);
    int first = 1;
    QByteArray progress;
    const FolderFileResult progressRead = readFolderFile(progressPath, &progress, &error);
    if (progressRead != FolderFileResult::Missing && !folderFileDone(progressRead, progressPath, error))
        return FileResult::Failed;
    if (progressRead == FolderFileResult::Done) {
        if (const std::optional<ProgressMark> mark = lastProgressMark(progress)) {
            if (!markMatches(*mark, lines)) {
                entry(EntryKind::Error,
                      errorEntry(
                          FormatLocalTimestamp(1),
                          QStringLiteral("%1 已匯入至第%2行後內容遭變更，未再匯入").arg(fileName).arg(mark->line)));
                return FileResult::Left;
            }
            bool committed = false;
            if (mark->kind != ProgressMark::End) {
                // The filter may have changed since: the marked line is read whole.
                const TimeClockLine marked =
                    parseTimeClockLine(lines.at(mark->line - 1), RecordKindFilter::EveryLine).line;
                const RuleStatus status = markedRowCommitted(db, *mark, marked, &committed);
                if (!status) {
                    fail(fileProblem(fileName, status.message));
                    return FileResult::Failed;
                }
            }
            first = resumeLine(*mark, committed);
        }
    }

    QFile journal;
    const auto writeMark = [&](const ProgressMark &mark) {
        const QByteArray entryBytes = formatProgressMark(mark);
        if (journal.write(entryBytes) == entryBytes.size() && journal.flush())
            return true;
        fail(QStringLiteral("%1：%2").arg(progressPath, journal.errorString()));
        return false;
    };
    if (!folderFileDone(openFolderFileForAppend(progressPath, &journal, &error), progressPath, error))
        return FileResult::Failed;

    // The lines since the last commit, in one transaction: committed
    // together, or rewound together when one of them fails.
    struct Batch {
        int first = 0;                    // its first line; 0 while none is open
        QByteArray chain;                 // the chain before that line
        Unimported unimported;            // the file's list before that line
        std::optional<ProgressMark> mark; // its last row written
        int lines = 0;
        QElapsedTimer age;
    };
    Unimported unimported;
    Batch batch;
    int next = first - 1; // index of the next line
    QByteArray chain = chainOver(lines, next);
    // Lines up to this one are imported one transaction each.
    int aloneThrough = 0;

    const auto rewind = [&](int throughLine) {
        db.rollback();
        next = batch.first - 1;
        chain = batch.chain;
        unimported = batch.unimported;
        aloneThrough = throughLine;
        batch = Batch();
    };
    enum class Commit { Done, Rewound, Failed };
    const auto commitBatch = [&](int lastLine) {
        // Marked before the commit: after a kill in between, the next run
        // finds out from the row itself whether the batch went in.
        if (batch.mark && !writeMark(*batch.mark)) {
            db.rollback();
            return Commit::Failed;
        }
        if (!db.commit()) {
            if (batch.lines > 1) {
                rewind(lastLine);
                return Commit::Rewound;
            }
            fail(fileProblem(fileName, batch.first, db.errorText()));
            db.rollback();
            return Commit::Failed;
        }
        batch = Batch();
        return Commit::Done;
    };

    for (;;) {
        if (next == lines.size()) {
            // Lines after the last one imported (blank, filtered, unknown)
            // end the file with a batch still open.
            if (batch.first == 0)
                break;
            if (commitBatch(int(lines.size())) == Commit::Failed)
                return FileResult::Failed;
            continue;
        }
        const int index = next++;
        const QByteArray chainBefore = chain;
        chain = chainHash(chain, lines.at(index));
        const int lineNumber = index + 1;
        const ParsedLine parsed = parseTimeClockLine(lines.at(index), m_context.filter);
        if (parsed.kind != ParsedLine::Import)
            continue;
        const TimeClockLine &line = parsed.line;
        if (line.status == LineStatus::Unknown) {
            unimported.unknownStatus(line.statusText);
            continue;
        }

        if (batch.first == 0) {
            if (!db.transaction()) {
                fail(fileProblem(fileName, lineNumber, db.errorText()));
                return FileResult::Failed;
            }
            batch.first = lineNumber;
            batch.chain = chainBefore;
            batch.unimported = unimported;
            batch.age.start();
        }
        ++batch.lines;
        ImportedLine imported;
        const RuleStatus status = ImportTimeClockLine(db, line, m_context, &imported);
        if (!status) {
            if (batch.lines > 1) {
                // Every line before it is stored; the line then fails alone,
                // as the first of a batch of its own.
                rewind(lineNumber - 1);
                continue;
            }
            db.rollback();
            fail(fileProblem(fileName, lineNumber, status.message));
            return FileResult::Failed;
        }
        switch (imported.outcome) {
        case ImportedLine::UnknownEmployee:
            unimported.unknownCode(line.employeeCode);
            break;
        case ImportedLine::AlreadyStored:
            // No row, so no mark: a resumed run finds the punch stored again.
            unimported.alreadyStored();
            break;
        case ImportedLine::Written:
            batch.mark =
                ProgressMark{lineNumber, chain, isClockIn(line.status) ? ProgressMark::ClockIn : ProgressMark::ClockOut,
                             imported.number, batch.first < lineNumber ? batch.first : 0};
            break;
        }
        if (lineNumber <= aloneThrough || batch.lines >= batchLines || batch.age.elapsed() >= batchTime.count()
            || lineNumber == lines.size()) {
            switch (commitBatch(lineNumber)) {
            case Commit::Done:
                break;
            case Commit::Rewound:
                continue;
            case Commit::Failed:
                return FileResult::Failed;
            }
        }
        if (!keepGoing()) {
            // Asked to stop: what the batch holds is committed first.
            if (batch.first == 0)
                return FileResult::Stopped;
            switch (commitBatch(lineNumber)) {
            case Commit::Done:
                return FileResult::Stopped;
            case Commit::Rewound:
                continue;
            case Commit::Failed:
                return FileResult::Failed;
            }
        }
    }
    if (!writeMark({int(lines.size()), chain, ProgressMark::End, QString()}))
        return FileResult::Failed;
    journal.close();

    if (!unimported.isEmpty())
        entry(EntryKind::Unimported,
              QLatin1Char('[') + FormatLocalTimestamp(1) + QStringLiteral("] ") + unimported.describe(fileName));
    return finishFile(fileName, bytes);
}

ImportRun::FileResult ImportRun::finishFile(const QString &fileName, const QByteArray &bytes)
{
    const QString path = m_context.folder + fileName;
    QString error;
    // A time clock still writing to the file: what it added is imported by
    // the next run, after the lines marked done.
    QByteArray now;
    switch (readFolderFile(path, &now, &error)) {
    case FolderFileResult::Done:
        break;
    case FolderFileResult::Link:
        return FileResult::Left;
    case FolderFileResult::Missing:
    case FolderFileResult::NotRegular:
    case FolderFileResult::Failed:
        fail(error);
        return FileResult::Failed;
    }
    if (now != bytes)
        return FileResult::Left;

    const QString okPath = m_context.folder + OkFolderName + QLatin1Char('/') + fileName;
    if (!TextFile::writeBytes(okPath, bytes, &error)) {
        fail(error);
        return FileResult::Failed;
    }
    QFile input(path);
    if (!input.remove()) {
        fail(QStringLiteral("%1：%2").arg(path, input.errorString()));
        return FileResult::Failed;
    }
    return logFinish(fileName, QByteArray()) ? FileResult::Done : FileResult::Failed;
}

bool ImportRun::logFinish(const QString &fileName, const QByteArray &progress)
{
    const QString progressPath = m_context.folder + LogFolderName + QLatin1Char('/') + progressFileName(fileName);
    if (const std::optional<LogMark> pending = pendingLogMark(progress)) {
        if (logHolds(m_context.folder + importLogFileName(pending->logDate),
                     finishedEntry(pending->timestamp, fileName))) {
            QFile::remove(progressPath);
            return true;
        }
    }
    const QString timestamp = FormatLocalTimestamp(1);
    QString error;
    if (!folderFileDone(appendToFolderFile(progressPath, formatLogMark({m_logDate, timestamp}), &error), progressPath,
                        error))
        return false;
    const QString finished = finishedEntry(timestamp, fileName);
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
    const QString suffix = progressFileName(QString());
    for (const QString &progressName : logFolder.entryList({QLatin1Char('*') + suffix}, QDir::Files)) {
        const QString fileName = progressName.chopped(suffix.size());
        if (QFileInfo::exists(m_context.folder + fileName))
            continue;
        QByteArray progress;
        QString error;
        if (readFolderFile(logFolder.filePath(progressName), &progress, &error) != FolderFileResult::Done)
            continue;
        const std::optional<ProgressMark> mark = lastProgressMark(progress);
        if (!mark || mark->kind != ProgressMark::End)
            continue;
        if (!logFinish(fileName, progress))
            return;
    }
}
