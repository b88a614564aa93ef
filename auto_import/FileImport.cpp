#include "FileImport.h"

#include <QSqlQuery>

#include <cerrno>

#include <unistd.h>

#include "ClockTables.h"
#include "ImportSchedule.h"
#include "SafeFile.h"
#include "SystemText.h"

namespace {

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

QString linkedEntry(const QString &what, const QString &consequence)
{
    return QStringLiteral("%1 是符號連結，%2").arg(what, consequence);
}

QString fileProblem(const QString &fileName, int lineNumber, const QString &description)
{
    return QStringLiteral("%1 第%2行：%3").arg(fileName).arg(lineNumber).arg(description);
}

QString fileProblem(const QString &fileName, const QString &description)
{
    return QStringLiteral("%1：%2").arg(fileName, description);
}

QString folderFileProblem(const SafeFile::Result &result, const QString &path)
{
    return result.kind == SafeFile::Result::Link ? linkedEntry(path, QStringLiteral("不寫入")) : result.message;
}

void removeProgressMark(const SafeFile::Folder &log, const QByteArray &name)
{
    QFile mark;
    if (log.openRegular(name, &mark))
        log.removeIfStillAt(name, mark.handle());
}

FileImport::FileImport(const FileImportPlace &place, Database &db, const QByteArray &name)
    : m_place(place),
      m_db(db),
      m_name(name),
      m_fileName(TextFile::readableFileName(name)),
      m_path(place.folder.pathOf(name)),
      m_progressName(QFile::encodeName(progressFileName(name, place.nameMax))),
      m_progressPath(place.log.pathOf(m_progressName))
{ }

// The file whole, checked: a malformed line anywhere keeps the whole file
// out, before any line of it is written; the next files still run. A first
// pass over its bytes gives its encoding, a second its lines.
FileImport::Result FileImport::read()
{
    const SafeFile::Result opened = m_place.folder.openRegular(m_name, &m_input);
    switch (opened.kind) {
    case SafeFile::Result::Done:
        break;
    case SafeFile::Result::Link:
        return left(linkedEntry(m_fileName, QStringLiteral("未匯入")));
    default:
        // One this account may not read (another's, private) waits alone.
        return left(opened.message + QStringLiteral("，未匯入"));
    }
    TextFile::EncodingGuess guess;
    PieceDigests digests;
    const SafeFile::Result read = SafeFile::readPieces(m_input, m_path, PieceBytes, [&](QByteArrayView piece) {
        guess.add(piece);
        digests.add(piece);
        m_size += piece.size();
        return true;
    });
    if (!read)
        return fail(read.message);
    m_digests = digests.result();
    m_checked.emplace(m_input, m_size, m_digests);
    m_checked->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    m_reader.emplace(*m_checked, guess.encoding(), m_size, MaxLineBytes);
    if (!m_reader->isValid())
        return fail(fileProblem(m_fileName, QStringLiteral("系統沒有代碼頁 950 的編碼")));
    for (;;) {
        QString text;
        FileCheck check;
        switch (m_reader->next(&text)) {
        case TextFile::LineReader::Step::Line:
            check = checkTimeClockLine(parseTimeClockLine(text, m_place.context.filter), int(m_reader->lineNumber()));
            break;
        case TextFile::LineReader::Step::TooLong:
            check.lineNumber = int(m_reader->lineNumber());
            check.problem = LineProblem::TooLong;
            break;
        case TextFile::LineReader::Step::End:
            m_lineCount = int(m_reader->lineNumber());
            return Result::Done;
        case TextFile::LineReader::Step::Failed:
            return readFailed();
        }
        if (!check.ok())
            return left(check.describe(m_fileName));
    }
}

// Begins after the lines an earlier run marked done in the progress file.
FileImport::Result FileImport::resume()
{
    QByteArray progress;
    const SafeFile::Result read = m_place.log.readRegular(m_progressName, &progress);
    switch (read.kind) {
    case SafeFile::Result::Done:
        break;
    case SafeFile::Result::Missing:
        return Result::Done;
    case SafeFile::Result::Link:
    case SafeFile::Result::NotRegular:
        return markInTheWay(read);
    default:
        // Another account's mark this one may not read, or a file too large
        // to be a mark: the file waits, the others run.
        return left(fileProblem(m_fileName, read.message + QStringLiteral("，未匯入")));
    }
    const std::optional<ProgressMark> mark = lastProgressMark(progress);
    return mark ? resumeAfter(*mark) : Result::Done;
}

// From the line after `mark`, unless the file changed since it was marked:
// then it is left, and the next run takes it as delivered again.
FileImport::Result FileImport::resumeAfter(const ProgressMark &mark)
{
    QByteArray chain;
    QString marked;
    const LinesRead read = readLinesTo(mark.line, &chain, &marked);
    if (read == LinesRead::Failed)
        return readFailed();
    if (read == LinesRead::TooFew || chain != mark.chain)
        return changedWhileRead(
            QStringLiteral("%1 已匯入至第%2行後內容遭變更，未再匯入").arg(m_fileName).arg(mark.line));
    bool committed = false;
    if (mark.kind != ProgressMark::End) {
        // The filter may have changed since: the marked line is read whole.
        const TimeClockLine line = parseTimeClockLine(marked, RecordKindFilter::EveryLine).line;
        const RuleStatus status = markedRowCommitted(m_db, mark, line, &committed);
        if (!status)
            return fail(fileProblem(m_fileName, status.message));
    }
    m_next = resumeLine(mark, committed) - 1;
    return Result::Done;
}

// Reads the file from its start through line `count`: the chain over those
// lines, and the last of them.
FileImport::LinesRead FileImport::readLinesTo(int count, QByteArray *chain, QString *last)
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
FileImport::Result FileImport::importLines()
{
    const SafeFile::Result opened = m_place.log.openForAppend(m_progressName, &m_journal, m_place.modes);
    switch (opened.kind) {
    case SafeFile::Result::Done:
        break;
    case SafeFile::Result::Link:
    case SafeFile::Result::NotRegular:
        return markInTheWay(opened);
    case SafeFile::Result::Denied:
        // Another account's mark, left short of the shared permissions by a
        // run killed as it made it: only its owner's next run can go on.
        return left(fileProblem(m_fileName, opened.message + QStringLiteral("，未匯入")));
    default:
        return fail(folderFileProblem(opened, m_progressPath));
    }
    if (m_journal.size() == 0) {
        const SafeFile::Result head =
            SafeFile::writeAll(m_journal.handle(), progressFileHead(m_name, m_place.nameMax), m_progressPath);
        if (!head)
            return fail(head.message);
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
            if (const std::optional<Result> ended = importNextLine())
                return *ended;
        // Lines after the last one imported (blank, filtered, unknown) end
        // the file with a batch still open; a batch rewound then goes again.
        if (!m_batch.isOpen())
            return Result::Done;
        if (commitBatch(m_lineCount) == BatchStep::Failed)
            return Result::Failed;
    }
}

// The next line, into the open batch (opened for it if none is), which is
// committed when it is due. Nothing while the file goes on.
std::optional<FileImport::Result> FileImport::importNextLine()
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
    const ParsedLine parsed = parseTimeClockLine(text, m_place.context.filter);
    if (parsed.problem != LineProblem::None)
        return changedWhileRead();
    if (parsed.kind != ParsedLine::Import)
        return {};
    if (parsed.line.status == LineStatus::Unknown) {
        m_unimported.unknownStatus(parsed.line.statusText);
        return {};
    }
    if (!m_batch.isOpen() && !openBatch(lineNumber, chainBefore, position))
        return Result::Failed;
    BatchStep step = writeLine(parsed.line, lineNumber);
    if (step == BatchStep::Done && batchDue(lineNumber))
        step = commitBatch(lineNumber);
    switch (step) {
    case BatchStep::Done:
        break;
    case BatchStep::Rewound:
        return {};
    case BatchStep::Failed:
        return Result::Failed;
    }
    return stopIfAsked(lineNumber);
}

