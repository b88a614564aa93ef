#include "SafeFile.h"

#include <QFileInfo>
#include <QList>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "SystemText.h"
#include "TextFile.h"

namespace {

SafeFile::Result done()
{
    return {};
}

SafeFile::Result failure(SafeFile::Result::Kind kind, const QString &message)
{
    return {.kind = kind, .message = message};
}

QString notRegularText(const QString &path, mode_t mode)
{
    return QStringLiteral("%1 是%2，不是一般檔案").arg(path, SafeFile::fileKindText(mode));
}

// "無法寫入檔案：<path>: No space left on device".
QString cannotWriteText(const QString &path, int cause)
{
    return withSystemText(QStringLiteral("無法寫入檔案"), path + QStringLiteral(": ") + systemErrorText(cause));
}

// After a failed open: a link put in the file's place since it was looked at
// is still a link.
SafeFile::Result openFailed(const QString &path, int cause)
{
    const QString message = fileErrorText(path, cause);
    if (cause == ELOOP)
        return failure(SafeFile::Result::Link, message);
    if (cause == EACCES || cause == EPERM)
        return failure(SafeFile::Result::Denied, message);
    return failure(cause == ENOENT ? SafeFile::Result::Missing : SafeFile::Result::Failed, message);
}

// What stands at `name` before it is opened as a file: a link is not
// followed, and a pipe or a device is not opened at all (an open may wait, or
// do something). Done when it is a regular file, a folder (whose open fails
// on its own) or missing.
SafeFile::Result lookBeforeOpening(int dirFd, const QByteArray &name, const QString &path)
{
    struct stat info;
    if (::fstatat(dirFd, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return done();
    if (S_ISLNK(info.st_mode))
        return failure(SafeFile::Result::Link, fileErrorText(path, ELOOP));
    if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode))
        return failure(SafeFile::Result::NotRegular, notRegularText(path, info.st_mode));
    return done();
}

// Takes over `fd` once it shows a regular file; closes it otherwise.
SafeFile::Result adoptRegular(int fd, const QString &path, QFile *file, QIODevice::OpenMode mode)
{
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        const int cause = errno;
        ::close(fd);
        return failure(SafeFile::Result::Failed, fileErrorText(path, cause));
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return failure(SafeFile::Result::NotRegular, notRegularText(path, info.st_mode));
    }
    if (!file->open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return failure(SafeFile::Result::Failed, QStringLiteral("%1：%2").arg(path, file->errorString()));
    }
    return done();
}

bool isTemporaryCopyName(const QByteArray &name)
{
    constexpr int Places = 6;
    const QByteArray prefix(SafeFile::TemporaryCopyPrefix.data(), SafeFile::TemporaryCopyPrefix.size());
    if (name.size() != prefix.size() + Places || !name.startsWith(prefix))
        return false;
    return std::all_of(name.cbegin() + prefix.size(), name.cend(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
}

QByteArray temporaryCopyName()
{
    static const char Places[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray name(SafeFile::TemporaryCopyPrefix.data(), SafeFile::TemporaryCopyPrefix.size());
    for (int i = 0; i < 6; ++i)
        name += Places[QRandomGenerator::global()->bounded(int(sizeof Places - 1))];
    return name;
}

// The folder a path names a file in, and the file's name there.
std::pair<QString, QByteArray> splitPath(const QString &path)
{
    const QFileInfo info(path);
    return {info.absolutePath() + QLatin1Char('/'), QFile::encodeName(info.fileName())};
}

} // namespace

QString SafeFile::fileKindText(mode_t mode)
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

int SafeFile::openNoFollow(const QByteArray &path, int flags, mode_t mode)
{
    return openAt(AT_FDCWD, path, flags, mode);
}

int SafeFile::openAt(int dirFd, const QByteArray &name, int flags, mode_t mode)
{
    return ::openat(dirFd, name.constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode);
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

SafeFile::Result SafeFile::giveModes(int fd, const SharedModes &modes, const QString &path)
{
    struct stat info;
    if (::fstat(fd, &info) != 0)
        return failure(Result::Failed, fileErrorText(path, errno));
    if (info.st_uid != ::geteuid())
        return done();
    // An account outside the folder's group cannot give it; whoever may
    // write the folder still may through the other permissions.
    if (modes.group != gid_t(-1) && info.st_gid != modes.group)
        (void)::fchown(fd, uid_t(-1), modes.group);
    const mode_t wanted = S_ISDIR(info.st_mode) ? modes.folder : modes.file;
    if ((info.st_mode & wanted) != wanted && ::fchmod(fd, (info.st_mode & 07777) | wanted) != 0)
        return failure(Result::Failed, fileErrorText(path, errno));
    return done();
}

SafeFile::Folder::~Folder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

SafeFile::Folder::Folder(Folder &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)), m_path(other.m_path) { }

SafeFile::Folder &SafeFile::Folder::operator=(Folder &&other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_path = other.m_path;
    }
    return *this;
}

SafeFile::Result SafeFile::Folder::open(const QString &path, Folder *folder)
{
    *folder = Folder();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int cause = errno;
        Result result = failure(cause == ENOENT    ? Result::Missing
                                : cause == ENOTDIR ? Result::NotRegular
                                                   : Result::Failed,
                                fileErrorText(path, cause));
        errno = cause; // for a caller that names another path
        return result;
    }
    folder->m_fd = fd;
    folder->m_path = path;
    return done();
}

