#include "ProgramUpdate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "SystemText.h"
#include "SafeFile.h"

namespace fs = std::filesystem;

namespace {
fs::path toPath(const QString &path)
{
    return fs::path(QFile::encodeName(path).toStdString());
}

bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

// A folder itself, not a link to one.
bool isRealFolder(const QString &path)
{
    std::error_code code;
    return fs::symlink_status(toPath(path), code).type() == fs::file_type::directory;
}

bool isExecutable(fs::perms perms)
{
    return (perms & (fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec)) != fs::perms::none;
}
} // namespace

QStringList regularFiles(const QString &folder)
{
    QStringList names;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        std::error_code code;
        // Device files and sockets list as files too.
        if (fs::symlink_status(toPath(entry.filePath()), code).type() == fs::file_type::regular)
            names << entry.fileName();
    }
    return names;
}

bool isProgramFile(const QString &path)
{
    std::error_code code;
    const fs::file_status status = fs::symlink_status(toPath(path), code);
    return !code && status.type() == fs::file_type::regular && isExecutable(status.permissions());
}

QStringList programFiles(const QString &folder)
{
    QStringList programs;
    for (const QString &name : regularFiles(folder)) {
        if (name.compare(LauncherProgram, Qt::CaseInsensitive) != 0
            && name.compare(BackupFileName, Qt::CaseInsensitive) != 0 && isProgramFile(QDir(folder).filePath(name)))
            programs << name;
    }
    return programs;
}

std::optional<fs::file_time_type> modificationTime(const QString &path)
{
    std::error_code code;
    const fs::file_time_type time = fs::last_write_time(toPath(path), code);
    if (code)
        return std::nullopt;
    return time;
}

bool copyFileKeepingTime(const QString &source, const QString &target, QString *error)
{
    // O_NOFOLLOW: a link in the source's place is not copied, whatever it
    // points to, even when it appeared after the folder was listed.
    const int sourceHandle = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (sourceHandle < 0)
        return fail(error, fileErrorText(source, errno));
    QFile input;
    if (!input.open(sourceHandle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(sourceHandle);
        return fail(error, source + QStringLiteral(": ") + input.errorString());
    }
    struct stat info;
    if (::fstat(sourceHandle, &info) != 0)
        return fail(error, fileErrorText(source, errno));
    if (!S_ISREG(info.st_mode))
        return fail(error, fileErrorText(source, EINVAL));
    // Only the read, write and execute bits: a set-user-ID bit from the
    // shared folder is not carried over.
    const mode_t perms = info.st_mode & 0777;

    // Locked until the rename: another launcher's clean-up leaves a copy
    // that is still running alone.
    QTemporaryFile temp;
    if (!SafeFile::openTemporaryCopy(&temp, QFileInfo(target).absolutePath() + QLatin1Char('/')))
        return fail(error, target + QStringLiteral(": ") + temp.errorString());
    char buffer[1 << 16];
    for (;;) {
        const qint64 got = input.read(buffer, sizeof buffer);
        if (got < 0)
            return fail(error, source + QStringLiteral(": ") + input.errorString());
        if (got == 0)
            break;
        if (temp.write(buffer, got) != got)
            return fail(error, target + QStringLiteral(": ") + temp.errorString());
    }
    input.close();
    // On disk before the rename, so a crash leaves the old file or the new
    // one, never a torn one.
    if (!temp.flush() || ::fsync(temp.handle()) != 0)
        return fail(error, target + QStringLiteral(": ") + temp.errorString());

    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1] = info.st_mtim;
    if (::fchmod(temp.handle(), perms) != 0 || ::futimens(temp.handle(), times) != 0)
        return fail(error, fileErrorText(target, errno));
    // Where the file system allows, the copy had no name until here, so a
    // copy killed before leaves nothing; fileName() gives it one.
    if (std::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
        return fail(error, fileErrorText(target, errno));
    temp.setAutoRemove(false);
    return true;
}

void removeLeftoverCopies(const QString &folder)
{
    SafeFile::removeTemporaryCopies(folder);
    if (isRealFolder(folder + PictureFolderName))
        SafeFile::removeTemporaryCopies(folder + PictureFolderName + QLatin1Char('/'));
}

ProgramUpdate::ProgramUpdate(const QString &sourceFolder, const QString &localFolder)
    : m_source(sourceFolder), m_local(localFolder)
{ }

QString ProgramUpdate::backupPath() const
{
    return m_local + BackupFileName;
}

void ProgramUpdate::makeBackup()
{
    removeBackup();
    copyFileKeepingTime(m_local + MainScreenProgram, backupPath());
}

void ProgramUpdate::removeBackup()
{
    std::error_code code;
    fs::remove(toPath(backupPath()), code);
}

void ProgramUpdate::restoreBackup()
{
    if (QFileInfo::exists(backupPath()))
        copyFileKeepingTime(backupPath(), m_local + MainScreenProgram);
    removeBackup();
}

bool ProgramUpdate::copyInto(const QString &name, const QString &from, const QString &to, QString *error)
{
    if (onFile)
        onFile(name);
    return copyFileKeepingTime(from + name, to + name, error);
}

bool ProgramUpdate::copyFiles(QString *error)
{
    QStringList programs = programFiles(m_source);
    const bool hasMainScreen = programs.removeAll(MainScreenProgram) > 0;
    for (const QString &name : std::as_const(programs)) {
        if (!copyInto(name, m_source, m_local, error))
            return false;
    }

    // Neither pic folder may be a link: followed, a shared one would bring in
    // whatever it points to, and an installed one would take the pictures
    // elsewhere.
    const QString sourcePictures = m_source + PictureFolderName;
    const QString localPictures = m_local + PictureFolderName;
    std::error_code code;
    const fs::file_type sourceType = fs::symlink_status(toPath(sourcePictures), code).type();
    if (sourceType != fs::file_type::directory)
        return fail(error, fileErrorText(sourcePictures, sourceType == fs::file_type::not_found ? ENOENT : ENOTDIR));
    const fs::file_type localType = fs::symlink_status(toPath(localPictures), code).type();
    if (localType == fs::file_type::not_found) {
        fs::create_directory(toPath(localPictures), code);
        if (code)
            return fail(error, fileErrorText(localPictures, code.value()));
    } else if (localType != fs::file_type::directory) {
        return fail(error, fileErrorText(localPictures, ENOTDIR));
    }
    for (const QString &name : regularFiles(sourcePictures + QLatin1Char('/'))) {
        if (!copyInto(name, sourcePictures + QLatin1Char('/'), localPictures + QLatin1Char('/'), error))
            return false;
    }

    if (hasMainScreen && !copyInto(MainScreenProgram, m_source, m_local, error))
        return false;
    return true;
}
