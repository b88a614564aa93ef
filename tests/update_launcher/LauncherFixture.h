#pragma once
// Folders for the launcher's tests: files with a given content, mode and age.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QString>

#include <chrono>
#include <filesystem>

namespace launcher_test {
namespace fs = std::filesystem;

inline fs::path path(const QString &file)
{
    return fs::path(QFile::encodeName(file).toStdString());
}

// Writes `file` (making its folder) with `mode` and a modification time
// `ageHours` before now.
inline bool makeFile(const QString &file, const QByteArray &content, fs::perms mode = fs::perms(0755), int ageHours = 0)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(content) != content.size())
        return false;
    f.close();
    std::error_code code;
    fs::permissions(path(file), mode, fs::perm_options::replace, code);
    if (code)
        return false;
    fs::last_write_time(path(file), fs::file_time_type::clock::now() - std::chrono::hours(ageHours), code);
    return !code;
}

inline QByteArray contentOf(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline fs::file_time_type timeOf(const QString &file)
{
    return fs::last_write_time(path(file));
}

inline fs::perms modeOf(const QString &file)
{
    return fs::symlink_status(path(file)).permissions();
}

// Names in `folder` that an interrupted copy would leave (hidden files).
inline QStringList leftovers(const QString &folder)
{
    return QDir(folder)
        .entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)
        .filter(QRegularExpression(QStringLiteral("^\\.")));
}
} // namespace launcher_test
