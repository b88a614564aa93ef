#include "ImportFolderClaim.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>

#include "Clock.h"

ImportFolderClaim::ImportFolderClaim(const QString &folder) : m_lock(folder + ClaimFileName), m_folder(folder)
{
    m_lock.setStaleLockTime(StaleTime);
}

ImportFolderClaim::Outcome ImportFolderClaim::claim()
{
    if (!m_lock.tryLock(0))
        return m_lock.error() == QLockFile::LockFailedError ? Outcome::HeldByAnother : Outcome::Failed;
    // Taking over a claim means opening its file for writing: whoever may
    // write the folder (another user of a shared workstation) may take over
    // what a killed holder left.
    const QFileDevice::Permissions folder = QFileInfo(m_folder).permissions();
    QFileDevice::Permissions mode =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    if (folder & QFileDevice::WriteGroup)
        mode |= QFileDevice::WriteGroup;
    if (folder & QFileDevice::WriteOther)
        mode |= QFileDevice::WriteOther;
    QFile::setPermissions(m_lock.fileName(), mode);
    m_touched = Clock::now();
    return Outcome::Claimed;
}

QString ImportFolderClaim::holder() const
{
    qint64 pid = 0;
    QString host;
    QString program;
    if (!m_lock.getLockInfo(&pid, &host, &program))
        return QStringLiteral("另一個匯入程式");
    return QStringLiteral("%1 的 %2（程序 %3）")
        .arg(host, program.isEmpty() ? QStringLiteral("匯入程式") : program)
        .arg(pid);
}

QString ImportFolderClaim::errorText() const
{
    return QStringLiteral("無法建立 %1（%2）")
        .arg(m_lock.fileName(),
             m_lock.error() == QLockFile::PermissionError ? QStringLiteral("沒有權限") : QStringLiteral("無法寫入"));
}

void ImportFolderClaim::keepFresh()
{
    const QDateTime now = Clock::now();
    if (!m_lock.isLocked() || qAbs(m_touched.msecsTo(now)) < std::chrono::milliseconds(TouchInterval).count())
        return;
    m_touched = now;
    // On its own host the claim is judged by its holder's process; another
    // host can only go by the file's age.
    ::utimensat(AT_FDCWD, QFile::encodeName(m_lock.fileName()).constData(), nullptr, 0);
}