bool FileImport::openBatch(int lineNumber, const QByteArray &chainBefore, qint64 position)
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

FileImport::BatchStep FileImport::writeLine(const TimeClockLine &line, int lineNumber)
{
    ++m_batch.lines;
    ImportedLine imported;
    const RuleStatus status = ImportTimeClockLine(m_db, line, m_place.context, &imported);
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

void FileImport::noteImported(const ImportedLine &imported, const TimeClockLine &line, int lineNumber)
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
bool FileImport::batchDue(int lineNumber) const
{
    return lineNumber <= m_aloneThrough || m_batch.lines >= m_place.batchLines
           || m_batch.age.elapsed() >= m_place.batchTime.count() || lineNumber == m_lineCount;
}

// A batch whose commit fails is rewound, its lines through `lastLine` to be
// imported one transaction each.
FileImport::BatchStep FileImport::commitBatch(int lastLine)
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
void FileImport::rewind(int throughLine)
{
    m_db.rollback();
    m_reader->seek(m_batch.position, m_batch.first - 1);
    m_chain = m_batch.chain;
    m_unimported = m_batch.unimported;
    m_aloneThrough = throughLine;
    m_batch = Batch();
}

// Asked to stop: what the batch holds is committed first.
std::optional<FileImport::Result> FileImport::stopIfAsked(int lineNumber)
{
    if (!m_place.keepGoing || m_place.keepGoing())
        return {};
    if (!m_batch.isOpen())
        return Result::Stopped;
    switch (commitBatch(lineNumber)) {
    case BatchStep::Done:
        break;
    case BatchStep::Rewound:
        return {};
    case BatchStep::Failed:
        return Result::Failed;
    }
    return Result::Stopped;
}

bool FileImport::writeMark(const ProgressMark &mark)
{
    const SafeFile::Result written = SafeFile::writeAll(m_journal.handle(), formatProgressMark(mark), m_progressPath);
    if (!written)
        fail(written.message);
    return bool(written);
}

// Every line done: the end marked, what was not imported listed, the file
// copied into ok/ and removed.
FileImport::Result FileImport::finish()
{
    if (!writeMark({.line = m_lineCount, .chain = m_chain, .kind = ProgressMark::End, .number = QString()}))
        return Result::Failed;
    m_journal.close();
    listUnimported();
    const Result copied = copyToOk();
    if (copied != Result::Done)
        return copied;
    if (m_place.beforeRemoval)
        m_place.beforeRemoval(m_name);
    return removeFile();
}

void FileImport::listUnimported()
{
    if (!m_unimported.isEmpty())
        m_place.entry(ImportRun::EntryKind::Unimported, QLatin1Char('[') + FormatLocalTimestamp(1)
                                                            + QStringLiteral("] ") + m_unimported.describe(m_fileName));
}

FileImport::Since FileImport::compareWithImported(const std::function<bool(QByteArrayView)> &take)
{
    PieceDigests digests;
    qint64 size = 0;
    const SafeFile::Result read = SafeFile::readPieces(m_input, m_path, PieceBytes, [&](QByteArrayView piece) {
        const QByteArrayView imported = piece.first(qBound<qint64>(0, m_size - size, piece.size()));
        size += piece.size();
        digests.add(imported);
        return !take || imported.isEmpty() || take(imported);
    });
    if (!read) {
        if (!read.message.isEmpty())
            fail(read.message);
        return Since::Failed;
    }
    if (size < m_size || digests.result() != m_digests)
        return Since::Changed;
    return size > m_size ? Since::Grown : Since::Same;
}

// The bytes the lines were imported from, read from the file opened at the
// start and checked against the first pass as they are copied.
FileImport::Result FileImport::copyToOk()
{
    SafeFile::Replacement copy(m_place.ok, m_name, m_place.modes);
    SafeFile::Result written = copy.open();
    if (!written)
        return fail(written.message);
    const Since since = compareWithImported([&](QByteArrayView piece) {
        written = copy.write(piece);
        return bool(written);
    });
    switch (since) {
    case Since::Same:
        break;
    case Since::Grown:
        // A time clock still writing to the file: what it added is imported
        // by the next run, after the lines marked done, and the file copied
        // then.
        return Result::Left;
    case Since::Changed:
        return changedWhileRead();
    case Since::Failed:
        return written ? Result::Failed : fail(written.message);
    }
    written = copy.commit();
    if (!written)
        // Something in the copy's place in ok/ (a folder, another account's
        // file): every line is in and the end marked, so later runs store
        // nothing again, and the files after it still run.
        return left(fileProblem(m_fileName, written.message + QStringLiteral("，檔案留在原處")));
    return Result::Done;
}

// The name goes only while it gives the file imported, unchanged to its last
// byte: a version renamed over it, or written into it since the copy, stays
// to be imported.
FileImport::Result FileImport::removeFile()
{
    switch (compareWithImported()) {
    case Since::Same:
        break;
    case Since::Grown:
        return Result::Left;
    case Since::Changed:
        return changedWhileRead();
    case Since::Failed:
        return Result::Failed;
    }
    const SafeFile::Result removed = m_place.folder.removeIfStillAt(m_name, m_input.handle());
    switch (removed.kind) {
    case SafeFile::Result::Done:
    case SafeFile::Result::Missing:
        break;
    case SafeFile::Result::Moved:
        return changedWhileRead();
    default:
        // A name this account may not remove (another's file in a sticky
        // folder) stops no run: every line is in and the copy in ok/, the
        // end mark keeps later runs from storing a line again, and the
        // files after it still run.
        return left(fileProblem(m_fileName, removed.message + QStringLiteral("，檔案留在原處")));
    }
    m_input.close();
    return Result::Done;
}

// Left where it is, with its problem listed; the next files still run.
FileImport::Result FileImport::left(const QString &problem)
{
    m_place.entry(ImportRun::EntryKind::Error, errorEntry(FormatLocalTimestamp(1), problem));
    return Result::Left;
}

// Something else than a progress mark of the import's own at the file's mark:
// the file waits until it is gone, and the files after it run.
FileImport::Result FileImport::markInTheWay(const SafeFile::Result &result)
{
    struct stat info;
    const QString kind = m_place.log.lookAt(m_progressName, &info) ? SafeFile::fileKindText(info.st_mode)
                         : result.kind == SafeFile::Result::Link   ? SafeFile::fileKindText(S_IFLNK)
                                                                   : QStringLiteral("特殊檔案");
    return left(fileProblem(m_fileName, QStringLiteral("%1 是%2，未匯入").arg(m_progressPath, kind)));
}

// The file changed in its place or under its name since it was checked (a
// time clock adds only after the bytes checked, which are all that is read):
// the lines of the open batch are not stored, and the next run takes the
// version then in place as a file delivered again, from its first line,
// every punch already stored counting as imported. The marks go before the
// rollback, so that a kill in between leaves neither them nor the batch.
FileImport::Result FileImport::changedWhileRead(const QString &problem)
{
    m_journal.close();
    removeProgressMark(m_place.log, m_progressName);
    if (m_batch.isOpen()) {
        m_db.rollback();
        m_batch = Batch();
    }
    return left(problem.isEmpty() ? QStringLiteral("%1 匯入中內容遭變更，未再匯入").arg(m_fileName) : problem);
}

FileImport::Result FileImport::readFailed()
{
    if (m_checked->changed())
        return changedWhileRead();
    if (m_batch.isOpen()) {
        m_db.rollback();
        m_batch = Batch();
    }
    return fail(QStringLiteral("%1：%2").arg(m_path, m_reader->errorString()));
}

FileImport::Result FileImport::fail(const QString &description)
{
    m_place.entry(ImportRun::EntryKind::Error, errorEntry(FormatLocalTimestamp(1), description));
    return Result::Failed;
}

void FileImport::failAt(int lineNumber, const QString &description)
{
    fail(fileProblem(m_fileName, lineNumber, description));
}
