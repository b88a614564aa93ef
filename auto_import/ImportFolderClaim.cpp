#include "ImportFolderClaim.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "TextFile.h"
#include "SystemText.h"

namespace {
// How far tests have moved the touch clock on.
std::chrono::milliseconds g_touchClockAhead{0};

std::chrono::steady_clock::time_point touchClockNow()
{
    return std::chrono::steady_clock::now() + g_touchClockAhead;
}

// Whether the file open as `fd` is still the one named `path`. An open file
// keeps its inode number from being given to another file.
bool stillAt(int fd, const QByteArray &path)
{
    struct stat opened;
    struct stat named;
    return ::fstat(fd, &opened) == 0 && ::lstat(path.constData(), &named) == 0 && opened.st_dev == named.st_dev
           && opened.st_ino == named.st_ino;
}

// The file name of the program a process runs; "" when it cannot be told
// (another user's process, or no /proc).
QString processName(qint64 pid)
{
    const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
    QString name = QFileInfo(exe).fileName();
    if (name.endsWith(QLatin1String(" (deleted)")))
        name.chop(10);
    return name;
}

bool processRunning(qint64 pid, const QString &program)
{
    if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
        return false;
    // The number may have gone to another program since.
    const QString running = processName(pid);
    return running.isEmpty() || program.isEmpty() || running == program;
}

enum class Lock { Taken, Held, Unavailable };

// The claim's lock is held by its holder for as long as it holds the claim,
// and by whoever takes a claim over while it removes it.
Lock lockFile(int fd)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return Lock::Taken;
    return errno == EWOULDBLOCK ? Lock::Held : Lock::Unavailable;
}

QByteArray readHead(int fd)
{
    QByteArray contents(4096, Qt::Uninitialized);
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
} // namespace

ImportFolderClaim::Holder ImportFolderClaim::Holder::ofThisProcess()
{
    Holder self;
    self.pid = ::getpid();
    self.program = processName(self.pid);
    self.host = QSysInfo::machineHostName();
    self.machineId = QSysInfo::machineUniqueId();
    self.bootId = QSysInfo::bootUniqueId();
    return self;
}

