#include "TextFile.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include "SafeFile.h"

namespace {
const char *g_ansi = TextFile::AnsiCodec;

// The characters of `text` that code page 950 has no code for.
QString unencodable(const QString &text)
{
    QString missing;
    for (int i = 0; i < text.size(); ++i) {
        const int length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        QStringEncoder encoder(g_ansi);
        const QByteArray bytes = encoder.encode(character);
        if (encoder.hasError() && !missing.contains(character))
            missing += character;
        i += length - 1;
    }
    return missing;
}

bool isAnsiLead(uchar lead)
{
    return lead > 0x80 && lead < 0xFF;
}

bool isAnsiTrail(uchar trail)
{
    return (trail >= 0x40 && trail <= 0x7E) || (trail >= 0xA1 && trail <= 0xFE);
}

// Bytes of the code page 950 character at `i`: 1 for ASCII, 2 for a lead
// byte followed by a trail byte, 0 when no character begins there (0x80 and
// 0xFF are never characters; a lead byte needs its trail).
qsizetype ansiCharLength(QByteArrayView bytes, qsizetype i)
{
    const uchar lead = uchar(bytes[i]);
    if (lead < 0x80)
        return 1;
    if (!isAnsiLead(lead) || i + 1 == bytes.size())
        return 0;
    return isAnsiTrail(uchar(bytes[i + 1])) ? 2 : 0;
}

QStringDecoder decoderFor(TextFile::Encoding encoding, QStringConverter::Flags flags)
{
    switch (encoding) {
    case TextFile::Encoding::Ansi:
        break;
    case TextFile::Encoding::Utf8:
        return QStringDecoder(QStringConverter::Utf8, flags);
    case TextFile::Encoding::Utf16LE:
        return QStringDecoder(QStringConverter::Utf16LE, flags);
    case TextFile::Encoding::Utf16BE:
        return QStringDecoder(QStringConverter::Utf16BE, flags);
    }
    return QStringDecoder(g_ansi, flags);
}

QString missingCodecText()
{
    return QStringLiteral("系統沒有代碼頁 950 (%1) 的編碼").arg(QString::fromLatin1(g_ansi));
}
} // namespace

const char *TextFile::ansiCodecName()
{
    return g_ansi;
}

void TextFile::setAnsiCodecName(const char *name)
{
    g_ansi = name;
}

QByteArray TextFile::encodeAnsi(const QString &text, bool *ok)
{
    QStringEncoder encoder(g_ansi);
    if (!encoder.isValid()) {
        if (ok)
            *ok = false;
        return QByteArray();
    }
    QByteArray bytes = encoder.encode(text);
    if (ok)
        *ok = !encoder.hasError();
    return bytes;
}

void TextFile::EncodingGuess::add(QByteArrayView bytes)
{
    if (m_head.size() < 3)
        m_head += bytes.first(qMin<qsizetype>(3 - m_head.size(), bytes.size()));
    for (const char c : bytes) {
        const uchar b = uchar(c);
        if (b < 0x80 && m_utf8Pending == 0 && !m_ansiTrailDue) {
            if (b == '\n')
                endLine();
            continue;
        }
        if (b >= 0x80)
            m_nonAscii = true;
        // Both walks take the same characters as decoding does: well-formed
        // ones, greedily; the first that is not decides the line.
        if (m_utf8Pending > 0) {
            if (b < m_utf8Low || b > m_utf8High) {
                m_utf8 = false;
                m_utf8Pending = 0;
            } else {
                --m_utf8Pending;
                m_utf8Low = 0x80;
                m_utf8High = 0xBF;
            }
        } else if (b >= 0x80 && m_utf8) {
            if (b >= 0xC2 && b <= 0xDF) {
                m_utf8Pending = 1;
            } else if (b >= 0xE0 && b <= 0xEF) {
                m_utf8Pending = 2;
                m_utf8Low = b == 0xE0 ? 0xA0 : 0x80;
                m_utf8High = b == 0xED ? 0x9F : 0xBF;
            } else if (b >= 0xF0 && b <= 0xF4) {
                m_utf8Pending = 3;
                m_utf8Low = b == 0xF0 ? 0x90 : 0x80;
                m_utf8High = b == 0xF4 ? 0x8F : 0xBF;
            } else {
                m_utf8 = false;
            }
        }
        if (m_ansiTrailDue) {
            m_ansiTrailDue = false;
            if (!isAnsiTrail(b))
                m_ansi = false;
        } else if (b >= 0x80 && m_ansi) {
            if (isAnsiLead(b))
                m_ansiTrailDue = true;
            else
                m_ansi = false;
        }
        if (b == '\n')
            endLine();
    }
}

