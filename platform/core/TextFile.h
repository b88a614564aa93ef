#pragma once
// Text files as the suite keeps them: written in code page 950 ("ANSI" on the
// Traditional-Chinese systems) with CR LF; read as code page 950 unless the
// file shows it is UTF-16 (Windows' "Unicode") or UTF-8. A file is read in
// one encoding throughout.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/types.h>

class QFile;
class QTemporaryFile;

namespace TextFile {
// The ICU name of code page 950 as Windows has it; ICU's "cp950" is another table.
inline constexpr char AnsiCodec[] = "windows-950";

// What read() accepts unless told otherwise, and what a configuration file
// may hold: anything larger is not a file the suite wrote.
inline constexpr qint64 DefaultMaxBytes = 16 * 1024 * 1024;
inline constexpr qint64 ConfigMaxBytes = 64 * 1024;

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

// Reads the whole file; false when it is missing, unreadable, not a regular
// file (a pipe or a device would block or never end) or larger than
// `maxBytes`.
bool read(const QString &path, QString *text, qint64 maxBytes = DefaultMaxBytes);
// Same, the bytes as they are.
bool readBytes(const QString &path, QByteArray *bytes, qint64 maxBytes = DefaultMaxBytes);
// True when `path` is a regular file (after links) of at most `maxBytes`.
bool isReadableFile(const QString &path, qint64 maxBytes = DefaultMaxBytes);

// Writes `lines`, each ended by CR LF, in code page 950. Nothing is written
// when a character cannot be stored in code page 950. The file is written
// under a temporary name and renamed into place, so a failure leaves the old
// file intact and a link at `path` is replaced, never followed; a file that
// was there keeps its permissions.
bool writeLines(const QString &path, const QStringList &lines, QString *error = nullptr);
// Same, for bytes already encoded.
bool writeBytes(const QString &path, const QByteArray &bytes, QString *error = nullptr);
// Appends `lines`, each ended by CR LF, in code page 950, creating the file
// when it is missing (a log, which is only ever added to). A link in the
// file's place is not followed and a pipe or device not written: both fail.
bool appendLines(const QString &path, const QStringList &lines, QString *error = nullptr);

// Files in a folder that others may write, whose names decide nothing: a link
// in a file's place is never followed, and a pipe or a device is never opened
// (an open may wait, or do something), so nothing there can block the program
// or be written through. `error` names the path and what went wrong.
enum class Opened {
    Done,
    Missing,
    Link,       // a symbolic link in the file's place
    NotRegular, // a folder, a pipe, a device...
    Failed,
};
// What a file of another kind than a regular file is: "資料夾", "具名管道"...
QString fileKindText(mode_t mode);
// Reads a whole regular file.
Opened readRegular(const QString &path, QByteArray *bytes, QString *error);
// Opens a regular file to add to it, creating it when it is missing.
Opened openRegularForAppend(const QString &path, QFile *file, QString *error);
// Adds `bytes` to a regular file, creating it when it is missing.
Opened appendRegular(const QString &path, const QByteArray &bytes, QString *error);

// Writes every byte of `bytes` to the file open as `fd`, unbuffered. On
// failure `error` names `path` and what the system said ("無法寫入檔案：
// <path>: No space left on device").
bool writeAll(int fd, QByteArrayView bytes, const QString &path, QString *error);

// Files the suite writes whole under a name of its own before renaming them
// into place (writeBytes, an update's copies) are named ".Feldrin-copy." and
// six letters or digits: hidden, of the suite, so no person or device gives
// a file that name, and short, so it fits whatever the name of the file it
// becomes.
inline constexpr QLatin1String TemporaryCopyPrefix(".Feldrin-copy.");
// Opens `file` as a new temporary copy in `folder` (ending in "/"), locked
// while it is open, so that removeTemporaryCopies leaves a copy still being
// written alone.
bool openTemporaryCopy(QTemporaryFile *file, const QString &folder);
// Removes the temporary copies that killed writers left in `folder` (ending
// in "/"): regular files of that name whose lock is free. Nothing else goes,
// and no link is followed.
void removeTemporaryCopies(const QString &folder);

// The code page the files are read and written in (AnsiCodec); tests point
// it at a missing one.
const char *ansiCodecName();
void setAnsiCodecName(const char *name);
} // namespace TextFile
