#include "ImportRun.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QSqlQuery>

#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

#include "Clock.h"
#include "ClockTables.h"
#include "Database.h"
#include "ImportProgress.h"
#include "ImportSchedule.h"
#include "SerialNumber.h"
#include "SystemText.h"
#include "TextFile.h"

namespace {

// One file's lines that were not imported, by code or status, and those
// whose punch was stored already. The first values met are named, each
// with its lines; the lines of every value after them are counted together,
// so a line costs the same however many values the file holds.
class Unimported
{
public:
    static constexpr int NamedValues = 10;

    void unknownCode(const QString &code) { m_codes.add(code.isEmpty() ? QStringLiteral("（空白）") : code); }
    void unknownStatus(const QString &status)
    {
        m_statuses.add(status.isEmpty() ? QStringLiteral("（空白）") : status);
    }
    void alreadyStored() { ++m_stored; }
    bool isEmpty() const { return m_codes.isEmpty() && m_statuses.isEmpty() && m_stored == 0; }

    // "20240315.txt 未匯入 5 行：員工代號不存在 A009（2 行）；狀態無法辨識 Checkin（1 行）；已匯入過 2 行"
    // Past the first ten codes: "…、A010（1 行）、其他代號（7 行）".
    QString describe(const QString &fileName) const
    {
        qint64 total = 0;
        QStringList parts;
        const auto group = [&](const QString &title, const Counts &counts, const QString &others) {
            if (counts.isEmpty())
                return;
            QStringList items;
            const auto item = [&](const QString &value, qint64 count) {
                items << QStringLiteral("%1（%2 行）").arg(value).arg(count);
                total += count;
            };
            for (const auto &[value, count] : counts.named)
                item(value, count);
            if (counts.others > 0)
                item(others, counts.others);
            parts << title + QLatin1Char(' ') + items.join(QStringLiteral("、"));
        };
        group(QStringLiteral("員工代號不存在"), m_codes, QStringLiteral("其他代號"));
        group(QStringLiteral("狀態無法辨識"), m_statuses, QStringLiteral("其他狀態"));
        if (m_stored > 0) {
            parts << QStringLiteral("已匯入過 %1 行").arg(m_stored);
            total += m_stored;
        }
        return QStringLiteral("%1 未匯入 %2 行：").arg(fileName).arg(total) + parts.join(QStringLiteral("；"));
    }

private:
    struct Counts {
        QList<QPair<QString, qint64>> named; // in the order met
        qint64 others = 0;

        bool isEmpty() const { return named.isEmpty(); }
        void add(const QString &value)
        {
            for (auto &entry : named)
                if (entry.first == value) {
                    ++entry.second;
                    return;
                }
            if (named.size() < NamedValues)
                named.append({value, 1});
            else
                ++others;
        }
    };
    Counts m_codes;
    Counts m_statuses;
    qint64 m_stored = 0;
};

// The size of the pieces a file is read and compared in, and their digest.
constexpr qint64 PieceBytes = 64 * 1024;
constexpr auto PieceDigest = QCryptographicHash::Sha1;

// Reads `file` from its start to its end in pieces, each given to `take`;
// false when a read fails (`error` then names it) or `take` says so.
bool readPieces(QFile &file, const QString &path, const std::function<bool(QByteArrayView)> &take, QString *error)
{
    if (!file.seek(0)) {
        *error = QStringLiteral("%1：%2").arg(path, file.errorString());
        return false;
    }
    QByteArray piece(PieceBytes, Qt::Uninitialized);
    for (;;) {
        const qint64 got = file.read(piece.data(), PieceBytes);
        if (got < 0) {
            *error = QStringLiteral("%1：%2").arg(path, file.errorString());
            return false;
        }
        if (got == 0)
            return true;
        if (!take(QByteArrayView(piece.constData(), got)))
            return false;
    }
}

// The digest of each PieceBytes of a file's bytes (the last piece may be
// shorter), the bytes given in pieces of any size: what the file held is known
// piece by piece without being held.
class PieceDigests
{
public:
    void add(QByteArrayView bytes)
    {
        while (!bytes.isEmpty()) {
            const qsizetype taken = qsizetype(qMin<qint64>(bytes.size(), PieceBytes - m_inPiece));
            m_hash.addData(bytes.first(taken));
            m_inPiece += taken;
            bytes = bytes.sliced(taken);
            if (m_inPiece == PieceBytes)
                endPiece();
        }
    }
    // Once every byte is added: the pieces' digests one after another.
    QByteArray result()
    {
        if (m_inPiece > 0)
            endPiece();
        return m_digests;
    }

private:
    void endPiece()
    {
        m_digests += m_hash.result();
        m_hash.reset();
        m_inPiece = 0;
    }

