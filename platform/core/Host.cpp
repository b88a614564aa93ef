/*
 * Reads the account, machine name and folders from the system, starts detached programs, and keeps
 * a lock file per program and user. The login name goes into the lock file's name and the fallback
 * temporary folder's name, so accounts sharing one temporary folder get separate paths. Making a
 * SingleInstance locks nothing until tryLock() succeeds.
 */
#include "Host.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>

#include <cerrno>
#include <pwd.h>
#include <unistd.h>

#include "SystemText.h"

QString Host::userLoginName()
{
    // The password database comes first, so a changed USER variable matters only when the account
    // has no entry there.
    if (const passwd *pw = getpwuid(geteuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

QString Host::computerName()
{
    // Taken once: Windows gives the name the computer started with, and a
    // save asks for it every time.
    static const QString name = QSysInfo::machineHostName().section(QLatin1Char('.'), 0, 0).toUpper().left(15);
    return name;
}

QString Host::programFolder()
{
    QString folder = QCoreApplication::applicationDirPath();
    // The size check keeps a bare "/" from becoming an empty path.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

QString Host::userTempFolder(const QString &program)
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    QString folder;
    if (!base.isEmpty())
        folder = base + QLatin1Char('/') + program;
    else
        folder = QStandardPaths::writableLocation(QStandardPaths::TempLocation) + QLatin1Char('/') + program
                 + QLatin1Char('-') + userLoginName();
    QDir dir;
    if (!dir.mkpath(folder))
        return QString();
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder;
}

bool Host::startProgram(const QString &folder, const QString &program, const QString &commandLine, QString *error)
{
    const QString path = QDir(folder).filePath(program);
    const QFileInfo info(path);
    if (!info.isFile() || !info.isExecutable()) {
        // A folder or a file without execute permission reports EACCES, a missing path ENOENT.
        if (error)
            *error = fileErrorText(path, info.exists() ? EACCES : ENOENT);
        return false;
    }
    // Empty pieces are kept, so a value ending in a blank arrives whole once
    // the receiver joins its arguments with single blanks again.
    QProcess process;
    process.setProgram(path);
    // "a  b" gives "a", "" and "b". Splitting an empty string would pass one empty argument, hence
    // the separate case.
    process.setArguments(commandLine.isEmpty() ? QStringList() : commandLine.split(QLatin1Char(' ')));
    process.setWorkingDirectory(folder);
    if (!process.startDetached()) {
        if (error)
            *error =
                withSystemText(QStringLiteral("無法啟動程式"), path + QStringLiteral(": ") + process.errorString());
        return false;
    }
    return true;
}

struct SingleInstance::Impl {
    QLockFile lock;
    explicit Impl(const QString &path) : lock(path) { }
};

SingleInstance::SingleInstance(const QString &program)
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty())
        base = QDir::tempPath();
    d = new Impl(base + QLatin1Char('/') + program + QLatin1Char('-') + Host::userLoginName()
                 + QStringLiteral(".lock"));
    // Zero turns off expiry by age, so a long-running instance keeps its lock; one left by a dead
    // process can still be taken over.
    d->lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance()
{
    // QLockFile's destructor unlocks if the lock is held.
    delete d;
}

bool SingleInstance::tryLock()
{
    return d->lock.tryLock(0);
}
