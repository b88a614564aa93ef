#pragma once
// Text files as the suite keeps them: written in code page 950 ("ANSI" on the
// Traditional-Chinese systems) with CR LF; read as UTF-8 when the bytes are
// valid UTF-8, else as code page 950.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace TextFile {
// The ICU name of code page 950 as Windows has it; ICU's "cp950" is another table.
inline constexpr char AnsiCodec[] = "windows-950";

QByteArray encodeAnsi(const QString &text);
QString decode(const QByteArray &bytes);

// Reads the whole file; false when it is missing or unreadable.
bool read(const QString &path, QString *text);
// Writes `lines`, each ended by CR LF, in code page 950. The file is written
// under a temporary name and renamed into place, so a failure leaves the old
// file intact and a link at `path` is replaced, never followed.
bool writeLines(const QString &path, const QStringList &lines, QString *error = nullptr);
// Same, for bytes already encoded.
bool writeBytes(const QString &path, const QByteArray &bytes, QString *error = nullptr);
// Appends `lines`, each ended by CR LF, in code page 950, creating the file
// when it is missing (a log, which is only ever added to).
bool appendLines(const QString &path, const QStringList &lines, QString *error = nullptr);
} // namespace TextFile
