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
    const bool read = SafeFile::readPieces(
        m_input, m_path, PieceBytes,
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
                        && SafeFile::readPieces(
                            now, m_path, PieceBytes,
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
