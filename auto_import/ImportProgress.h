#pragma once
// The progress mark of a file being imported (log/<file>.progress): one
// entry per committed batch of lines that wrote a clock row, appended before
// that batch's commit and naming its last row written, and a last entry once
// every line is committed. A run that failed or was killed part-way resumes
// after the last committed line, never importing a line twice.
//
// An entry reads "<line> <chain> <kind> [<number> [<first>]]": the 1-based
// line, a hash chained over every line of the file up to it (so a file
// changed since is recognised), "in"/"out" with the clock row's 流水單號, or
// "end"; <first> is the batch's first line when the batch began before the
// marked line. A progress file whose name does not show its file's name
// (progressFileName) begins with an entry that names it.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <climits>
#include <optional>

struct ProgressMark {
    enum Kind { ClockIn, ClockOut, End };
    int line = 0;
    QByteArray chain; // hex
    Kind kind = End;
    QString number;     // ClockIn, ClockOut: the row written by the line
    int batchFirst = 0; // ClockIn, ClockOut: the batch's first line when before `line`, else 0

    bool operator==(const ProgressMark &) const = default;
};

// The chain before the first line.
QByteArray chainSeed();
// The chain after one more line.
QByteArray chainHash(const QByteArray &previous, const QString &line);

// One entry, ended by a line feed.
QByteArray formatProgressMark(const ProgressMark &mark);
// The last whole entry of a progress file; a torn last entry (the program
// killed while writing it) and lines that are no entry are passed over.
std::optional<ProgressMark> lastProgressMark(const QByteArray &contents);

// The first line still to import: after the marked line when its row was
// committed (or it is the end mark), else the first line of its batch.
int resumeLine(const ProgressMark &mark, bool markedRowCommitted);

// Written to the progress file once the file is done, before its line goes
// into the day's log: which log and the line's timestamp, so that a run after
// a kill between the two finds out from the log whether the line went in.
// Reads "log <yyyyMMdd> <timestamp>".
struct LogMark {
    QDate logDate;     // the day of the log file (importLogFileName)
    QString timestamp; // as the line shows it
    bool operator==(const LogMark &) const = default;
};

QByteArray formatLogMark(const LogMark &mark);
// The log mark written after the file's last progress mark, if any.
std::optional<LogMark> pendingLogMark(const QByteArray &contents);

// The names below are a file's name as the file system holds it, which need
// not be UTF-8 (TextFile::readableFileName shows it).
//
// "20240315.txt.progress"; where that would pass the file system's limit on
// a name's bytes, or the file's name is not UTF-8, the hash of the file's
// name ("<40 hex digits>.progress"), a name no input file ("*.txt") gives its
// progress file, whose file names the file in its first entry
// (progressFileHead).
QString progressFileName(const QByteArray &fileName, qsizetype nameMax = NAME_MAX);
// What a new progress file begins with: "name <the file's name,
// percent-encoded>" when its own name does not show the file's, else nothing.
QByteArray progressFileHead(const QByteArray &fileName, qsizetype nameMax = NAME_MAX);

// The file a progress file is for. Anyone who may write the folder may put
// a file in log/, so a name read from one is taken only when it is the plain
// name of a file of the folder and the progress file's own name is the one
// progressFileName gives it.
struct ProgressSubject {
    enum Kind {
        None,    // a progress file that names no file yet (killed before its first entry)
        File,    // the file `fileName`
        Foreign, // one the import did not write: it names a path, or another progress file's file
    };
    Kind kind = None;
    QByteArray fileName;
};
// The subject of the progress file named `progressName` (as the file system
// holds it) holding `contents`.
ProgressSubject progressSubject(const QByteArray &progressName, const QByteArray &contents,
                                qsizetype nameMax = NAME_MAX);
