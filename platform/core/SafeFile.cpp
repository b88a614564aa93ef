#include "SafeFile.h"

#include <QList>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

int SafeFile::openNoFollow(const QByteArray &path, int flags, mode_t mode)
{
    return ::open(path.constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode);
}

SafeFile::Lock SafeFile::tryLock(int fd)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return Lock::Taken;
    return errno == EWOULDBLOCK ? Lock::Held : Lock::Unavailable;
}

bool SafeFile::lockSeenByOtherHosts(int fd)
{
    struct stat info;
    if (::fstat(fd, &info) != 0)
        return false;
    const QByteArray device = QByteArray::number(major(info.st_dev)) + ':' + QByteArray::number(minor(info.st_dev));
    QFile mounts(QStringLiteral("/proc/self/mountinfo"));
    if (!mounts.open(QIODevice::ReadOnly))
        return false;
    // "36 35 0:53 / /mnt/clock rw - nfs4 server:/clock rw,vers=4.2,local_lock=none"
    for (const QByteArray &line : mounts.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() > 2 && fields.at(2) == device)
            return locksSharedBetweenHosts(line);
    }
    return false;
}

bool SafeFile::locksSharedBetweenHosts(const QByteArray &mountInfoLine)
{
    // "<id> <parent> <device> <root> <mount point> <options> [optional fields] - <type> <source> <super options>"
    const QList<QByteArray> fields = mountInfoLine.trimmed().split(' ');
    const qsizetype separator = fields.indexOf("-");
    if (separator < 0 || separator + 3 >= fields.size())
        return false;
    const QByteArray &type = fields.at(separator + 1);
    // NFS sends flock locks to its server unless mounted to keep them on
    // the client; other file systems are not known to.
    if (type != "nfs" && type != "nfs4")
        return false;
    const QList<QByteArray> options = fields.at(separator + 3).split(',');
    return !options.contains("nolock") && !options.contains("local_lock=flock") && !options.contains("local_lock=all");
}

bool SafeFile::stillAt(int fd, const QByteArray &path)
{
    struct stat opened;
    struct stat named;
    return ::fstat(fd, &opened) == 0 && ::lstat(path.constData(), &named) == 0 && opened.st_dev == named.st_dev
           && opened.st_ino == named.st_ino;
}

SafeFile::Removal SafeFile::removeIfStillAt(int fd, const QByteArray &path)
{
    if (!stillAt(fd, path))
        return Removal::Moved;
    return ::unlink(path.constData()) == 0 ? Removal::Removed : Removal::Failed;
}

SafeFile::GateRemoval SafeFile::removeLinkThroughGate(const QByteArray &path, const QByteArray &gate, mode_t mode)
{
    const int fd = openNoFollow(gate, O_RDWR | O_CREAT | O_EXCL, mode);
    if (fd < 0)
        return errno == EEXIST ? GateRemoval::GateTaken : GateRemoval::Failed;
    if (tryLock(fd) == Lock::Held || !stillAt(fd, gate)) {
        ::close(fd);
        return GateRemoval::Removed;
    }
    struct stat info;
    if (::lstat(path.constData(), &info) == 0 && S_ISLNK(info.st_mode))
        ::unlink(path.constData());
    ::unlink(gate.constData());
    ::close(fd);
    return GateRemoval::Removed;
}

QByteArray SafeFile::readHead(int fd, qsizetype maxBytes)
{
    QByteArray contents(maxBytes, Qt::Uninitialized);
    qsizetype used = 0;
    while (used < contents.size()) {
        const ssize_t n = ::pread(fd, contents.data() + used, size_t(contents.size() - used), off_t(used));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        used += n;
    }
    contents.truncate(used);
    return contents;
}

bool SafeFile::readPieces(QFile &file, const QString &path, qint64 pieceBytes,
                          const std::function<bool(QByteArrayView)> &take, QString *error)
{
    if (!file.seek(0)) {
        *error = QStringLiteral("%1：%2").arg(path, file.errorString());
        return false;
    }
    QByteArray piece(pieceBytes, Qt::Uninitialized);
    for (;;) {
        const qint64 got = file.read(piece.data(), pieceBytes);
        if (got < 0) {
            *error = QStringLiteral("%1：%2").arg(path, file.errorString());
            return false;
        }
        if (got == 0)
            return true;
        if (!take(QByteArrayView(piece.constData(), got)))
            return false;
    }
}
