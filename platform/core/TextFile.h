#pragma once
// Text files as the suite keeps them: written in code page 950 ("ANSI" on the
// Traditional-Chinese systems) with CR LF; read as code page 950 unless the
// file shows it is UTF-16 (Windows' "Unicode") or UTF-8. A file is read in
// one encoding throughout.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include "SafeFile.h"

namespace TextFile {
// The ICU name of code page 950 as Windows has it; ICU's "cp950" is another table.
inline constexpr char AnsiCodec[] = "windows-950";

// What read() accepts unless told otherwise, and what a configuration file
// may hold.
inline constexpr qint64 DefaultMaxBytes = SafeFile::DefaultMaxBytes;
inline constexpr qint64 ConfigMaxBytes = SafeFile::ConfigMaxBytes;

// The encodings a file is read in, one a file.
enum class Encoding { Ansi, Utf8, Utf16LE, Utf16BE };

// The encoding of a file's bytes, given in pieces of any size: the rule
// decode() applies, kept in a few counters however large the file.
class EncodingGuess
{
public:
    void add(QByteArrayView bytes);
    // Once every byte is added.
    Encoding encoding() const;

private:
    void endLine();

    QByteArray m_head; // the file's first bytes, for its byte-order mark
    qint64 m_utf8Only = 0;
    qint64 m_ansiOnly = 0;
    // The line being added.
    bool m_nonAscii = false;
    bool m_utf8 = true;
    bool m_ansi = true;
    int m_utf8Pending = 0; // continuation bytes still due
    uchar m_utf8Low = 0x80;
    uchar m_utf8High = 0xBF;
    bool m_ansiTrailDue = false;
};

// Text in one encoding, a piece at a time. A piece ended by a line end reads
// as it does within the whole text.
class Decoder
{
public:
    explicit Decoder(Encoding encoding);
    // False when code page 950 is needed and not available.
    bool isValid() const;
    // `atStart` when the bytes begin the file: a byte-order mark there is no
    // text. Bytes with no character become U+FFFD.
    QString decode(QByteArrayView bytes, bool atStart);

private:
    Encoding m_encoding;
    QStringDecoder m_first; // a file's first bytes
    QStringDecoder m_rest;  // any other bytes: U+FEFF is text there
};

// The lines of a file (or any device that seeks) opened for reading, in one
// encoding (CR LF, LF or CR end a line; a last line end adds no line), read
// piece by piece: it holds one piece and the line being read, however large
// the file, and reads no further than `end`. A line longer than
// `maxLineBytes` is given as too long, without its text.
class LineReader
{
public:
    LineReader(QIODevice &file, Encoding encoding, qint64 end, qsizetype maxLineBytes,
               qsizetype pieceBytes = 64 * 1024);
    enum class Step { Line, TooLong, End, Failed };
    Step next(QString *line);
    bool isValid() const { return m_decoder.isValid(); }
    // The number of the line last given, 1-based; 0 before the first.
    qint64 lineNumber() const { return m_lineNumber; }
    // Where the next line begins, for seek().
    qint64 position() const { return m_bufferStart + m_lineStart; }
    // Back (or on) to a line's beginning that position() gave, after line
    // `lineNumber`.
    void seek(qint64 position, qint64 lineNumber);
    QString errorString() const { return m_error; }

private:
    // The end of the line beginning at m_lineStart and of its line end, once
    // the buffer holds them.
    bool findLineEnd(qsizetype *lineEnd, qsizetype *breakEnd);
    bool readPiece();
    char16_t unitAt(qsizetype i) const;

    QIODevice &m_file;
    const Encoding m_encoding;
    Decoder m_decoder;
    const qint64 m_end;
    const qsizetype m_maxLineBytes;
    const qsizetype m_pieceBytes;
    const int m_unit; // bytes of a code unit
    QByteArray m_buffer;
    qint64 m_bufferStart = 0; // the file position of m_buffer's first byte
    qsizetype m_lineStart = 0;
    qsizetype m_scanned = 0;  // the buffer is searched for the line's end up to here
    bool m_skipping = false;  // past maxLineBytes: the line's end is looked for
    bool m_exhausted = false; // nothing more to read up to `end`
    bool m_failed = false;
    qint64 m_lineNumber = 0;
    QString m_error;
};

// Code page 950 bytes of `text`. `ok` is false when a character has no code
// there (it is then written as "?") or the code page is not available.
QByteArray encodeAnsi(const QString &text, bool *ok = nullptr);
// UTF-16 when the bytes begin with its byte-order mark, or when exactly one
// of the first two bytes is NUL (an ASCII first character without the mark);
// else UTF-8 when they begin with its mark, or when more lines are UTF-8 and
// not code page 950 than the other way round; else code page 950. Bytes with
// no character (0x80 and 0xFF alone among them) become U+FFFD, each on its own
// line. `ok` is false when code page 950 is needed and not available.
QString decode(const QByteArray &bytes, bool *ok = nullptr);
// A file's name as people read it, from the bytes the file system holds,
// which need not be UTF-8 (a share mounted with another character set gives
// code page 950 names): UTF-8 where the bytes are that, else code page 950,
// with a byte that begins no character there shown as "\xFF". A character
// that breaks or reorders a line (a control or format character, a line or
// paragraph separator, a bidirectional override) is shown by its bytes either
// way ("\x0A", "\xE2\x80\xA8"), so that a name stays one line, in order.
QString readableFileName(QByteArrayView name);

// Reads the whole file (SafeFile::readBytes) and decodes it; false when it
// is missing, unreadable, not a regular file or larger than `maxBytes`.
bool read(const QString &path, QString *text, qint64 maxBytes = DefaultMaxBytes);

// Writes `lines`, each ended by CR LF, in code page 950, replacing the file
// as SafeFile::writeBytes does. Nothing is written when a character cannot be
// stored in code page 950.
bool writeLines(const QString &path, const QStringList &lines, QString *error = nullptr);

// The code page the files are read and written in (AnsiCodec); tests point
// it at a missing one.
const char *ansiCodecName();
void setAnsiCodecName(const char *name);
} // namespace TextFile