    QCryptographicHash m_hash{PieceDigest};
    qint64 m_inPiece = 0;
    QByteArray m_digests;
};

// The first `size` bytes of an open file as a first pass found them
// (PieceDigests): each piece is read whole and compared with its digest
// before any byte of it is given, so no reader of it ever sees bytes of
// another version. A piece that differs, or a file cut short, fails the read
// with changed() true. Holds one piece.
class CheckedBytes : public QIODevice
{
public:
    CheckedBytes(QFile &file, qint64 size, const QByteArray &digests) : m_file(file), m_size(size), m_digests(digests)
    { }

    bool changed() const { return m_changed; }
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 start = pos();
        qint64 given = 0;
        while (given < maxSize && start + given < m_size) {
            const qint64 at = start + given;
            const qint64 index = at / PieceBytes;
            if (index != m_index && !load(index))
                return given > 0 ? given : -1;
            const qint64 offset = at - index * PieceBytes;
            const qint64 count = qMin(maxSize - given, qint64(m_piece.size()) - offset);
            memcpy(data + given, m_piece.constData() + offset, size_t(count));
            given += count;
        }
        return given;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    bool load(qint64 index)
    {
        m_index = -1;
        if (m_changed)
            return false;
        const qint64 start = index * PieceBytes;
        m_piece.resize(qsizetype(qMin(PieceBytes, m_size - start)));
        if (!m_file.seek(start)) {
            setErrorString(m_file.errorString());
            return false;
        }
        const qint64 got = m_file.read(m_piece.data(), m_piece.size());
        if (got < 0) {
            setErrorString(m_file.errorString());
            return false;
        }
        const qsizetype digestBytes = QCryptographicHash::hashLength(PieceDigest);
        const QByteArrayView expected = QByteArrayView(m_digests).sliced(index * digestBytes, digestBytes);
        if (got < m_piece.size() || QCryptographicHash::hash(m_piece, PieceDigest) != expected) {
            m_changed = true;
            return false;
        }
        m_index = index;
        return true;
    }

    QFile &m_file;
    const qint64 m_size;
    const QByteArray m_digests;
    QByteArray m_piece;
    qint64 m_index = -1; // of the piece held
    bool m_changed = false;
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
    if (TextFile::readRegular(logPath, &log, &error) != TextFile::Opened::Done)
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
    const QVariant count = db.scalar(
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ? AND %3 = ? "
                       "AND %4 = ? AND %5 = ?")
            .arg(target.table, target.serialColumn, target.employeeColumn, target.dateColumn, target.timeColumn),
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

// One file's import, step by step, with the batch of lines in progress as
// its state.
class ImportRun::FileImport
{
public:
    FileImport(ImportRun &run, Database &db, const QByteArray &name);

    // Each step ends the file's import unless it returns Done.
    FileResult read();
    FileResult resume();
    FileResult importLines();
    FileResult finish();

private:
    enum class BatchStep { Done, Rewound, Failed };
    enum class LinesRead { Done, TooFew, Failed };

    // The lines since the last commit, in one transaction: committed
    // together, or rewound together when one of them fails.
    struct Batch {
        int first = 0;                    // its first line; 0 while none is open
        qint64 position = 0;              // where that line begins in the file
        QByteArray chain;                 // the chain before that line
        Unimported unimported;            // the file's list before that line
        std::optional<ProgressMark> mark; // its last row written
        int lines = 0;
        QElapsedTimer age;

        bool isOpen() const { return first != 0; }
    };

    FileResult resumeAfter(const ProgressMark &mark);
    LinesRead readLinesTo(int count, QByteArray *chain, QString *last);
    std::optional<FileResult> importNextLine();
    bool openBatch(int lineNumber, const QByteArray &chainBefore, qint64 position);
    BatchStep writeLine(const TimeClockLine &line, int lineNumber);
    void noteImported(const ImportedLine &imported, const TimeClockLine &line, int lineNumber);
    bool batchDue(int lineNumber) const;
    BatchStep commitBatch(int lastLine);
    void rewind(int throughLine);
    std::optional<FileResult> stopIfAsked(int lineNumber);
    bool writeMark(const ProgressMark &mark);
    void listUnimported();
    FileResult moveToOk();
    FileResult left(const QString &problem);
    FileResult changedWhileRead();
    FileResult readFailed();
    void failAt(int lineNumber, const QString &description);

