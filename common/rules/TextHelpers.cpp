/*
 * Trims, escapes, parses and measures text for the rest of the suite. The byte functions walk the
 * text with ansiWidth, which reports a character's bytes and the UTF-16 units to step over, so
 * LeftBytes and AnsiByteLength agree on the count. The parsers give no value or 0 for text that
 * does not fit.
 */
#include "TextHelpers.h"

#include <QRegularExpression>
#include <QStringEncoder>

#include "TextFile.h"

namespace {
// Bytes of the character at `i` in code page 950, and how many UTF-16 units
// it spans. Each unit of a surrogate pair becomes one substitute byte.
int ansiWidth(QStringEncoder &ansi, const QString &text, qsizetype i, qsizetype *units)
{
    const QChar c = text.at(i);
    *units = 1;
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
        *units = 2;
        return 2;
    }
    // A lone half is not offered to the encoder; it counts as one substitute byte.
    if (c.isSurrogate())
        return 1;
    // Without a code page 950 converter the width is estimated: ASCII takes one byte, anything
    // else two.
    if (!ansi.isValid())
        return c.unicode() < 0x80 ? 1 : 2;
    const QByteArray bytes = ansi.encode(QStringView(&c, 1));
    // ICU drops some characters it cannot encode instead of substituting.
    return bytes.size() == 2 ? 2 : 1;
}
} // namespace

QString trimBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

QString likeEscape(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() + 2);
    for (const QChar c : text) {
        // The backslash is escaped too, or one typed by the user would act on the character after
        // it: 5%_a becomes 5\%\_a.
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('['))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped;
}

QString likeContainsPattern(const QString &text)
{
    return QLatin1Char('%') + likeEscape(text) + QLatin1Char('%');
}

QString withSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

bool allDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    // The plain range test refuses full-width and other Unicode digits, which QChar::isDigit would
    // accept.
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

std::optional<QTime> parseClockTime(const QString &text)
{
    const QString t = text.trimmed();
    // The size is tested first, so the reads at 2 and 5 stay in range.
    if (t.size() != 8 || t.at(2) != QLatin1Char(':') || t.at(5) != QLatin1Char(':'))
        return std::nullopt;
    if (!allDigits(t.left(2)) || !allDigits(t.mid(3, 2)) || !allDigits(t.right(2)))
        return std::nullopt;
    // Digits alone do not make a time: 24:00:00 passes the tests above and is refused by QTime.
    const QTime time(t.left(2).toInt(), t.mid(3, 2).toInt(), t.right(2).toInt());
    if (!time.isValid())
        return std::nullopt;
    return time;
}

double leadingNumber(const QString &text)
{
    // No exponent is matched, so "1e3" is 1, and "1.5.2" is 1.5.
    static const QRegularExpression number(QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)"));
    const QRegularExpressionMatch match = number.match(text);
    return match.hasMatch() ? match.captured(0).trimmed().toDouble() : 0;
}

QString withoutLoneSurrogates(const QString &text)
{
    QString whole;
    whole.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            whole += c;
            whole += text.at(++i);
        } else if (!c.isSurrogate()) {
            whole += c;
        }
    }
    return whole;
}

QString LeftBytes(const QString &text, int limit)
{
    if (limit <= 0)
        return QString();
    QStringEncoder ansi(TextFile::AnsiCodec, QStringEncoder::Flag::Stateless);
    int bytes = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        qsizetype units = 1;
        const int width = ansiWidth(ansi, text, i, &units);
        // Stops at the first character that does not fit, even if a narrower one follows: "A中文"
        // with limit 4 counts 1, 3, then 5, and gives "A中".
        if (bytes + width > limit)
            break;
        bytes += width;
        i += units;
    }
    return text.left(i);
}

int AnsiByteLength(const QString &text)
{
    QStringEncoder ansi(TextFile::AnsiCodec, QStringEncoder::Flag::Stateless);
    int bytes = 0;
    for (qsizetype i = 0; i < text.size();) {
        qsizetype units = 1;
        bytes += ansiWidth(ansi, text, i, &units);
        i += units;
    }
    return bytes;
}