void TextFile::EncodingGuess::endLine()
{
    if (m_nonAscii) {
        // A character cut off by the line's end is none.
        const bool utf8 = m_utf8 && m_utf8Pending == 0;
        const bool ansi = m_ansi && !m_ansiTrailDue;
        if (utf8 && !ansi)
            ++m_utf8Only;
        else if (ansi && !utf8)
            ++m_ansiOnly;
    }
    m_nonAscii = false;
    m_utf8 = true;
    m_ansi = true;
    m_utf8Pending = 0;
    m_utf8Low = 0x80;
    m_utf8High = 0xBF;
    m_ansiTrailDue = false;
}

TextFile::Encoding TextFile::EncodingGuess::encoding() const
{
    // Read as code page 950, a UTF-16 file would split into lines of NULs:
    // its mark, or exactly one NUL in the first two bytes (an ASCII first
    // character without the mark), shows it.
    if (m_head.startsWith("\xFF\xFE"))
        return Encoding::Utf16LE;
    if (m_head.startsWith("\xFE\xFF"))
        return Encoding::Utf16BE;
    if (m_head.size() >= 2 && (m_head.at(0) == '\0') != (m_head.at(1) == '\0'))
        return m_head.at(1) == '\0' ? Encoding::Utf16LE : Encoding::Utf16BE;
    // Time clocks write code page 950, and its double bytes often happen to
    // be valid UTF-8 as well (羅瑋 is C3B9 DEB3): a file is UTF-8 only when
    // it says so with its mark, or when more of its lines read only as UTF-8
    // than only as code page 950 (one damaged line does not switch a file).
    if (m_head.startsWith("\xEF\xBB\xBF"))
        return Encoding::Utf8;
    EncodingGuess whole = *this;
    whole.endLine();
    return whole.m_utf8Only > whole.m_ansiOnly ? Encoding::Utf8 : Encoding::Ansi;
}

TextFile::Decoder::Decoder(Encoding encoding)
    : m_encoding(encoding),
      m_first(decoderFor(encoding, QStringConverter::Flag::Stateless)),
      m_rest(decoderFor(encoding, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom))
{ }

bool TextFile::Decoder::isValid() const
{
    return m_first.isValid() && m_rest.isValid();
}