QString SafeFile::Folder::pathOf(QByteArrayView name) const
{
    return m_path + TextFile::readableFileName(name);
}

SafeFile::SharedModes SafeFile::Folder::sharedModes() const
{
    SharedModes modes;
    struct stat info;
    if (::fstat(m_fd, &info) != 0)
        return modes;
    modes.file = S_IRUSR | S_IWUSR | (info.st_mode & (S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH));
    modes.folder = S_IRWXU | (info.st_mode & (S_IRWXG | S_IRWXO));
    modes.group = info.st_gid;
    return modes;
}

SafeFile::Result SafeFile::Folder::openSub(const QByteArray &name, const SharedModes &modes, Folder *sub) const
{
    *sub = Folder();
    const QString path = pathOf(name);
    struct stat info;
    if (::fstatat(m_fd, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT)
            return failure(Result::Failed, fileErrorText(path, errno));
        if (::mkdirat(m_fd, name.constData(), modes.folder) != 0 && errno != EEXIST)
            return failure(Result::Failed, withSystemText(QStringLiteral("無法建立資料夾"),
                                                          path + QStringLiteral(": ") + systemErrorText(errno)));
    }
    const int fd = ::openat(m_fd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int cause = errno;
        if (cause == ELOOP || cause == ENOTDIR) {
            const bool known = ::fstatat(m_fd, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0;
            if (cause == ELOOP || (known && S_ISLNK(info.st_mode)))
                return failure(Result::Link, fileErrorText(path, ELOOP));
            return failure(Result::NotRegular,
                           QStringLiteral("%1 是%2，不是資料夾")
                               .arg(path, known ? fileKindText(info.st_mode) : QStringLiteral("檔案")));
        }
        return failure(cause == ENOENT ? Result::Missing : Result::Failed, fileErrorText(path, cause));
    }
    sub->m_fd = fd;
    sub->m_path = path + QLatin1Char('/');
    // The umask, or a run killed before it gave them, may have left it
    // short of them.
    return giveModes(fd, modes, path);
}

SafeFile::Result SafeFile::Folder::lookAt(const QByteArray &name, struct stat *info) const
{
    if (::fstatat(m_fd, name.constData(), info, AT_SYMLINK_NOFOLLOW) == 0)
        return done();
    const int cause = errno;
    return failure(cause == ENOENT ? Result::Missing : Result::Failed, fileErrorText(pathOf(name), cause));
}

bool SafeFile::Folder::stillAt(const QByteArray &name, int fd) const
{
    struct stat opened;
    struct stat named;
    return ::fstat(fd, &opened) == 0 && ::fstatat(m_fd, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0
           && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

SafeFile::Result SafeFile::Folder::create(const QByteArray &name, const SharedModes &modes, int *fd) const
{
    *fd = openAt(m_fd, name, O_RDWR | O_CREAT | O_EXCL, modes.file);
    if (*fd < 0) {
        const int cause = errno;
        return failure(cause == EEXIST ? Result::Exists : Result::Failed, fileErrorText(pathOf(name), cause));
    }
    const Result given = giveModes(*fd, modes, pathOf(name));
    if (!given) {
        ::unlinkat(m_fd, name.constData(), 0);
        ::close(*fd);
        *fd = -1;
    }
    return given;
}

SafeFile::Result SafeFile::Folder::openRegular(const QByteArray &name, QFile *file) const
{
    const QString path = pathOf(name);
    const Result looked = lookBeforeOpening(m_fd, name, path);
    if (!looked)
        return looked;
    // Non-blocking, so a pipe put in the file's place since cannot stall the
    // open; the kind is checked again on the opened file.
    const int fd = openAt(m_fd, name, O_RDONLY);
    if (fd < 0)
        return openFailed(path, errno);
    // Read in pieces of the reader's own size, with no copy kept beside them.
    return adoptRegular(fd, path, file, QIODevice::ReadOnly | QIODevice::Unbuffered);
}

SafeFile::Result SafeFile::Folder::readRegular(const QByteArray &name, QByteArray *bytes, qint64 maxBytes) const
{
    QFile file;
    const Result opened = openRegular(name, &file);
    if (!opened)
        return opened;
    // Anyone who may write the folder may put a file of any size here, a
    // sparse one costing nothing: one larger than what is asked for is not
    // the file asked for, and is not read.
    if (file.size() > maxBytes)
        return failure(Result::Failed, fileErrorText(pathOf(name), EFBIG));
    bytes->clear();
    char piece[64 * 1024];
    qint64 n = 0;
    while ((n = file.read(piece, sizeof piece)) > 0) {
        if (bytes->size() + n > maxBytes)
            return failure(Result::Failed, fileErrorText(pathOf(name), EFBIG));
        bytes->append(piece, qsizetype(n));
    }
    if (n < 0)
        return failure(Result::Failed, QStringLiteral("%1：%2").arg(pathOf(name), file.errorString()));
    return done();
}

SafeFile::Result SafeFile::Folder::openForAppend(const QByteArray &name, QFile *file,
                                                 const std::optional<SharedModes> &modes) const
{
    const QString path = pathOf(name);
    const Result looked = lookBeforeOpening(m_fd, name, path);
    if (!looked)
        return looked;
    // A pipe put in the file's place since fails the open (ENXIO) instead of
    // waiting for a reader.
    constexpr int flags = O_WRONLY | O_APPEND;
    int fd = openAt(m_fd, name, flags | O_CREAT | O_EXCL, modes ? modes->file : 0666);
    if (fd < 0 && errno == EEXIST)
        fd = openAt(m_fd, name, flags);
    if (fd < 0) {
        const int cause = errno;
        Result result = openFailed(path, cause);
        if (result.kind == Result::Failed)
            result.message = cannotWriteText(path, cause);
        return result;
    }
    const Result adopted = adoptRegular(fd, path, file, QIODevice::WriteOnly | QIODevice::Append);
    if (!adopted || !modes)
        return adopted;
    return giveModes(file->handle(), *modes, path);
}

SafeFile::Result SafeFile::Folder::append(const QByteArray &name, QByteArrayView bytes,
                                          const std::optional<SharedModes> &modes) const
{
    QFile file;
    const Result opened = openForAppend(name, &file, modes);
    if (!opened)
        return opened;
    return writeAll(file.handle(), bytes, pathOf(name));
}

SafeFile::Result SafeFile::Folder::removeIfStillAt(const QByteArray &name, int fd) const
{
    if (!stillAt(name, fd))
        return failure(Result::Moved, QStringLiteral("%1 已非原檔").arg(pathOf(name)));
    if (::unlinkat(m_fd, name.constData(), 0) == 0)
        return done();
    const int cause = errno;
    return failure(cause == ENOENT ? Result::Missing : Result::Failed, fileErrorText(pathOf(name), cause));
}

SafeFile::Result SafeFile::Folder::removeLinkThroughGate(const QByteArray &name, const QByteArray &gate,
                                                         const SharedModes &modes) const
{
    int fd = -1;
    const Result made = create(gate, modes, &fd);
    if (made.kind == Result::Exists)
        return failure(Result::Busy, made.message);
    if (!made)
        return made;
    if (tryLock(fd) == Lock::Held || !stillAt(gate, fd)) {
        ::close(fd);
        return done();
    }
    struct stat info;
    if (::fstatat(m_fd, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode))
        ::unlinkat(m_fd, name.constData(), 0);
    ::unlinkat(m_fd, gate.constData(), 0);
    ::close(fd);
    return done();
}

QList<QByteArray> SafeFile::Folder::entries() const
{
    QList<QByteArray> names;
    // A listing of its own, which leaves the handle's position alone.
    const int fd = ::openat(m_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!dir) {
        if (fd >= 0)
            ::close(fd);
        return names;
    }
    while (const dirent *entry = ::readdir(dir))
        if (qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0)
            names.append(QByteArray(entry->d_name));
    ::closedir(dir);
    return names;
}

void SafeFile::Folder::removeTemporaryCopies() const
{
    for (const QByteArray &name : entries()) {
        if (!isTemporaryCopyName(name))
            continue;
        const int fd = openAt(m_fd, name, O_RDONLY);
        if (fd < 0)
            continue;
        struct stat opened;
        // A lock we cannot take belongs to a copy still being written; under
        // the lock, the name must still be the file's.
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && tryLock(fd) == Lock::Taken)
            removeIfStillAt(name, fd);
        ::close(fd);
    }
}

SafeFile::Replacement::Replacement(const Folder &folder, const QByteArray &name,
                                   std::optional<SharedModes> newFileModes)
    : m_folder(folder), m_name(name), m_modes(newFileModes)
{ }

SafeFile::Replacement::~Replacement()
{
    if (m_fd < 0)
        return;
    m_folder.removeIfStillAt(m_temp, m_fd);
    ::close(m_fd);
}

SafeFile::Result SafeFile::Replacement::open()
{
    SharedModes modes = m_modes.value_or(SharedModes{.file = 0644});
    // A file already there keeps its permissions (a client site may keep its
    // file private); a link in its place gives none of its own.
    struct stat existing;
    if (m_folder.lookAt(m_name, &existing) && S_ISREG(existing.st_mode))
        modes.file = existing.st_mode & 0777;
    const QString path = m_folder.pathOf(m_name);
    for (int attempt = 0; attempt < 100; ++attempt) {
        m_temp = temporaryCopyName();
        m_fd = openAt(m_folder.handle(), m_temp, O_RDWR | O_CREAT | O_EXCL, modes.file);
        if (m_fd < 0 && errno == EEXIST)
            continue;
        if (m_fd < 0)
            return failure(Result::Failed, withSystemText(QStringLiteral("無法建立檔案"),
                                                          path + QStringLiteral(": ") + systemErrorText(errno)));
        // Locked while it is written, so that removeTemporaryCopies leaves it.
        tryLock(m_fd);
        // Given exactly, whatever the umask, so whoever may remove a copy a
        // killed writer left can.
        if (modes.group != gid_t(-1))
            (void)::fchown(m_fd, uid_t(-1), modes.group);
        if (::fchmod(m_fd, modes.file) != 0)
            return failure(Result::Failed, fileErrorText(path, errno));
        return done();
    }
    return failure(Result::Failed, fileErrorText(path, EEXIST));
}

SafeFile::Result SafeFile::Replacement::write(QByteArrayView bytes)
{
    // Straight to the descriptor: a full disk then says why.
    return writeAll(m_fd, bytes, m_folder.pathOf(m_name));
}

SafeFile::Result SafeFile::Replacement::commit()
{
    // rename(2) replaces a link at the name rather than writing through it.
    if (::renameat(m_folder.handle(), m_temp.constData(), m_folder.handle(), m_name.constData()) != 0)
        return failure(Result::Failed, fileErrorText(m_folder.pathOf(m_name), errno));
    ::close(m_fd);
    m_fd = -1;
    return done();
}

SafeFile::Result SafeFile::readBytes(const QString &path, QByteArray *bytes, qint64 maxBytes)
{
    // Non-blocking, so a pipe in the file's place cannot stall the open; its
    // kind is checked on the opened file, not on the name.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return openFailed(path, errno);
    QByteArray data;
    Result result;
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        result = failure(Result::Failed, fileErrorText(path, errno));
    } else if (!S_ISREG(info.st_mode)) {
        result = failure(Result::NotRegular, notRegularText(path, info.st_mode));
    } else if (info.st_size > maxBytes) {
        result = failure(Result::Failed, fileErrorText(path, EFBIG));
    } else {
        // Read to the end, never past the limit, whatever the size said.
        data.resize(qsizetype(qMin<qint64>(maxBytes + 1, qMax<qint64>(info.st_size + 1, 4096))));
        qint64 used = 0;
        for (;;) {
            if (used == data.size()) {
                if (used > maxBytes) {
                    result = failure(Result::Failed, fileErrorText(path, EFBIG));
                    break;
                }
                data.resize(qsizetype(qMin<qint64>(maxBytes + 1, used * 2)));
            }
            const ssize_t n = ::read(fd, data.data() + used, size_t(data.size() - used));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                result = failure(Result::Failed, fileErrorText(path, errno));
                break;
            }
            if (n == 0)
                break;
            used += n;
        }
        if (result && used > maxBytes)
            result = failure(Result::Failed, fileErrorText(path, EFBIG));
        data.resize(qsizetype(used));
    }
    ::close(fd);
    if (result && bytes)
        *bytes = data;
    return result;
}