    ImportRun &m_run;
    Database &m_db;
    const QByteArray m_name;  // as the file system holds it
    const QString m_fileName; // as the list and the log show it
    const QByteArray m_nativePath;
    const QString m_path; // as messages show it
    const QString m_progressPath;
    // The file is read in pieces, never whole: its bytes as the first pass
    // found them are known by their number and their pieces' digests, and
    // every later pass reads them through m_checked, so that every line
    // checked or imported is of that one version, and no byte past them is
    // read.
    QFile m_input;
    qint64 m_size = 0;
    QByteArray m_digests; // PieceDigests
    std::optional<CheckedBytes> m_checked;
    std::optional<TextFile::LineReader> m_reader;
    int m_lineCount = 0;
    QFile m_journal; // the progress file, marked before each commit
    Unimported m_unimported;
    Batch m_batch;
    int m_next = 0; // the lines before the first to import
    QByteArray m_chain;
    int m_aloneThrough = 0; // lines up to this one are imported one transaction each
};

ImportRun::FileImport::FileImport(ImportRun &run, Database &db, const QByteArray &name)
    : m_run(run),
      m_db(db),
      m_name(name),
      m_fileName(TextFile::readableFileName(name)),
      m_nativePath(QFile::encodeName(run.m_context.folder) + name),
      m_path(run.m_context.folder + m_fileName),
      m_progressPath(run.progressPath(name))
{ }

// The file whole, checked: a malformed line anywhere keeps the whole file
// out, before any line of it is written; the next files still run. A first
// pass over its bytes gives its encoding, a second its lines.
ImportRun::FileResult ImportRun::FileImport::read()
{
    QString error;
    switch (TextFile::openRegular(m_nativePath, m_path, &m_input, &error)) {
    case TextFile::Opened::Done:
        break;
    case TextFile::Opened::Link:
        return left(linkedEntry(m_fileName, QStringLiteral("未匯入")));
    case TextFile::Opened::Missing:
    case TextFile::Opened::NotRegular:
    case TextFile::Opened::Failed:
        m_run.fail(error);
        return FileResult::Failed;
    }
    TextFile::EncodingGuess guess;
    PieceDigests digests;
    const bool read = readPieces(
        m_input, m_path,
        [&](QByteArrayView piece) {
            guess.add(piece);
            digests.add(piece);
            m_size += piece.size();
            return true;
        },
        &error);
    if (!read) {
        m_run.fail(error);
        return FileResult::Failed;
    }
    m_digests = digests.result();
    m_checked.emplace(m_input, m_size, m_digests);
    m_checked->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    m_reader.emplace(*m_checked, guess.encoding(), m_size, MaxLineBytes);
    if (!m_reader->isValid()) {
        m_run.fail(fileProblem(m_fileName, QStringLiteral("系統沒有代碼頁 950 的編碼")));
        return FileResult::Failed;
    }
    for (;;) {
        QString text;
        FileCheck check;
        switch (m_reader->next(&text)) {
        case TextFile::LineReader::Step::Line:
            check = checkTimeClockLine(parseTimeClockLine(text, m_run.m_context.filter), int(m_reader->lineNumber()));
            break;
        case TextFile::LineReader::Step::TooLong:
            check.lineNumber = int(m_reader->lineNumber());
            check.problem = LineProblem::TooLong;
            break;
        case TextFile::LineReader::Step::End:
            m_lineCount = int(m_reader->lineNumber());
            return FileResult::Done;
        case TextFile::LineReader::Step::Failed:
            return readFailed();
        }
        if (!check.ok())
            return left(check.describe(m_fileName));
    }
}

// Begins after the lines an earlier run marked done in the progress file.
ImportRun::FileResult ImportRun::FileImport::resume()
{
    QByteArray progress;
    QString error;
    const TextFile::Opened progressRead = TextFile::readRegular(m_progressPath, &progress, &error);
    if (progressRead != TextFile::Opened::Missing && !m_run.folderFileDone(progressRead, m_progressPath, error))
        return FileResult::Failed;
    if (progressRead != TextFile::Opened::Done)
        return FileResult::Done;
    const std::optional<ProgressMark> mark = lastProgressMark(progress);
    return mark ? resumeAfter(*mark) : FileResult::Done;
}

// From the line after `mark`, unless the file changed since it was marked.
ImportRun::FileResult ImportRun::FileImport::resumeAfter(const ProgressMark &mark)
{
    QByteArray chain;
    QString marked;
    const LinesRead read = readLinesTo(mark.line, &chain, &marked);
    if (read == LinesRead::Failed)
        return readFailed();
    if (read == LinesRead::TooFew || chain != mark.chain)
        return left(QStringLiteral("%1 已匯入至第%2行後內容遭變更，未再匯入").arg(m_fileName).arg(mark.line));
    bool committed = false;
    if (mark.kind != ProgressMark::End) {
        // The filter may have changed since: the marked line is read whole.
        const TimeClockLine line = parseTimeClockLine(marked, RecordKindFilter::EveryLine).line;
        const RuleStatus status = markedRowCommitted(m_db, mark, line, &committed);
        if (!status) {
            m_run.fail(fileProblem(m_fileName, status.message));
            return FileResult::Failed;
        }
    }
    m_next = resumeLine(mark, committed) - 1;
    return FileResult::Done;
}

// Reads the file from its start through line `count`: the chain over those
// lines, and the last of them.
ImportRun::FileImport::LinesRead ImportRun::FileImport::readLinesTo(int count, QByteArray *chain, QString *last)
{
    *chain = chainSeed();
    m_reader->seek(0, 0);
    while (m_reader->lineNumber() < count) {
        switch (m_reader->next(last)) {
        case TextFile::LineReader::Step::Line:
            *chain = chainHash(*chain, *last);
            break;
        case TextFile::LineReader::Step::TooLong:
        case TextFile::LineReader::Step::End:
            return LinesRead::TooFew;
        case TextFile::LineReader::Step::Failed:
            return LinesRead::Failed;
        }
    }
    return LinesRead::Done;
}

// The lines from where the import resumes, in batches, each marked in the
// progress file before its commit.
ImportRun::FileResult ImportRun::FileImport::importLines()
{
    QString error;
    if (!m_run.folderFileDone(TextFile::openRegularForAppend(m_progressPath, &m_journal, &error, m_run.m_modes.file),
                              m_progressPath, error))
        return FileResult::Failed;
    if (m_journal.size() == 0
        && !TextFile::writeAll(m_journal.handle(), progressFileHead(m_name, m_run.m_nameMax), m_progressPath, &error)) {
        m_run.fail(error);
        return FileResult::Failed;
    }
    QString last;
    switch (readLinesTo(m_next, &m_chain, &last)) {
    case LinesRead::Done:
        break;
    case LinesRead::TooFew:
        return changedWhileRead();
    case LinesRead::Failed:
        return readFailed();
    }
    for (;;) {
        while (m_reader->lineNumber() < m_lineCount)
            if (const std::optional<FileResult> ended = importNextLine())
                return *ended;
        // Lines after the last one imported (blank, filtered, unknown) end
        // the file with a batch still open; a batch rewound then goes again.
        if (!m_batch.isOpen())
            return FileResult::Done;
        if (commitBatch(m_lineCount) == BatchStep::Failed)
            return FileResult::Failed;
    }
}

// The next line, into the open batch (opened for it if none is), which is
// committed when it is due. Nothing while the file goes on.
std::optional<ImportRun::FileResult> ImportRun::FileImport::importNextLine()
{
    const qint64 position = m_reader->position();
    QString text;
    switch (m_reader->next(&text)) {
    case TextFile::LineReader::Step::Line:
        break;
    case TextFile::LineReader::Step::TooLong:
    case TextFile::LineReader::Step::End:
        return changedWhileRead();
    case TextFile::LineReader::Step::Failed:
        return readFailed();
    }
    const int lineNumber = int(m_reader->lineNumber());
    const QByteArray chainBefore = m_chain;
    m_chain = chainHash(m_chain, text);
    const ParsedLine parsed = parseTimeClockLine(text, m_run.m_context.filter);
    if (parsed.problem != LineProblem::None)
        return changedWhileRead();
    if (parsed.kind != ParsedLine::Import)
        return {};
    if (parsed.line.status == LineStatus::Unknown) {
        m_unimported.unknownStatus(parsed.line.statusText);
        return {};
    }
    if (!m_batch.isOpen() && !openBatch(lineNumber, chainBefore, position))
        return FileResult::Failed;
    BatchStep step = writeLine(parsed.line, lineNumber);
    if (step == BatchStep::Done && batchDue(lineNumber))
        step = commitBatch(lineNumber);
    switch (step) {
    case BatchStep::Done:
        break;
    case BatchStep::Rewound:
        return {};
    case BatchStep::Failed:
        return FileResult::Failed;
    }
    return stopIfAsked(lineNumber);
}

bool ImportRun::FileImport::openBatch(int lineNumber, const QByteArray &chainBefore, qint64 position)
{
    if (!m_db.transaction()) {
        failAt(lineNumber, m_db.errorText());
        return false;
    }
    m_batch.first = lineNumber;
    m_batch.position = position;
    m_batch.chain = chainBefore;
    m_batch.unimported = m_unimported;
    m_batch.age.start();
    return true;
}

ImportRun::FileImport::BatchStep ImportRun::FileImport::writeLine(const TimeClockLine &line, int lineNumber)
{
    ++m_batch.lines;
    ImportedLine imported;
    const RuleStatus status = ImportTimeClockLine(m_db, line, m_run.m_context, &imported);
    if (!status) {
        if (m_batch.lines > 1) {
            // Every line before it is stored; the line then fails alone,
            // as the first of a batch of its own.
            rewind(lineNumber - 1);
            return BatchStep::Rewound;
        }
        m_db.rollback();
        failAt(lineNumber, status.message);
        return BatchStep::Failed;
    }
    noteImported(imported, line, lineNumber);
    return BatchStep::Done;
}

void ImportRun::FileImport::noteImported(const ImportedLine &imported, const TimeClockLine &line, int lineNumber)
{
    switch (imported.outcome) {
    case ImportedLine::UnknownEmployee:
        m_unimported.unknownCode(line.employeeCode);
        break;
    case ImportedLine::AlreadyStored:
        // No row, so no mark: a resumed run finds the punch stored again.
        m_unimported.alreadyStored();
        break;
    case ImportedLine::Written:
        m_batch.mark = ProgressMark{.line = lineNumber,
                                    .chain = m_chain,
                                    .kind = isClockIn(line.status) ? ProgressMark::ClockIn : ProgressMark::ClockOut,
                                    .number = imported.number,
                                    .batchFirst = m_batch.first < lineNumber ? m_batch.first : 0};
        break;
    }
}

// When full or old, at the file's last line, and after each line of a
// rewound batch up to the line that failed in it.
bool ImportRun::FileImport::batchDue(int lineNumber) const
{
    return lineNumber <= m_aloneThrough || m_batch.lines >= m_run.batchLines
           || m_batch.age.elapsed() >= m_run.batchTime.count() || lineNumber == m_lineCount;
}

// A batch whose commit fails is rewound, its lines through `lastLine` to be
// imported one transaction each.
ImportRun::FileImport::BatchStep ImportRun::FileImport::commitBatch(int lastLine)
{
    // Marked before the commit: after a kill in between, the next run
    // finds out from the row itself whether the batch went in.
    if (m_batch.mark && !writeMark(*m_batch.mark)) {
        m_db.rollback();
        return BatchStep::Failed;
    }
    if (!m_db.commit()) {
        if (m_batch.lines > 1) {
            rewind(lastLine);
            return BatchStep::Rewound;
        }
        failAt(m_batch.first, m_db.errorText());
        m_db.rollback();
        return BatchStep::Failed;
    }
    m_batch = Batch();
    return BatchStep::Done;
}

// Back to the batch's first line, with the chain and the list as they stood
// there.
void ImportRun::FileImport::rewind(int throughLine)
{
    m_db.rollback();
    m_reader->seek(m_batch.position, m_batch.first - 1);
    m_chain = m_batch.chain;
    m_unimported = m_batch.unimported;
    m_aloneThrough = throughLine;
    m_batch = Batch();
}

// Asked to stop: what the batch holds is committed first.
std::optional<ImportRun::FileResult> ImportRun::FileImport::stopIfAsked(int lineNumber)
{
    if (m_run.keepGoing())
        return {};
    if (!m_batch.isOpen())
        return FileResult::Stopped;
    switch (commitBatch(lineNumber)) {
    case BatchStep::Done:
        break;
    case BatchStep::Rewound:
        return {};
    case BatchStep::Failed:
        return FileResult::Failed;
    }
    return FileResult::Stopped;
}

bool ImportRun::FileImport::writeMark(const ProgressMark &mark)
{
    QString error;
    if (TextFile::writeAll(m_journal.handle(), formatProgressMark(mark), m_progressPath, &error))
        return true;
    m_run.fail(error);
    return false;
}

// Every line done: the end marked, what was not imported listed, the file
// moved to ok/ and logged once.
ImportRun::FileResult ImportRun::FileImport::finish()
{
    if (!writeMark({.line = m_lineCount, .chain = m_chain, .kind = ProgressMark::End, .number = QString()}))
        return FileResult::Failed;
    m_journal.close();
    listUnimported();
    const FileResult moved = moveToOk();
    if (moved != FileResult::Done)
        return moved;
    return m_run.logFinish(m_name, QByteArray()) ? FileResult::Done : FileResult::Failed;
}

void ImportRun::FileImport::listUnimported()
{
    if (!m_unimported.isEmpty())
        m_run.entry(EntryKind::Unimported, QLatin1Char('[') + FormatLocalTimestamp(1) + QStringLiteral("] ")
                                               + m_unimported.describe(m_fileName));
}

ImportRun::FileResult ImportRun::FileImport::moveToOk()
{
    QString error;
    // A time clock still writing to the file: what it added is imported by
    // the next run, after the lines marked done. The copy is checked against
    // the bytes imported as it is written.
    QFile now;
    switch (TextFile::openRegular(m_nativePath, m_path, &now, &error)) {
    case TextFile::Opened::Done:
        break;
    case TextFile::Opened::Link:
        return FileResult::Left;
    case TextFile::Opened::Missing:
    case TextFile::Opened::NotRegular:
    case TextFile::Opened::Failed:
        m_run.fail(error);
        return FileResult::Failed;
    }
    if (now.size() != m_size)
        return FileResult::Left;

    const QString okFolder = m_run.m_context.folder + OkFolderName + QLatin1Char('/');
    TextFile::Replacement copy(QFile::encodeName(okFolder) + m_name, okFolder + m_fileName, m_run.m_modes.file);
    PieceDigests digests;
    qint64 size = 0;
    const bool copied = copy.open(&error)
                        && readPieces(
                            now, m_path,
                            [&](QByteArrayView piece) {
                                digests.add(piece);
                                size += piece.size();
                                return copy.write(piece, &error);
                            },
                            &error);
    if (!copied) {
        m_run.fail(error);
        return FileResult::Failed;
    }
    if (size != m_size)
        return FileResult::Left;
    // Rewritten since its last piece was read: every line stored is of the
    // version checked, but what lies here now is another.
    if (digests.result() != m_digests)
        return changedWhileRead();
    if (!copy.commit(&error)) {
        m_run.fail(error);
        return FileResult::Failed;
    }
    now.close();
    m_input.close();
    if (::unlink(m_nativePath.constData()) != 0) {
        m_run.fail(fileErrorText(m_path, errno));
        return FileResult::Failed;
    }
    return FileResult::Done;
}

// Left where it is, with its problem listed; the next files still run.
ImportRun::FileResult ImportRun::FileImport::left(const QString &problem)
{
    m_run.entry(EntryKind::Error, errorEntry(FormatLocalTimestamp(1), problem));
    return FileResult::Left;
}

// The file changed in its place since it was checked (a time clock adds
// only after the bytes checked, which are all that is read): the lines of
// the open batch are not stored, and the next run takes the version then in
// place as a file delivered again, from its first line, every punch already
// stored counting as imported. The marks go before the rollback, so that a
// kill in between leaves neither them nor the batch.
ImportRun::FileResult ImportRun::FileImport::changedWhileRead()
{
    m_journal.close();
    QFile::remove(m_progressPath);
    if (m_batch.isOpen()) {
        m_db.rollback();
        m_batch = Batch();
    }
    return left(QStringLiteral("%1 匯入中內容遭變更，未再匯入").arg(m_fileName));
}

ImportRun::FileResult ImportRun::FileImport::readFailed()
{
    if (m_checked->changed())
        return changedWhileRead();
    if (m_batch.isOpen()) {
        m_db.rollback();
        m_batch = Batch();
    }
    m_run.fail(QStringLiteral("%1：%2").arg(m_path, m_reader->errorString()));
    return FileResult::Failed;
}

void ImportRun::FileImport::failAt(int lineNumber, const QString &description)
{
    m_run.fail(fileProblem(m_fileName, lineNumber, description));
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