QString TextFile::Decoder::decode(QByteArrayView bytes, bool atStart)
{
    if (m_encoding == Encoding::Utf16LE || m_encoding == Encoding::Utf16BE) {
        // A byte left over at the file's end is half a character.
        if (bytes.size() % 2 != 0)
            return decode(bytes.chopped(1), atStart) + QChar(QChar::ReplacementCharacter);
    }
    if (m_encoding != Encoding::Ansi) {
        // Even stateless, a decoder remembers that it has passed the mark.
        if (atStart)
            m_first.resetState();
        QString text = (atStart ? m_first : m_rest).decode(bytes);
        if (atStart && m_encoding == Encoding::Utf8 && text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        return text;
    }
    // The converter sees only whole characters: a byte that begins none is
    // replaced here, so it can neither swallow the line end after it nor
    // pass as a character of its own (0x80 and 0xFF).
    QString text;
    text.reserve(bytes.size());
    qsizetype clean = 0;
    qsizetype i = 0;
    while (i < bytes.size()) {
        const qsizetype length = ansiCharLength(bytes, i);
        if (length > 0) {
            i += length;
            continue;
        }
        text += m_rest.decode(bytes.sliced(clean, i - clean));
        text += QChar(QChar::ReplacementCharacter);
        clean = ++i;
    }
    text += m_rest.decode(bytes.sliced(clean));
    return text;
}

QString TextFile::decode(const QByteArray &bytes, bool *ok)
{
    EncodingGuess guess;
    guess.add(bytes);
    Decoder decoder(guess.encoding());
    if (ok)
        *ok = decoder.isValid();
    return decoder.isValid() ? decoder.decode(bytes, true) : QString();
}

QString TextFile::readableFileName(QByteArrayView name)
{
    const auto escaped = [](QByteArrayView bytes) {
        QString text;
        for (const char byte : bytes)
            text += QString::asprintf("\\x%02X", uchar(byte));
        return text;
    };
    // Whatever could break the shown line or reorder it: a name must never
    // pass for another entry, or read as another name.
    const auto movesText = [](char32_t c) {
        switch (QChar::category(c)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return true;
        default:
            return false;
        }
    };
    QString text;
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString asUtf8 = utf8.decode(name);
    if (!utf8.hasError()) {
        for (qsizetype i = 0; i < asUtf8.size(); ++i) {
            const qsizetype length = asUtf8.at(i).isHighSurrogate() && i + 1 < asUtf8.size() ? 2 : 1;
            const QString character = asUtf8.mid(i, length);
            text += movesText(character.toUcs4().value(0)) ? escaped(character.toUtf8()) : character;
            i += length - 1;
        }
        return text;
    }
    QStringDecoder ansi(g_ansi, QStringConverter::Flag::Stateless);
    qsizetype i = 0;
    while (i < name.size()) {
        const uchar byte = uchar(name[i]);
        const qsizetype length = ansiCharLength(name, i);
        QString character;
        if (length == 1 && byte < 0x80)
            character = QLatin1Char(char(byte));
        else if (length == 2 && ansi.isValid())
            character = ansi.decode(name.sliced(i, 2));
        // A byte that begins no character, or a pair in a gap of the table.
        if (character.isEmpty() || character.contains(QChar(QChar::ReplacementCharacter))) {
            text += escaped(name.sliced(i, 1));
            ++i;
        } else {
            text += movesText(character.toUcs4().value(0)) ? escaped(name.sliced(i, length)) : character;
            i += length;
        }
    }
    return text;
}

TextFile::LineReader::LineReader(QIODevice &file, Encoding encoding, qint64 end, qsizetype maxLineBytes,
                                 qsizetype pieceBytes)
    : m_file(file),
      m_encoding(encoding),
      m_decoder(encoding),
      m_end(end),
      m_maxLineBytes(maxLineBytes),
      m_pieceBytes(qMax<qsizetype>(1, pieceBytes)),
      m_unit(encoding == Encoding::Utf16LE || encoding == Encoding::Utf16BE ? 2 : 1)
{ }

void TextFile::LineReader::seek(qint64 position, qint64 lineNumber)
{
    m_buffer.clear();
    m_bufferStart = position;
    m_lineStart = 0;
    m_scanned = 0;
    m_skipping = false;
    m_exhausted = false;
    m_failed = false;
    m_lineNumber = lineNumber;
}

char16_t TextFile::LineReader::unitAt(qsizetype i) const
{
    const auto byte = [&](qsizetype k) { return char16_t(uchar(m_buffer.at(k))); };
    switch (m_encoding) {
    case Encoding::Utf16LE:
        return char16_t(byte(i) | byte(i + 1) << 8);
    case Encoding::Utf16BE:
        return char16_t(byte(i) << 8 | byte(i + 1));
    case Encoding::Ansi:
    case Encoding::Utf8:
        break;
    }
    return byte(i);
}

bool TextFile::LineReader::findLineEnd(qsizetype *lineEnd, qsizetype *breakEnd)
{
    const qsizetype size = m_buffer.size();
    qsizetype i = m_scanned;
    for (; i + m_unit <= size; i += m_unit) {
        const char16_t unit = unitAt(i);
        if (unit != u'\n' && unit != u'\r')
            continue;
        *lineEnd = i;
        *breakEnd = i + m_unit;
        if (unit == u'\n')
            return true;
        // CR LF is one line end, CR alone another: the unit after a CR may
        // be in the next piece.
        if (i + 2 * m_unit <= size) {
            if (unitAt(i + m_unit) == u'\n')
                *breakEnd += m_unit;
            return true;
        }
        if (m_exhausted)
            return true;
        break;
    }
    m_scanned = i;
    return false;
}

bool TextFile::LineReader::readPiece()
{
    const qint64 at = m_bufferStart + m_buffer.size();
    if (m_exhausted || at >= m_end) {
        m_exhausted = true;
        return false;
    }
    // What is behind the line being read is dropped, and so is a long
    // line's text: only its end is looked for.
    const qsizetype drop = m_skipping ? m_scanned : m_lineStart;
    m_buffer.remove(0, drop);
    m_bufferStart += drop;
    m_lineStart = 0;
    m_scanned -= drop;
    if (m_file.pos() != at && !m_file.seek(at)) {
        m_error = m_file.errorString();
        m_failed = true;
        return false;
    }
    const qsizetype old = m_buffer.size();
    const qint64 want = qMin<qint64>(m_pieceBytes, m_end - at);
    m_buffer.resize(old + qsizetype(want));
    const qint64 got = m_file.read(m_buffer.data() + old, want);
    if (got < 0) {
        m_buffer.resize(old);
        m_error = m_file.errorString();
        m_failed = true;
        return false;
    }
    m_buffer.resize(old + qsizetype(got));
    // A file cut short since its size was taken ends where it ends.
    if (got == 0 || at + got >= m_end)
        m_exhausted = true;
    return got > 0;
}

TextFile::LineReader::Step TextFile::LineReader::next(QString *line)
{
    for (;;) {
        qsizetype lineEnd = 0;
        qsizetype breakEnd = 0;
        const bool found = findLineEnd(&lineEnd, &breakEnd);
        if (!found) {
            if (m_scanned - m_lineStart > m_maxLineBytes)
                m_skipping = true;
            if (readPiece())
                continue;
            if (m_failed)
                return Step::Failed;
            // The last line, without a line end; nothing when none is left.
            if (m_lineStart == m_buffer.size() && !m_skipping)
                return Step::End;
            lineEnd = breakEnd = m_buffer.size();
        }
        ++m_lineNumber;
        const bool tooLong = m_skipping || lineEnd - m_lineStart > m_maxLineBytes;
        if (!tooLong) {
            const bool atStart = m_bufferStart + m_lineStart == 0;
            *line = m_decoder.decode(QByteArrayView(m_buffer).sliced(m_lineStart, breakEnd - m_lineStart), atStart);
            // Its line end, decoded with it so that a broken character
            // before it reads as within the whole text.
            line->chop((breakEnd - lineEnd) / m_unit);
        }
        m_skipping = false;
        m_lineStart = m_scanned = breakEnd;
        return tooLong ? Step::TooLong : Step::Line;
    }
}

bool TextFile::read(const QString &path, QString *text, qint64 maxBytes)
{
    QByteArray bytes;
    if (!SafeFile::readBytes(path, &bytes, maxBytes))
        return false;
    bool ok = false;
    const QString decoded = decode(bytes, &ok);
    if (!ok)
        return false;
    if (text)
        *text = decoded;
    return true;
}

bool TextFile::writeLines(const QString &path, const QStringList &lines, QString *error)
{
    if (!QStringEncoder(g_ansi).isValid()) {
        if (error)
            *error = missingCodecText();
        return false;
    }
    QByteArray bytes;
    for (const QString &line : lines) {
        bool ok = false;
        bytes += encodeAnsi(line, &ok);
        // A "?" in place of the character would be read back as a
        // different value; the old file is better than a damaged one.
        if (!ok) {
            if (error)
                *error = QStringLiteral("代碼頁 950 無法表示的字元: %1").arg(unencodable(line));
            return false;
        }
        bytes += "\r\n";
    }
    const SafeFile::Result written = SafeFile::writeBytes(path, bytes);
    if (!written && error)
        *error = written.message;
    return bool(written);
}