SafeFile::Result SafeFile::writeBytes(const QString &path, QByteArrayView bytes)
{
    const auto [folderPath, name] = splitPath(path);
    Folder folder;
    Result result = Folder::open(folderPath, &folder);
    if (!result)
        return failure(Result::Failed, withSystemText(QStringLiteral("無法建立檔案"),
                                                      path + QStringLiteral(": ") + systemErrorText(errno)));
    Replacement file(folder, name);
    result = file.open();
    if (result)
        result = file.write(bytes);
    if (result)
        result = file.commit();
    return result;
}

SafeFile::Result SafeFile::writeAll(int fd, QByteArrayView bytes, const QString &path)
{
    // A write cut short (a full disk) says why only when the rest is tried.
    while (!bytes.isEmpty()) {
        const ssize_t written = ::write(fd, bytes.data(), size_t(bytes.size()));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return failure(Result::Failed, cannotWriteText(path, written < 0 ? errno : EIO));
        bytes = bytes.sliced(written);
    }
    return done();
}

bool SafeFile::openTemporaryCopy(QTemporaryFile *file, const QString &folder)
{
    file->setFileTemplate(folder + TemporaryCopyPrefix + QStringLiteral("XXXXXX"));
    if (!file->open())
        return false;
    tryLock(file->handle());
    return true;
}

void SafeFile::removeTemporaryCopies(const QString &folder)
{
    Folder opened;
    if (Folder::open(folder, &opened))
        opened.removeTemporaryCopies();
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

SafeFile::Result SafeFile::readPieces(QFile &file, const QString &path, qint64 pieceBytes,
                                      const std::function<bool(QByteArrayView)> &take)
{
    if (!file.seek(0))
        return failure(Result::Failed, QStringLiteral("%1：%2").arg(path, file.errorString()));
    QByteArray piece(pieceBytes, Qt::Uninitialized);
    for (;;) {
        const qint64 got = file.read(piece.data(), pieceBytes);
        if (got < 0)
            return failure(Result::Failed, QStringLiteral("%1：%2").arg(path, file.errorString()));
        if (got == 0)
            return done();
        if (!take(QByteArrayView(piece.constData(), got)))
            return failure(Result::Failed, QString());
    }
}
