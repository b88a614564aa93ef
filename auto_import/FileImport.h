#pragma once
// One file's import, step by step, with the batch of lines in progress as
// its state. Part of the run: only the run's own files include it.
#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <optional>

#include "CheckedBytes.h"
#include "Database.h"
#include "ImportProgress.h"
#include "ImportRun.h"
#include "TextFile.h"
#include "TimeClockLine.h"
#include "Unimported.h"

// Entries the run lists of a file: "a.txt 是符號連結，未匯入".
QString linkedEntry(const QString &what, const QString &consequence);
// What went wrong with a file, and where: "20240315.txt 第7561行：當日流水單號已達999筆!"
QString fileProblem(const QString &fileName, int lineNumber, const QString &description);
QString fileProblem(const QString &fileName, const QString &description);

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
