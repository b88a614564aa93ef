#include "TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "SystemText.h"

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

// Read as code page 950, a UTF-16 file would split into lines of NULs.
std::optional<QStringConverter::Encoding> utf16Of(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xFE"))
        return QStringConverter::Utf16LE;
    if (bytes.startsWith("\xFE\xFF"))
        return QStringConverter::Utf16BE;
    if (bytes.size() < 2 || (bytes.at(0) == '\0') == (bytes.at(1) == '\0'))
        return std::nullopt;
    return bytes.at(1) == '\0' ? QStringConverter::Utf16LE : QStringConverter::Utf16BE;
}

// Bytes of the code page 950 character at `i`: 1 for ASCII, 2 for a lead
// byte followed by a trail byte, 0 when no character begins there (0x80 and
// 0xFF are never characters; a lead byte needs its trail).
qsizetype ansiCharLength(QByteArrayView bytes, qsizetype i)
{
    const uchar lead = uchar(bytes[i]);
    if (lead < 0x80)
        return 1;
    if (lead == 0x80 || lead == 0xFF || i + 1 == bytes.size())
        return 0;
    const uchar trail = uchar(bytes[i + 1]);
    return (trail >= 0x40 && trail <= 0x7E) || (trail >= 0xA1 && trail <= 0xFE) ? 2 : 0;
}

// Bytes of the UTF-8 character at `i`, 0 when no well-formed one begins there
// (overlong forms, surrogates and code points past U+10FFFF are none).
qsizetype utf8CharLength(QByteArrayView bytes, qsizetype i)
{
    const uchar lead = uchar(bytes[i]);
    if (lead < 0x80)
        return 1;
    qsizetype length = 0;
    uchar low = 0x80;
    uchar high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (i + length > bytes.size())
        return 0;
    for (qsizetype k = 1; k < length; ++k) {
        const uchar next = uchar(bytes[i + k]);
        if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF))
            return 0;
    }
    return length;
}

// Whether every character of the line is well formed in the encoding that
// `charLength` walks.
bool wellFormed(QByteArrayView line, qsizetype (*charLength)(QByteArrayView, qsizetype))
{
    for (qsizetype i = 0; i < line.size();) {
        const qsizetype length = charLength(line, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

// Time clocks write code page 950, and its double bytes often happen to be
// valid UTF-8 as well (羅瑋 is C3B9 DEB3): a file is UTF-8 only when it says
// so with its mark, or when more of its lines read only as UTF-8 than only
// as code page 950 (one damaged line does not switch a file).
bool readsAsUtf8(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return true;
    qsizetype utf8Only = 0;
    qsizetype ansiOnly = 0;
    for (qsizetype start = 0; start < bytes.size();) {
        qsizetype end = bytes.indexOf('\n', start);
        end = end < 0 ? bytes.size() : end + 1;
        const QByteArrayView line = bytes.sliced(start, end - start);
        start = end;
        if (std::all_of(line.begin(), line.end(), [](char c) { return uchar(c) < 0x80; }))
            continue;
        const bool utf8 = wellFormed(line, utf8CharLength);
        const bool ansi = wellFormed(line, ansiCharLength);
        if (utf8 && !ansi)
            ++utf8Only;
        else if (ansi && !utf8)
            ++ansiOnly;
    }
    return utf8Only > ansiOnly;
}

bool isTemporaryCopyName(const QString &name)
{
    constexpr int Places = 6;
    if (name.size() != TextFile::TemporaryCopyPrefix.size() + Places || !name.startsWith(TextFile::TemporaryCopyPrefix))
        return false;
    return std::all_of(name.cbegin() + TextFile::TemporaryCopyPrefix.size(), name.cend(),
                       [](QChar c) { return c.unicode() < 128 && c.isLetterOrNumber(); });
}

QString missingCodecText()
{
    return QStringLiteral("系統沒有代碼頁 950 (%1) 的編碼").arg(QString::fromLatin1(g_ansi));
}
QString notRegularText(const QString &path, mode_t mode)
{
    return QStringLiteral("%1 是%2，不是一般檔案").arg(path, TextFile::fileKindText(mode));
}

QString systemText(int errnoValue)
{
    return QString::fromLocal8Bit(std::strerror(errnoValue));
}

// What stands at `path`, before it is opened: a link is not followed, and a
// pipe or a device is not opened at all (an open may wait, or do something).
// Done when it is a regular file, a folder (whose open fails on its own) or
// missing.
TextFile::Opened lookAt(const QString &path, QString *error)
{
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return TextFile::Opened::Done;
    if (S_ISLNK(info.st_mode)) {
        *error = fileErrorText(path, ELOOP);
        return TextFile::Opened::Link;
    }
    if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
        *error = notRegularText(path, info.st_mode);
        return TextFile::Opened::NotRegular;
    }
    return TextFile::Opened::Done;
}

// After a failed open: a link put in the file's place since it was looked at
// is still a link.
TextFile::Opened openFailed(const QString &path, int cause, QString *error)
{
    *error = fileErrorText(path, cause);
    if (cause == ELOOP)
        return TextFile::Opened::Link;
    return cause == ENOENT ? TextFile::Opened::Missing : TextFile::Opened::Failed;
}

// Takes over `fd` once it shows a regular file; closes it otherwise.
TextFile::Opened adoptRegular(int fd, const QString &path, QFile *file, QIODevice::OpenMode mode, QString *error)
{
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        *error = fileErrorText(path, errno);
        ::close(fd);
        return TextFile::Opened::Failed;
    }
    if (!S_ISREG(info.st_mode)) {
        *error = notRegularText(path, info.st_mode);
        ::close(fd);
        return TextFile::Opened::NotRegular;
    }
    if (!file->open(fd, mode, QFileDevice::AutoCloseHandle)) {
        *error = QStringLiteral("%1：%2").arg(path, file->errorString());
        ::close(fd);
        return TextFile::Opened::Failed;
    }
    return TextFile::Opened::Done;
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

QString TextFile::decode(const QByteArray &bytes, bool *ok)
{
    if (ok)
        *ok = true;
    if (const std::optional<QStringConverter::Encoding> utf16 = utf16Of(bytes)) {
        QStringDecoder decoder(*utf16, QStringDecoder::Flag::Stateless);
        return decoder.decode(bytes);
    }
    if (readsAsUtf8(bytes)) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8.decode(bytes);
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        return text;
    }
    QStringDecoder ansi(g_ansi, QStringDecoder::Flag::Stateless);
    if (!ansi.isValid()) {
        if (ok)
            *ok = false;
        return QString();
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
        text += ansi.decode(QByteArrayView(bytes).sliced(clean, i - clean));
        text += QChar(QChar::ReplacementCharacter);
        clean = ++i;
    }
    text += ansi.decode(QByteArrayView(bytes).sliced(clean));
    return text;
}

bool TextFile::isReadableFile(const QString &path, qint64 maxBytes)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= maxBytes;
}

