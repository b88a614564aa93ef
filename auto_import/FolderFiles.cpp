#include "FolderFiles.h"

#include <QDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "SystemText.h"
#include "TextFile.h"

namespace {
QString notRegularText(const QString &path, mode_t mode)
{
    return QStringLiteral("%1 是%2，不是一般檔案").arg(path, fileKindText(mode));
}

QString systemText(int errnoValue)
{
    return QString::fromLocal8Bit(std::strerror(errnoValue));
}

// What stands at `path`, before it is opened: a link is not followed, and a
// pipe or a device is not opened at all (an open may wait, or do something).
// Done when it is a regular file, a folder (whose open fails on its own) or
// missing.
FolderFileResult lookAt(const QString &path, QString *error)
{
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return FolderFileResult::Done;
    if (S_ISLNK(info.st_mode)) {
        *error = fileErrorText(path, ELOOP);
        return FolderFileResult::Link;
    }
    if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
        *error = notRegularText(path, info.st_mode);
        return FolderFileResult::NotRegular;
    }
    return FolderFileResult::Done;
}

// After a failed open: a link put in the file's place since it was looked at
// is still a link.
FolderFileResult openFailed(const QString &path, int cause, QString *error)
{
    *error = fileErrorText(path, cause);
    if (cause == ELOOP)
        return FolderFileResult::Link;
    return cause == ENOENT ? FolderFileResult::Missing : FolderFileResult::Failed;
}

// Takes over `fd` once it shows a regular file; closes it otherwise.
FolderFileResult adoptRegular(int fd, const QString &path, QFile *file, QIODevice::OpenMode mode, QString *error)
{
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        *error = fileErrorText(path, errno);
        ::close(fd);
        return FolderFileResult::Failed;
    }
    if (!S_ISREG(info.st_mode)) {
        *error = notRegularText(path, info.st_mode);
        ::close(fd);
        return FolderFileResult::NotRegular;
    }
    if (!file->open(fd, mode, QFileDevice::AutoCloseHandle)) {
        *error = QStringLiteral("%1：%2").arg(path, file->errorString());
        ::close(fd);
        return FolderFileResult::Failed;
    }
    return FolderFileResult::Done;
}
} // namespace

QString fileKindText(mode_t mode)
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

FolderFileResult readFolderFile(const QString &path, QByteArray *bytes, QString *error)
{
    const FolderFileResult kind = lookAt(path, error);
    if (kind != FolderFileResult::Done)
        return kind;
    // Non-blocking, so a pipe put in the file's place since cannot stall the
    // open; the kind is checked again on the opened file.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return openFailed(path, errno, error);
    QFile file;
    const FolderFileResult opened = adoptRegular(fd, path, &file, QIODevice::ReadOnly, error);
    if (opened != FolderFileResult::Done)
        return opened;
    *bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *error = QStringLiteral("%1：%2").arg(path, file.errorString());
        return FolderFileResult::Failed;
    }
    return FolderFileResult::Done;
}

FolderFileResult openFolderFileForAppend(const QString &path, QFile *file, QString *error)
{
    const FolderFileResult kind = lookAt(path, error);
    if (kind != FolderFileResult::Done)
        return kind;
    // A pipe put in the file's place since fails the open (ENXIO) instead of
    // waiting for a reader.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        const int cause = errno;
        const FolderFileResult result = openFailed(path, cause, error);
        if (result == FolderFileResult::Failed)
            *error = withSystemText(QStringLiteral("無法寫入檔案"), path + QStringLiteral(": ") + systemText(cause));
        return result;
    }
    return adoptRegular(fd, path, file, QIODevice::WriteOnly | QIODevice::Append, error);
}

FolderFileResult appendToFolderFile(const QString &path, const QByteArray &bytes, QString *error)
{
    QFile file;
    const FolderFileResult opened = openFolderFileForAppend(path, &file, error);
    if (opened != FolderFileResult::Done)
        return opened;
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        *error = withSystemText(QStringLiteral("無法寫入檔案"), path + QStringLiteral(": ") + file.errorString());
        return FolderFileResult::Failed;
    }
    return FolderFileResult::Done;
}

bool isTemporaryCopyName(const QString &name)
{
    // Only copies of input files ("*.txt", whatever the letter case) are
    // written into the folders this is used on.
    const QString copied = TextFile::temporaryNameTarget(name);
    return copied.size() > 4 && copied.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive);
}

void removeTemporaryCopies(const QString &folder)
{
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::System | QDir::Hidden)) {
        if (!isTemporaryCopyName(name))
            continue;
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        struct stat info;
        if (::lstat(path.constData(), &info) == 0 && S_ISREG(info.st_mode))
            ::unlink(path.constData());
    }
}
