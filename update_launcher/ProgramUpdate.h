#pragma once
// What an update copies from the shared folder into the program folder, and
// how each file gets there: never half-written, with the shared file's time,
// so the main screen's time tells whether an update finished.
#include <QLatin1String>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <optional>

inline constexpr QLatin1String MainScreenProgram("Sarvoth");
inline constexpr QLatin1String LauncherProgram("Feldrin");
// Backup of the installed main screen while an update runs.
inline constexpr QLatin1String BackupFileName("tmplk_exe");
inline constexpr QLatin1String PictureFolderName("pic");

// The regular files of a folder's top level in listing order: no links, no
// subfolders, no hidden files.
QStringList regularFiles(const QString &folder);
// A regular file (not a link) with an execute permission bit.
bool isProgramFile(const QString &path);
// The programs among them: the executable ones, except the launcher itself
// and the backup (any letter case).
QStringList programFiles(const QString &folder);

// The last-modified time; nothing when the file is missing or unreadable.
std::optional<std::filesystem::file_time_type> modificationTime(const QString &path);

// Copies `source`, a regular file and not a link, to a temporary copy
// (TextFile's ".Feldrin-copy." name, hidden, so never listed as a program or
// picture) beside `target`, gives it the source's modification time and
// permission bits, and renames it over `target` (which replaces a link there
// rather than writing through it). On failure the target is untouched and no
// temporary file remains; a copy killed half-way leaves its temporary file
// for removeLeftoverCopies.
bool copyFileKeepingTime(const QString &source, const QString &target, QString *error = nullptr);

// Removes the temporary files that killed copies left in the program folder
// `folder` (ending in "/") and in its pic folder. A copy still running holds
// its file locked, so another launcher's copy is never taken away.
void removeLeftoverCopies(const QString &folder);

// One update of the program folder `localFolder` from `sourceFolder`; both
// end in "/".
class ProgramUpdate
{
public:
    ProgramUpdate(const QString &sourceFolder, const QString &localFolder);

    // Called with each file's name just before it is copied.
    std::function<void(const QString &name)> onFile;

    // A fresh backup of the installed main screen. A backup left by an
    // earlier crash goes first, so a failed copy here leaves none rather
    // than an old one.
    void makeBackup();
    // The programs, then the pictures, then the main screen last, so its
    // time is the shared one only once everything else arrived. False with
    // the reason at the first failure.
    bool copyFiles(QString *error = nullptr);
    // Puts the backup back over the main screen, whole, and removes it.
    void restoreBackup();
    void removeBackup();

    QString backupPath() const;

private:
    bool copyInto(const QString &name, const QString &from, const QString &to, QString *error);

    QString m_source;
    QString m_local;
};
