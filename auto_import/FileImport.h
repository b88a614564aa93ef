#pragma once
// One file's import, step by step, with the batch of lines in progress as
// its state: read and checked, resumed where an earlier run stopped, imported
// in batches, then copied to ok/ and removed. It is given what one file needs
// of its run (the folders the run opened, the modes, the limits, a sink for
// its entries) and works only through those folders.
#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

#include "CheckedBytes.h"
#include "Database.h"
#include "ImportProgress.h"
#include "ImportRun.h"
#include "SafeFile.h"
#include "TextFile.h"
#include "TimeClockLine.h"
#include "Unimported.h"

// Entries the run lists of a file: "a.txt 是符號連結，未匯入".
QString linkedEntry(const QString &what, const QString &consequence);
// What went wrong with a file, and where: "20240315.txt 第7561行：當日流水單號已達999筆!"
QString fileProblem(const QString &fileName, int lineNumber, const QString &description);
QString fileProblem(const QString &fileName, const QString &description);
// What a failed operation on a file of the folder says: a link is named as such.
QString folderFileProblem(const SafeFile::Result &result, const QString &path);

// Removes the progress mark `name` of the folder `log` when it is a regular
// file, through what was opened: a link or anything else put there stays.
void removeProgressMark(const SafeFile::Folder &log, const QByteArray &name);

// What one file's import needs of its run.
struct FileImportPlace {
    const SafeFile::Folder &folder; // the import folder
    const SafeFile::Folder &ok;
    const SafeFile::Folder &log;
    SafeFile::SharedModes modes; // for what the import makes
    qsizetype nameMax = 255;     // bytes of a name in log/
    const ImportContext &context;
    int batchLines = 500;
    std::chrono::milliseconds batchTime{200};
    std::function<void(ImportRun::EntryKind, const QString &)> entry;
    // Where the window lets its events run; false asks the import to stop.
    std::function<bool()> keepGoing;
    // Between the copy into ok/ and the removal of the file's name.
    std::function<void(const QByteArray &)> beforeRemoval;
};

class FileImport
{
public:
    enum class Result { Done, Left, Failed, Stopped };

    FileImport(const FileImportPlace &place, Database &db, const QByteArray &name);

    // Each step ends the file's import unless it returns Done.
    Result read();
    Result resume();
    Result importLines();
    // Every line done: the end marked, what was not imported listed, the
    // file copied into ok/ and removed. Logging it is the run's.
    Result finish();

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

    Result resumeAfter(const ProgressMark &mark);
    LinesRead readLinesTo(int count, QByteArray *chain, QString *last);
    std::optional<Result> importNextLine();
    bool openBatch(int lineNumber, const QByteArray &chainBefore, qint64 position);
    BatchStep writeLine(const TimeClockLine &line, int lineNumber);
    void noteImported(const ImportedLine &imported, const TimeClockLine &line, int lineNumber);
    bool batchDue(int lineNumber) const;
    BatchStep commitBatch(int lastLine);
    void rewind(int throughLine);
    std::optional<Result> stopIfAsked(int lineNumber);
    bool writeMark(const ProgressMark &mark);
    void listUnimported();
    Result copyToOk();
    Result removeFile();
    // How the open file stands against the bytes imported: the same, the
    // same with more after them, or changed.
    enum class Since { Same, Grown, Changed, Failed };
    Since compareWithImported(const std::function<bool(QByteArrayView)> &take = {});
    Result left(const QString &problem);
    Result markInTheWay(const SafeFile::Result &result);
    Result changedWhileRead(const QString &problem = QString());
    Result readFailed();
    Result fail(const QString &description);
    void failAt(int lineNumber, const QString &description);

    const FileImportPlace &m_place;
    Database &m_db;
    const QByteArray m_name;  // as the file system holds it
    const QString m_fileName; // as the list and the log show it
    const QString m_path;     // as messages show it
    const QByteArray m_progressName;
    const QString m_progressPath;
    // The file is opened once and read in pieces, never whole: its bytes as
    // the first pass found them are known by their number and their pieces'
    // digests, and every later pass reads them through m_checked, so that
    // every line checked or imported is of that one version, and no byte past
    // them is read. The copy into ok/ is made from it, and its name is
    // removed only while it gives it.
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
