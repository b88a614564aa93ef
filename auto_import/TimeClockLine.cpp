#include "TimeClockLine.h"

#include <QDate>
#include <QTime>

#include "RocDate.h"
#include "TextHelpers.h"

LineStatus lineStatusOf(const QString &field)
{
    if (field == QLatin1String("Check-In"))
        return LineStatus::CheckIn;
    if (field == QLatin1String("Overtime: In"))
        return LineStatus::OvertimeIn;
    if (field == QLatin1String("Check-Out"))
        return LineStatus::CheckOut;
    if (field == QLatin1String("Overtime: Out"))
        return LineStatus::OvertimeOut;
    return LineStatus::Unknown;
}

RecordKindFilter recordKindFilterOf(const QString &setting)
{
    if (setting == QLatin1String("1"))
        return RecordKindFilter::CheckLines;
    if (setting == QLatin1String("2"))
        return RecordKindFilter::OvertimeLines;
    return RecordKindFilter::EveryLine;
}

bool passesRecordKindFilter(const QString &statusField, RecordKindFilter filter)
{
    switch (filter) {
    case RecordKindFilter::CheckLines:
        return statusField.startsWith(QLatin1Char('C'));
    case RecordKindFilter::OvertimeLines:
        return statusField.startsWith(QLatin1Char('O'));
    case RecordKindFilter::EveryLine:
        break;
    }
    return true;
}

QString clockDateToRoc(const QString &field)
{
    if (field.size() != 8 || !allDigits(field))
        return QString();
    const QDate date(field.left(4).toInt(), field.mid(4, 2).toInt(), field.mid(6, 2).toInt());
    if (!date.isValid())
        return QString();
    return dateToRoc(date);
}

QString normaliseClockTime(const QString &field)
{
    // Some clocks write the hour with one digit.
    const QString padded = field.indexOf(QLatin1Char(':')) == 1 ? QLatin1Char('0') + field : field;
    const std::optional<QTime> time = parseClockTime(padded);
    return time ? time->toString(QStringLiteral("HH:mm:ss")) : QString();
}

ParsedLine parseTimeClockLine(const QString &text, RecordKindFilter filter)
{
    ParsedLine parsed;
    if (text.trimmed().isEmpty())
        return parsed;
    // A name stored as U+FFFD is lost for good; the file is better left to be mended.
    if (text.contains(QChar::ReplacementCharacter) || text.contains(QChar::Null)) {
        parsed.kind = ParsedLine::Import;
        parsed.problem = LineProblem::Unreadable;
        return parsed;
    }
    const QStringList fields = text.split(QLatin1Char(','));
    if (fields.size() < 6) {
        parsed.kind = ParsedLine::Import;
        parsed.problem = LineProblem::TooFewFields;
        return parsed;
    }
    TimeClockLine &line = parsed.line;
    line.statusText = trimBlanks(fields.at(5));
    if (!passesRecordKindFilter(line.statusText, filter)) {
        parsed.kind = ParsedLine::Filtered;
        return parsed;
    }
    parsed.kind = ParsedLine::Import;
    line.status = lineStatusOf(line.statusText);
    line.card = trimBlanks(fields.at(2));
    line.employeeCode = trimBlanks(fields.at(3));
    line.employeeName = trimBlanks(fields.at(4));
    if (line.status == LineStatus::Unknown)
        return parsed;

    const QString dateField = trimBlanks(fields.at(0));
    line.date = clockDateToRoc(dateField);
    if (line.date.isEmpty()) {
        parsed.problem = LineProblem::BadDate;
        parsed.badValue = dateField;
        return parsed;
    }
    const QString timeField = trimBlanks(fields.at(1));
    line.time = normaliseClockTime(timeField);
    if (line.time.isEmpty()) {
        parsed.problem = LineProblem::BadTime;
        parsed.badValue = timeField;
    }
    return parsed;
}

QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        lines << text.mid(start, i - start);
        if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines << text.mid(start);
    return lines;
}

QString FileCheck::describe(const QString &fileName) const
{
    const QString where = QStringLiteral("%1 第%2行").arg(fileName).arg(lineNumber);
    switch (problem) {
    case LineProblem::None:
        break;
    case LineProblem::Unreadable:
        return where + QStringLiteral("文字無法辨識");
    case LineProblem::TooFewFields:
        return where + QStringLiteral("欄位不足六個");
    case LineProblem::BadDate:
        return where + QStringLiteral("日期錯誤：") + badValue;
    case LineProblem::BadTime:
        return where + QStringLiteral("時間錯誤：") + badValue;
    case LineProblem::TooLong:
        return where + QStringLiteral("長度超過 1 MB");
    }
    return QString();
}

FileCheck checkTimeClockLine(const ParsedLine &parsed, int lineNumber)
{
    FileCheck check;
    if (parsed.problem != LineProblem::None) {
        check.lineNumber = lineNumber;
        check.problem = parsed.problem;
        check.badValue = parsed.badValue;
    }
    return check;
}

FileCheck checkTimeClockFile(const QStringList &lines, RecordKindFilter filter)
{
    for (int i = 0; i < lines.size(); ++i) {
        const FileCheck check = checkTimeClockLine(parseTimeClockLine(lines.at(i), filter), i + 1);
        if (!check.ok())
            return check;
    }
    return FileCheck();
}
