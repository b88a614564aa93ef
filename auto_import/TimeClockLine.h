#pragma once
// The time clock's log lines: "date,time,card,employee code,name,status",
// and the check a whole file passes before any of its lines is imported.
#include <QString>
#include <QStringList>

enum class LineStatus { CheckIn, OvertimeIn, CheckOut, OvertimeOut, Unknown };

// The status field compared exactly ("Check-In", "Overtime: In", "Check-Out",
// "Overtime: Out").
LineStatus lineStatusOf(const QString &field);
// Clock-in lines go to 上班資料, clock-out lines to 下班資料.
inline bool isClockIn(LineStatus status)
{
    return status == LineStatus::CheckIn || status == LineStatus::OvertimeIn;
}
inline bool isClockOut(LineStatus status)
{
    return status == LineStatus::CheckOut || status == LineStatus::OvertimeOut;
}

// 設定4, the record-kind filter: the lines an import takes, by the first
// letter of their status.
enum class RecordKindFilter {
    EveryLine,     // any setting but "1" and "2"
    CheckLines,    // "1": statuses that begin with "C"
    OvertimeLines, // "2": statuses that begin with "O"
};
RecordKindFilter recordKindFilterOf(const QString &setting);
bool passesRecordKindFilter(const QString &statusField, RecordKindFilter filter);

// "20240315" as the RocDate "1130315"; "" when it is not 8 digits of a real
// date in the ROC years 1 to 999.
QString clockDateToRoc(const QString &field);
// "8:45:10" or "08:45:10" as "08:45:10"; "" when it is no time of day.
QString normaliseClockTime(const QString &field);

struct TimeClockLine {
    QString date; // RocDate
    QString time; // HH:MM:SS
    QString card;
    QString employeeCode;
    QString employeeName; // as the time clock wrote it
    QString statusText;
    LineStatus status = LineStatus::Unknown;
};

enum class LineProblem { None, Unreadable, TooFewFields, BadDate, BadTime, TooLong };

// A time clock's line is some 60 bytes: a longer one than this is no line
// of it, and is not read (a file without line ends would be one line).
inline constexpr qsizetype MaxLineBytes = 1024 * 1024;

struct ParsedLine {
    enum Kind {
        Blank,    // empty or blanks only: skipped
        Filtered, // left out by the record-kind filter
        Import,   // to import (an unknown status is listed, not imported)
    };
    Kind kind = Blank;
    LineProblem problem = LineProblem::None;
    QString badValue; // the field a problem is about
    TimeClockLine line;
};

// One line read against the record-kind filter. Fields after the sixth are
// ignored; a known status needs a real date and time. A line with bytes its
// file's encoding has no character for (U+FFFD), or a NUL, is unreadable,
// whatever its status.
ParsedLine parseTimeClockLine(const QString &text, RecordKindFilter filter);

// The lines of a file's text (CR LF, LF or CR); a last line end adds no line.
QStringList splitLines(const QString &text);

struct FileCheck {
    int lineNumber = 0; // 1-based; 0 when the file is sound
    LineProblem problem = LineProblem::None;
    QString badValue;
    bool ok() const { return problem == LineProblem::None; }
    // "20240315.txt 第3行日期錯誤：2024031"
    QString describe(const QString &fileName) const;
};

// The problem of a file's line `lineNumber`, read as `parsed`; ok() when it
// has none.
FileCheck checkTimeClockLine(const ParsedLine &parsed, int lineNumber);
// The first line of a file that cannot be imported as it stands.
FileCheck checkTimeClockFile(const QStringList &lines, RecordKindFilter filter);