ImportFolderClaim::Holder ImportFolderClaim::Holder::parse(const QByteArray &contents)
{
    QList<QByteArray> lines = contents.split('\n');
    for (QByteArray &line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    // The last line counts only when a line feed ends it.
    lines.removeLast();
    Holder holder;
    bool ok = false;
    const qint64 pid = lines.value(0).toLongLong(&ok);
    if (!ok || pid <= 0 || pid > INT_MAX)
        return holder;
    holder.pid = pid;
    holder.program = QString::fromUtf8(lines.value(1));
    holder.host = QString::fromUtf8(lines.value(2));
    holder.machineId = lines.value(3);
    holder.bootId = lines.value(4);
    return holder;
}

QByteArray ImportFolderClaim::Holder::format() const
{
    return QByteArray::number(pid) + '\n' + program.toUtf8() + '\n' + host.toUtf8() + '\n' + machineId + '\n' + bootId
           + '\n';
}

ImportFolderClaim::ImportFolderClaim(const QString &folder) : m_folder(folder), m_path(folder + ClaimFileName) { }

ImportFolderClaim::~ImportFolderClaim()
{
    if (m_fd < 0)
        return;
    // Under its lock no one else removes it, so the name is still ours
    // unless something moved it.
    const QByteArray path = QFile::encodeName(m_path);
    if (stillAt(m_fd, path))
        ::unlink(path.constData());
    ::close(m_fd);
}

ImportFolderClaim::Outcome ImportFolderClaim::claim()
{
    m_holder.clear();
    m_error.clear();
    // Each further attempt follows a change of the claim by another importer
    // at the same moment; one that keeps changing is another's to finish.
    for (int attempt = 0; attempt < 10; ++attempt) {
        switch (inspect(m_path)) {
        case Step::Claimed:
            return Outcome::Claimed;
        case Step::HeldByAnother:
            return Outcome::HeldByAnother;
        case Step::Failed:
            return Outcome::Failed;
        case Step::Again:
            break;
        }
    }
    return Outcome::HeldByAnother;
}

ImportFolderClaim::Step ImportFolderClaim::inspect(const QString &filePath)
{
    const bool isClaim = filePath == m_path;
    const QByteArray path = QFile::encodeName(filePath);
    struct stat info;
    if (::lstat(path.constData(), &info) != 0) {
        if (errno != ENOENT)
            return failed(fileErrorText(filePath, errno));
        return isClaim ? create() : Step::Again;
    }
    if (S_ISLNK(info.st_mode) && isClaim)
        return removeLink();
    if (!S_ISREG(info.st_mode))
        return failed(QStringLiteral("%1 是%2，不是匯入資料夾的鎖定檔，未匯入")
                          .arg(filePath, TextFile::fileKindText(info.st_mode)));
    // A holder of another user on a shared workstation may have left its
    // claim unwritable for us; reading it is enough to judge it.
    int fd = ::open(path.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0 && errno == EACCES)
        fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return errno == ENOENT || errno == ELOOP ? Step::Again : failed(fileErrorText(filePath, errno));
    const Step step = judge(fd, path);
    ::close(fd);
    return step;
}

ImportFolderClaim::Step ImportFolderClaim::judge(int fd, const QByteArray &path)
{
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return Step::Again; // replaced since it was looked at
    const Holder holder = Holder::parse(readHead(fd));
    m_holder = holder.isValid()
                   ? QStringLiteral("%1 的 %2（程序 %3）")
                         .arg(holder.host, holder.program.isEmpty() ? QStringLiteral("匯入程式") : holder.program)
                         .arg(holder.pid)
                   : QString();

    // A file dated in the future is as good as one touched now: another
    // host's clock may run ahead of ours.
    const QDateTime touched = QDateTime::fromSecsSinceEpoch(info.st_mtim.tv_sec, Qt::UTC);
    const bool untouched = touched.secsTo(QDateTime::currentDateTimeUtc())
                           > std::chrono::duration_cast<std::chrono::seconds>(StaleTime).count();
    enum { Live, Gone, LockDecides } verdict = untouched ? Gone : Live;
    const Holder self = Holder::ofThisProcess();
    // Workstations cloned from one image share a machine id: the host name
    // tells them apart.
    const bool here = holder.isValid() && holder.host == self.host
                      && (holder.machineId.isEmpty() || self.machineId.isEmpty() || holder.machineId == self.machineId);
    if (here) {
        const bool rebooted = !holder.bootId.isEmpty() && !self.bootId.isEmpty() && holder.bootId != self.bootId;
        verdict = rebooted || !processRunning(holder.pid, holder.program) ? Gone : Live;
    } else if (!holder.isValid() && !untouched) {
        // Being written by an importer that has just made it, which holds
        // its lock by then, or left half-written by one that was killed.
        verdict = LockDecides;
    }
    if (verdict == Live)
        return Step::HeldByAnother;

    switch (lockFile(fd)) {
    case Lock::Taken:
        break;
    case Lock::Held:
        // Its holder lives after all, or another importer is taking it over.
        return Step::Again;
    case Lock::Unavailable:
        if (verdict == LockDecides)
            return Step::HeldByAnother;
        break;
    }
    if (!stillAt(fd, path))
        return Step::Again;
    if (::unlink(path.constData()) != 0 && errno != ENOENT)
        return failed(fileErrorText(QFile::decodeName(path), errno));
    return Step::Again;
}

mode_t ImportFolderClaim::claimMode() const
{
    // Another user of a shared workstation takes over what a killed holder
    // left by locking its file, which a network file system allows only on
    // a file open for writing.
    const QFileDevice::Permissions folder = QFileInfo(m_folder).permissions();
    mode_t mode = S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH;
    if (folder & QFileDevice::WriteGroup)
        mode |= S_IWGRP;
    if (folder & QFileDevice::WriteOther)
        mode |= S_IWOTH;
    return mode;
}

ImportFolderClaim::Step ImportFolderClaim::create()
{
    const mode_t mode = claimMode();
    const QByteArray path = QFile::encodeName(m_path);
    const int fd =
        ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode);
    if (fd < 0) {
        if (errno == EEXIST)
            return Step::Again;
        return failed(QStringLiteral("無法建立 %1（%2）")
                          .arg(m_path, errno == EACCES || errno == EPERM || errno == EROFS
                                           ? QStringLiteral("沒有權限")
                                           : QStringLiteral("無法寫入")));
    }
    // Until its holder is written, an importer at the same moment may take
    // the new file for one left half-written, lock it and remove it.
    if (lockFile(fd) == Lock::Held || !stillAt(fd, path)) {
        ::close(fd);
        return Step::Again;
    }
    const QByteArray contents = Holder::ofThisProcess().format();
    if (::pwrite(fd, contents.constData(), size_t(contents.size()), 0) != contents.size() || ::fchmod(fd, mode) != 0) {
        ::unlink(path.constData());
        ::close(fd);
        return failed(QStringLiteral("無法建立 %1（無法寫入）").arg(m_path));
    }
    m_fd = fd;
    m_touched = touchClockNow();
    return Step::Claimed;
}

ImportFolderClaim::Step ImportFolderClaim::removeLink()
{
    // A link is removed by its name, which is safe only while no other
    // importer can put a claim there: removers take turns by a file of
    // their own beside the claim, made and locked as a claim is.
    const QString gatePath = m_path + QStringLiteral(".link");
    const QByteArray gate = QFile::encodeName(gatePath);
    const int fd = ::open(gate.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY,
                          claimMode());
    if (fd < 0) {
        if (errno != EEXIST)
            return failed(fileErrorText(gatePath, errno));
        // Another importer is removing the link, or one was killed doing so.
        return inspect(gatePath);
    }
    if (lockFile(fd) == Lock::Held || !stillAt(fd, gate)) {
        ::close(fd);
        return Step::Again;
    }
    const QByteArray path = QFile::encodeName(m_path);
    struct stat info;
    if (::lstat(path.constData(), &info) == 0 && S_ISLNK(info.st_mode))
        ::unlink(path.constData());
    ::unlink(gate.constData());
    ::close(fd);
    return Step::Again;
}

ImportFolderClaim::Step ImportFolderClaim::failed(const QString &text)
{
    m_error = text;
    return Step::Failed;
}

QString ImportFolderClaim::holder() const
{
    return m_holder.isEmpty() ? QStringLiteral("另一個匯入程式") : m_holder;
}

QString ImportFolderClaim::errorText() const
{
    return m_error;
}

void ImportFolderClaim::keepFresh()
{
    if (m_fd < 0)
        return;
    const std::chrono::steady_clock::time_point now = touchClockNow();
    if (now - m_touched < TouchInterval)
        return;
    m_touched = now;
    // On its own host the claim is judged by its holder's process; another
    // host can only go by the file's age.
    ::futimens(m_fd, nullptr);
}

void ImportFolderClaim::advanceTouchClock(std::chrono::milliseconds by)
{
    g_touchClockAhead += by;
}
