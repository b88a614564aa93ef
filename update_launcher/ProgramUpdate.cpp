#include "ProgramUpdate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
fs::path toPath(const QString &path) { return fs::path(QFile::encodeName(path).toStdString()); }

QString describe(const std::error_code &code) { return QString::fromLocal8Bit(code.message()); }

bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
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
            && name.compare(BackupFileName, Qt::CaseInsensitive) != 0
            && isProgramFile(QDir(folder).filePath(name)))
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
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly))
        return fail(error, source + QStringLiteral(": ") + input.errorString());
    std::error_code code;
    const fs::file_time_type time = fs::last_write_time(toPath(source), code);
    if (code)
        return fail(error, source + QStringLiteral(": ") + describe(code));
    // Only the read, write and execute bits: a set-user-ID bit from the
    // shared folder is not carried over.
    const fs::perms perms = fs::status(toPath(source), code).permissions() & fs::perms::all;
    if (code)
        return fail(error, source + QStringLiteral(": ") + describe(code));

    const QFileInfo info(target);
    // Hidden, so that a copy cut short is never listed as a program.
    QTemporaryFile temp(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    if (!temp.open())
        return fail(error, target + QStringLiteral(": ") + temp.errorString());
    const QString tempName = temp.fileName();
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
    // On disk before the rename, so a crash leaves the old file or the new
    // one, never a torn one.
    if (!temp.flush() || ::fsync(temp.handle()) != 0)
        return fail(error, target + QStringLiteral(": ") + temp.errorString());
    temp.close();

    const fs::path tempPath = toPath(tempName);
    fs::permissions(tempPath, perms, fs::perm_options::replace, code);
    if (code)
        return fail(error, target + QStringLiteral(": ") + describe(code));
    fs::last_write_time(tempPath, time, code);
    if (code)
        return fail(error, target + QStringLiteral(": ") + describe(code));
    fs::rename(tempPath, toPath(target), code);
    if (code)
        return fail(error, target + QStringLiteral(": ") + describe(code));
    temp.setAutoRemove(false);
    return true;
}

ProgramUpdate::ProgramUpdate(const QString &sourceFolder, const QString &localFolder)
    : m_source(sourceFolder), m_local(localFolder)
{
}

QString ProgramUpdate::backupPath() const { return m_local + BackupFileName; }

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

    const QString sourcePictures = m_source + PictureFolderName + QLatin1Char('/');
    const QString localPictures = m_local + PictureFolderName + QLatin1Char('/');
    std::error_code code;
    if (!fs::is_directory(toPath(sourcePictures), code))
        return fail(error, sourcePictures + QStringLiteral(": ")
                               + describe(code ? code : std::make_error_code(std::errc::no_such_file_or_directory)));
    if (!fs::is_directory(toPath(localPictures), code)) {
        fs::create_directory(toPath(localPictures), code);
        if (code)
            return fail(error, localPictures + QStringLiteral(": ") + describe(code));
    }
    for (const QString &name : regularFiles(sourcePictures)) {
        if (!copyInto(name, sourcePictures, localPictures, error))
            return false;
    }

    if (hasMainScreen && !copyInto(MainScreenProgram, m_source, m_local, error))
        return false;
    return true;
}
