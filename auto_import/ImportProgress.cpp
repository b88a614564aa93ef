/*
 * Turns progress marks and log marks into the lines of a progress file and back, and an input
 * file's name into its progress file's name and back. Marks are written as lines to append, and
 * read by walking the contents from the end, so the newest line that parses wins and a torn tail
 * is passed over. A chained hash goes into each progress mark, built up one input line at a time.
 * No file is opened and no state is kept here: callers hand in the contents and the limit on a
 * name's length.
 */
#include "ImportProgress.h"

#include <QCryptographicHash>
#include <QFile>
#include <QList>
#include <QStringDecoder>

#include <algorithm>

namespace {
const QLatin1String ProgressSuffix(".progress");
// The space belongs to the prefix, so what follows it is the percent-encoded name and nothing
// else. That encoding leaves no raw line feed, so one entry holds even a name that contains one.
const QByteArray NameEntry("name ");

QString hashedProgressName(const QByteArray &fileName)
{
    return QString::fromLatin1(QCryptographicHash::hash(fileName, QCryptographicHash::Sha1).toHex()) + ProgressSuffix;
}

// A name that stays in the folder it is joined to.
bool isPlainFileName(const QByteArray &name)
{
    // Percent-decoding can yield any byte: "..%2Fa.txt" becomes "../a.txt", which the slash test
    // turns down, and "%00" becomes a NUL, which would cut a path short in a system call.
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains('\0');
}

bool isHashedProgressName(const QString &name)
{
    constexpr qsizetype Digits = 40;
    // The size is tested first, so the digits are there to be looked at: 40 and the 9 of the
    // suffix make 49. Upper-case digits do not match, as toHex() writes lower case.
    return name.size() == Digits + ProgressSuffix.size()
           && std::all_of(name.cbegin(), name.cbegin() + Digits, [](QChar c) {
                  return (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                         || (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
              });
}

QByteArray kindName(ProgressMark::Kind kind)
{
    switch (kind) {
    case ProgressMark::ClockIn:
        return "in";
    case ProgressMark::ClockOut:
        return "out";
    case ProgressMark::End:
        break;
    }
    return "end";
}

bool isHex(const QByteArray &text)
{
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return !text.isEmpty();
}

// Strict, because the name and log lines of the same file pass through here too: "log 20240315
// ..." has enough parts but fails as its first is no number.
std::optional<ProgressMark> parseEntry(const QByteArray &entry)
{
    const QList<QByteArray> parts = entry.trimmed().split(' ');
    if (parts.size() < 3)
        return std::nullopt;
    ProgressMark mark;
    bool ok = false;
    mark.line = parts.at(0).toInt(&ok);
    if (!ok || mark.line < 0)
        return std::nullopt;
    mark.chain = parts.at(1);
    if (mark.chain.size() != 40 || !isHex(mark.chain))
        return std::nullopt;
    const QByteArray &kind = parts.at(2);
    if (kind == "end" && parts.size() == 3) {
        mark.kind = ProgressMark::End;
        return mark;
    }
    if ((kind != "in" && kind != "out") || parts.size() < 4 || parts.size() > 5 || parts.at(3).isEmpty()
        || mark.line < 1)
        return std::nullopt;
    mark.kind = kind == "in" ? ProgressMark::ClockIn : ProgressMark::ClockOut;
    mark.number = QString::fromLatin1(parts.at(3));
    if (parts.size() == 5) {
        mark.batchFirst = parts.at(4).toInt(&ok);
        if (!ok || mark.batchFirst < 1 || mark.batchFirst >= mark.line)
            return std::nullopt;
    }
    return mark;
}

std::optional<LogMark> parseLogMark(const QByteArray &entry)
{
    const QByteArray text = entry.trimmed();
    if (!text.startsWith("log "))
        return std::nullopt;
    // Only the space after the date splits the entry, so the timestamp may hold spaces of its own.
    const qsizetype dateEnd = text.indexOf(' ', 4);
    if (dateEnd < 0)
        return std::nullopt;
    LogMark mark{.logDate =
                     QDate::fromString(QString::fromLatin1(text.mid(4, dateEnd - 4)), QStringLiteral("yyyyMMdd")),
                 .timestamp = QString::fromUtf8(text.mid(dateEnd + 1))};
    if (!mark.logDate.isValid() || mark.timestamp.isEmpty())
        return std::nullopt;
    return mark;
}

// The whole entries of a progress file, last first.
template <typename Visit>
void visitEntriesBackwards(const QByteArray &contents, Visit visit)
{
    // Only entries ended by a line feed were written whole.
    qsizetype end = contents.lastIndexOf('\n');
    while (end >= 0) {
        // With `end` at 0 a search from `end - 1` would be one from -1, which Qt takes as the last
        // byte, and the walk would start over. For "a\nb\nc" the visits are "b", then "a"; "c" has
        // no line feed and is not visited.
        const qsizetype start = end > 0 ? contents.lastIndexOf('\n', end - 1) + 1 : 0;
        if (!visit(contents.mid(start, end - start)))
            return;
        end = start - 1;
    }
}
} // namespace

QByteArray chainSeed()
{
    return QByteArray(40, '0');
}

// Each hash takes in the one before it, so comparing a single hash checks the text and order of
// the lines up to it.
QByteArray chainHash(const QByteArray &previous, const QString &line)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(previous);
    hash.addData(QByteArrayView("\n", 1));
    hash.addData(line.toUtf8());
    return hash.result().toHex();
}

QByteArray formatProgressMark(const ProgressMark &mark)
{
    QByteArray entry = QByteArray::number(mark.line) + ' ' + mark.chain + ' ' + kindName(mark.kind);
    if (mark.kind != ProgressMark::End) {
        entry += ' ' + mark.number.toLatin1();
        if (mark.batchFirst > 0)
            entry += ' ' + QByteArray::number(mark.batchFirst);
    }
    return entry + '\n';
}

std::optional<ProgressMark> lastProgressMark(const QByteArray &contents)
{
    std::optional<ProgressMark> last;
    visitEntriesBackwards(contents, [&](const QByteArray &entry) {
        last = parseEntry(entry);
        return !last;
    });
    return last;
}

QByteArray formatLogMark(const LogMark &mark)
{
    return "log " + mark.logDate.toString(QStringLiteral("yyyyMMdd")).toLatin1() + ' ' + mark.timestamp.toUtf8() + '\n';
}

std::optional<LogMark> pendingLogMark(const QByteArray &contents)
{
    std::optional<LogMark> pending;
    visitEntriesBackwards(contents, [&](const QByteArray &entry) {
        pending = parseLogMark(entry);
        // One written before the file's last progress mark is for an earlier delivery.
        return !pending && !parseEntry(entry);
    });
    return pending;
}

int resumeLine(const ProgressMark &mark, bool markedRowCommitted)
{
    if (mark.kind == ProgressMark::End || markedRowCommitted)
        return mark.line + 1;
    // The batch went with its row: every line of it is to import again.
    return mark.batchFirst > 0 ? mark.batchFirst : mark.line;
}

QString progressFileName(const QByteArray &fileName, qsizetype nameMax)
{
    const QString name = QString::fromUtf8(fileName);
    // A name that is not UTF-8 would not survive as text.
    if (name.toUtf8() == fileName && fileName.size() + ProgressSuffix.size() <= nameMax)
        return name + ProgressSuffix;
    return hashedProgressName(fileName);
}

QByteArray progressFileHead(const QByteArray &fileName, qsizetype nameMax)
{
    if (progressFileName(fileName, nameMax) != hashedProgressName(fileName))
        return QByteArray();
    return NameEntry + fileName.toPercentEncoding() + '\n';
}

ProgressSubject progressSubject(const QByteArray &storedName, const QByteArray &contents, qsizetype nameMax)
{
    // The import names every mark in UTF-8 (a file whose name is not gets
    // the hashed name), so a name that is not is none of its marks; read
    // loosely, it could pass for one.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString progressName = utf8.decode(storedName);
    if (utf8.hasError())
        return {.kind = ProgressSubject::Foreign, .fileName = QByteArray()};
    if (!progressName.endsWith(ProgressSuffix))
        return {};
    QByteArray fileName = progressName.chopped(ProgressSuffix.size()).toUtf8();
    if (isHashedProgressName(progressName)) {
        // Its first entry names the file, once written whole.
        if (!contents.contains('\n'))
            return {};
        const QByteArray head = contents.left(contents.indexOf('\n'));
        if (!head.startsWith(NameEntry))
            return {.kind = ProgressSubject::Foreign, .fileName = QByteArray()};
        fileName = QByteArray::fromPercentEncoding(head.mid(NameEntry.size()));
    }
    // The name must lead back to this very progress file. A hashed one whose entry says
    // "20240315.txt" is foreign, since so short a name gets "20240315.txt.progress".
    if (!isPlainFileName(fileName) || progressFileName(fileName, nameMax) != progressName)
        return {.kind = ProgressSubject::Foreign, .fileName = QByteArray()};
    return {.kind = ProgressSubject::File, .fileName = fileName};
}