bool TextFile::readBytes(const QString &path, QByteArray *bytes, qint64 maxBytes)
{
    // Non-blocking, so a pipe in the file's place cannot stall the open; its
    // kind is checked on the opened file, not on the name.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    QByteArray data;
    bool ok = false;
    struct stat info;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= maxBytes) {
        // Read to the end, never past the limit, whatever the size said.
        data.resize(qsizetype(qMin<qint64>(maxBytes + 1, qMax<qint64>(info.st_size + 1, 4096))));
        qint64 used = 0;
        ok = true;
        for (;;) {
            if (used == data.size()) {
                if (used > maxBytes) {
                    ok = false;
                    break;
                }
                data.resize(qsizetype(qMin<qint64>(maxBytes + 1, used * 2)));
            }
            const ssize_t n = ::read(fd, data.data() + used, size_t(data.size() - used));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                ok = false;
                break;
            }
            if (n == 0)
                break;
            used += n;
        }
        ok = ok && used <= maxBytes;
        data.resize(qsizetype(used));
    }
    ::close(fd);
    if (ok && bytes)
        *bytes = data;
    return ok;
}

bool TextFile::read(const QString &path, QString *text, qint64 maxBytes)
{
    QByteArray bytes;
    if (!readBytes(path, &bytes, maxBytes))
        return false;
    bool ok = false;
    const QString decoded = decode(bytes, &ok);
    if (!ok)
        return false;
    if (text)
        *text = decoded;
    return true;
}

bool TextFile::writeBytes(const QString &path, const QByteArray &bytes, QString *error)
{
    auto fail = [&](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    // A file already there keeps its permissions (a client site may keep its
    // file private); a link in its place gives none of its own.
    mode_t mode = 0644;
    struct stat existing;
    if (::lstat(QFile::encodeName(path).constData(), &existing) == 0 && S_ISREG(existing.st_mode))
        mode = existing.st_mode & 0777;
    QTemporaryFile temp;
    if (!openTemporaryCopy(&temp, QFileInfo(path).absolutePath() + QLatin1Char('/')))
        return fail(withSystemText(QStringLiteral("無法建立檔案"), path + QStringLiteral(": ") + temp.errorString()));
    QString message;
    if (!writeAll(temp.handle(), bytes, path, &message))
        return fail(message);
    if (::fchmod(temp.handle(), mode) != 0)
        return fail(fileErrorText(path, errno));
    // rename(2) replaces a link at `path` rather than writing through it.
    if (std::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        return fail(fileErrorText(path, errno));
    temp.setAutoRemove(false);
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
    return writeBytes(path, bytes, error);
}

bool TextFile::appendLines(const QString &path, const QStringList &lines, QString *error)
{
    if (!QStringEncoder(g_ansi).isValid()) {
        if (error)
            *error = missingCodecText();
        return false;
    }
    QByteArray bytes;
    for (const QString &line : lines) {
        bytes += encodeAnsi(line);
        bytes += "\r\n";
    }
    QString message;
    if (appendRegular(path, bytes, &message) == Opened::Done)
        return true;
    if (error)
        *error = message;
    return false;
}

bool TextFile::writeAll(int fd, QByteArrayView bytes, const QString &path, QString *error)
{
    // A write cut short (a full disk) says why only when the rest is tried.
    while (!bytes.isEmpty()) {
        const ssize_t written = ::write(fd, bytes.data(), size_t(bytes.size()));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            const int cause = written < 0 ? errno : EIO;
            if (error)
                *error =
                    withSystemText(QStringLiteral("無法寫入檔案"), path + QStringLiteral(": ") + systemText(cause));
            return false;
        }
        bytes = bytes.sliced(written);
    }
    return true;
}

bool TextFile::openTemporaryCopy(QTemporaryFile *file, const QString &folder)
{
    file->setFileTemplate(folder + TemporaryCopyPrefix + QStringLiteral("XXXXXX"));
    if (!file->open())
        return false;
    ::flock(file->handle(), LOCK_EX | LOCK_NB);
    return true;
}

void TextFile::removeTemporaryCopies(const QString &folder)
{
    const QStringList names =
        QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDir::Unsorted);
    for (const QString &name : names) {
        if (!isTemporaryCopyName(name))
            continue;
        const QByteArray path = QFile::encodeName(folder + name);
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0)
            continue;
        struct stat opened;
        struct stat named;
        // A lock we cannot take belongs to a copy still being written; under
        // the lock, the name must still be the file's.
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            && ::lstat(path.constData(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
            ::unlink(path.constData());
        ::close(fd);
    }
}

QString TextFile::fileKindText(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("資料夾");
    if (S_ISLNK(mode))
        return QStringLiteral("符號連結");
    if (S_ISFIFO(mode))
        return QStringLiteral("具名管道");
    if (S_ISSOCK(mode))
        return QStringLiteral("通訊端");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("裝置檔");
    if (S_ISREG(mode))
        return QStringLiteral("檔案");
    return QStringLiteral("特殊檔案");
}

TextFile::Opened TextFile::readRegular(const QString &path, QByteArray *bytes, QString *error)
{
    const TextFile::Opened kind = lookAt(path, error);
    if (kind != TextFile::Opened::Done)
        return kind;
    // Non-blocking, so a pipe put in the file's place since cannot stall the
    // open; the kind is checked again on the opened file.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return openFailed(path, errno, error);
    QFile file;
    const TextFile::Opened opened = adoptRegular(fd, path, &file, QIODevice::ReadOnly, error);
    if (opened != TextFile::Opened::Done)
        return opened;
    *bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *error = QStringLiteral("%1：%2").arg(path, file.errorString());
        return TextFile::Opened::Failed;
    }
    return TextFile::Opened::Done;
}

TextFile::Opened TextFile::openRegularForAppend(const QString &path, QFile *file, QString *error)
{
    const TextFile::Opened kind = lookAt(path, error);
    if (kind != TextFile::Opened::Done)
        return kind;
    // A pipe put in the file's place since fails the open (ENXIO) instead of
    // waiting for a reader.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        const int cause = errno;
        const TextFile::Opened result = openFailed(path, cause, error);
        if (result == TextFile::Opened::Failed)
            *error = withSystemText(QStringLiteral("無法寫入檔案"), path + QStringLiteral(": ") + systemText(cause));
        return result;
    }
    return adoptRegular(fd, path, file, QIODevice::WriteOnly | QIODevice::Append, error);
}

TextFile::Opened TextFile::appendRegular(const QString &path, const QByteArray &bytes, QString *error)
{
    QFile file;
    const TextFile::Opened opened = openRegularForAppend(path, &file, error);
    if (opened != TextFile::Opened::Done)
        return opened;
    return writeAll(file.handle(), bytes, path, error) ? TextFile::Opened::Done : TextFile::Opened::Failed;
}
