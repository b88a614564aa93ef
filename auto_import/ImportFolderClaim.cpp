#include "ImportFolderClaim.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "Clock.h"
#include "SafeFile.h"
#include "SystemText.h"

namespace {
// Tests: as on a file system that gives no lock.
bool g_withoutLocks = false;

// A claim as this process last saw it, and since when it has stood so.
struct Sighting {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    struct timespec modified { };
    std::chrono::steady_clock::time_point since;

    bool shows(const struct stat &info) const
    {
        return info.st_dev == device && info.st_ino == inode && info.st_size == size
               && info.st_mtim.tv_sec == modified.tv_sec && info.st_mtim.tv_nsec == modified.tv_nsec;
    }
};
// By the claim's path, for as long as the process runs.
std::map<QByteArray, Sighting> g_sightings;

// How long the claim at `path`, as `info` shows it, has stood unchanged in
// this process's sight. A holder touches its claim every minute, which
// changes its time whatever its clock says.
std::chrono::steady_clock::duration unchangedFor(const QByteArray &path, const struct stat &info)
{
    const std::chrono::steady_clock::time_point now = Clock::steadyNow();
    Sighting &seen = g_sightings[path];
    if (seen.since == std::chrono::steady_clock::time_point() || !seen.shows(info))
        seen = Sighting{
            .device = info.st_dev, .inode = info.st_ino, .size = info.st_size, .modified = info.st_mtim, .since = now};
    return now - seen.since;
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

// What /proc/<pid>/stat says of a process, which anyone may read: its state
// and the name it runs under (its program's file name, cut to 15 bytes).
struct ProcessStat {
    char state = 0;
    QByteArray name;
};

std::optional<ProcessStat> processStat(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // "4711 (Zandrel) S 1 ...": the name may hold spaces and parentheses.
    const QByteArray line = file.read(4096);
    const qsizetype open = line.indexOf('(');
    const qsizetype close = line.lastIndexOf(')');
    if (open < 0 || close < open || close + 2 >= line.size())
        return std::nullopt;
    return ProcessStat{.state = line.at(close + 2), .name = line.mid(open + 1, close - open - 1)};
}

bool processRunning(qint64 pid, const QString &program)
{
    if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
        return false;
    const std::optional<ProcessStat> stat = processStat(pid);
    // A zombie keeps its number until its parent collects it, but runs no
    // more and holds no file.
    if (stat && (stat->state == 'Z' || stat->state == 'X'))
        return false;
    if (program.isEmpty())
        return true;
    // The number may have gone to another program since. Another user's
    // process hides its program, not the name it runs under.
    const QString running = processName(pid);
    if (!running.isEmpty())
        return running == program;
    return !stat || stat->name == program.toUtf8().left(15);
}

QByteArray claimName()
{
    return QByteArray(ClaimFileName.data(), ClaimFileName.size());
}

// The claim's lock is held by its holder for as long as it holds the claim,
// and by whoever takes a claim over while it removes it.
SafeFile::Lock lockFile(int fd)
{
    if (g_withoutLocks)
        return SafeFile::Lock::Unavailable;
    return SafeFile::tryLock(fd);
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

ImportFolderClaim::ImportFolderClaim(const SafeFile::Folder &folder)
    : m_folder(folder), m_path(folder.pathOf(QByteArray(ClaimFileName.data(), ClaimFileName.size())))
{ }

ImportFolderClaim::~ImportFolderClaim()
{
    if (m_fd < 0)
        return;
    // Under its lock no one else removes it, so the name is still ours
    // unless something moved it. One this account may not remove (taken over
    // where it stood) is left naming no holder, its lock free.
    const SafeFile::Result removed = m_folder.removeIfStillAt(claimName(), m_fd);
    if (removed.kind == SafeFile::Result::Failed)
        (void)::ftruncate(m_fd, 0);
    ::close(m_fd);
}

ImportFolderClaim::Outcome ImportFolderClaim::claim()
{
    m_holder.clear();
    m_error.clear();
    // Each further attempt follows a change of the claim by another importer
    // at the same moment; one that keeps changing is another's to finish.
    for (int attempt = 0; attempt < 10; ++attempt) {
        switch (inspect(claimName())) {
        case Step::Claimed:
            removeLeftoverGate();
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

ImportFolderClaim::Step ImportFolderClaim::inspect(const QByteArray &name)
{
    const bool isClaim = name == claimName();
    const QString path = m_folder.pathOf(name);
    struct stat info;
    const SafeFile::Result looked = m_folder.lookAt(name, &info);
    if (looked.kind == SafeFile::Result::Missing)
        return isClaim ? create() : Step::Again;
    if (!looked)
        return failed(looked.message);
    if (S_ISLNK(info.st_mode) && isClaim)
        return removeLink();
    if (!S_ISREG(info.st_mode))
        return failed(
            QStringLiteral("%1 是%2，不是匯入資料夾的鎖定檔，未匯入").arg(path, SafeFile::fileKindText(info.st_mode)));
    // A holder of another user on a shared workstation may have left its
    // claim unwritable for us; reading it is enough to judge it.
    int fd = SafeFile::openAt(m_folder.handle(), name, O_RDWR);
    if (fd < 0 && errno == EACCES)
        fd = SafeFile::openAt(m_folder.handle(), name, O_RDONLY);
    if (fd < 0)
        return errno == ENOENT || errno == ELOOP ? Step::Again : failed(fileErrorText(path, errno));
    const Step step = judge(fd, name);
    if (step != Step::Claimed)
        ::close(fd);
    return step;
}

ImportFolderClaim::Step ImportFolderClaim::judge(int fd, const QByteArray &name)
{
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return Step::Again; // replaced since it was looked at
    const Holder holder = Holder::parse(SafeFile::readHead(fd, 4096));
    m_holder = holder.isValid()
                   ? QStringLiteral("%1 的 %2（程序 %3）")
                         .arg(holder.host, holder.program.isEmpty() ? QStringLiteral("匯入程式") : holder.program)
                         .arg(holder.pid)
                   : QString();
    const Holder self = Holder::ofThisProcess();
    // Workstations cloned from one image share a machine id: the host name
    // tells them apart.
    const bool here = holder.isValid() && holder.host == self.host
                      && (holder.machineId.isEmpty() || self.machineId.isEmpty() || holder.machineId == self.machineId);

    bool locked = false;
    switch (lockFile(fd)) {
    case SafeFile::Lock::Held:
        // Its holder lives, or another importer is taking it over.
        return Step::Again;
    case SafeFile::Lock::Taken:
        // A live holder would hold the lock, wherever its lock is seen: the
        // text only names it. A claim not yet written is seen alike, as its
        // maker locks it first.
        if (here || !holder.isValid() || SafeFile::lockSeenByOtherHosts(fd))
            return takeOver(fd, name, true);
        locked = true;
        break;
    case SafeFile::Lock::Unavailable:
        break;
    }

    // Without a lock that tells, the text and the file's age do. A file
    // dated in the future is as good as one touched now (another host's
    // clock may run ahead of ours) until this process has watched it stand
    // untouched for longer than StaleTime.
    const QDateTime touched = QDateTime::fromSecsSinceEpoch(info.st_mtim.tv_sec, Qt::UTC);
    const QByteArray path = QFile::encodeName(m_folder.path()) + name;
    const bool untouched = touched.secsTo(QDateTime::currentDateTimeUtc())
                               > std::chrono::duration_cast<std::chrono::seconds>(StaleTime).count()
                           || unchangedFor(path, info) > StaleTime;
    bool live = !untouched;
    if (here) {
        const bool rebooted = !holder.bootId.isEmpty() && !self.bootId.isEmpty() && holder.bootId != self.bootId;
        live = !rebooted && processRunning(holder.pid, holder.program);
    }
    return live ? Step::HeldByAnother : takeOver(fd, name, locked);
}

ImportFolderClaim::Step ImportFolderClaim::takeOver(int fd, const QByteArray &name, bool locked)
{
    const SafeFile::Result removed = m_folder.removeIfStillAt(name, fd);
    if (removed || removed.kind == SafeFile::Result::Missing || removed.kind == SafeFile::Result::Moved)
        return Step::Again;
    // In a folder with the sticky bit only a file's owner may remove it: a
    // dead holder of another account would keep every other account out.
    // Under the lock no one else takes it over meanwhile.
    const bool writable = (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDWR;
    if (locked && writable && name == claimName() && m_folder.stillAt(name, fd))
        return takeOverInPlace(fd);
    return failed(removed.message);
}

ImportFolderClaim::Step ImportFolderClaim::takeOverInPlace(int fd)
{
    const QByteArray holder = Holder::ofThisProcess().format();
    if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0)
        return failed(fileErrorText(m_path, errno));
    const SafeFile::Result written = SafeFile::writeAll(fd, holder, m_path);
    if (!written)
        return failed(written.message);
    ::futimens(fd, nullptr);
    m_fd = fd;
    m_touched = Clock::steadyNow();
    return Step::Claimed;
}

ImportFolderClaim::Step ImportFolderClaim::create()
{
    // Another user of a shared workstation takes over what a killed holder
    // left by locking its file, which a network file system allows only on
    // a file open for writing.
    int fd = -1;
    const SafeFile::Result made = m_folder.create(claimName(), m_folder.sharedModes(), &fd);
    if (made.kind == SafeFile::Result::Exists)
        return Step::Again;
    if (!made)
        return failed(made.message);
    // Until its holder is written, an importer at the same moment may take
    // the new file for one left half-written, lock it and remove it.
    if (lockFile(fd) == SafeFile::Lock::Held || !m_folder.stillAt(claimName(), fd)) {
        ::close(fd);
        return Step::Again;
    }
    const SafeFile::Result written = SafeFile::writeAll(fd, Holder::ofThisProcess().format(), m_path);
    if (!written) {
        m_folder.removeIfStillAt(claimName(), fd);
        ::close(fd);
        return failed(written.message);
    }
    m_fd = fd;
    m_touched = Clock::steadyNow();
    return Step::Claimed;
}

ImportFolderClaim::Step ImportFolderClaim::removeLink()
{
    // Removers take turns by a gate made as a claim is, beside the claim.
    const QByteArray gate(ClaimGateFileName.data(), ClaimGateFileName.size());
    const SafeFile::Result removed = m_folder.removeLinkThroughGate(claimName(), gate, m_folder.sharedModes());
    switch (removed.kind) {
    case SafeFile::Result::Done:
        break;
    case SafeFile::Result::Busy:
        // Another importer is removing the link, or one was killed doing so.
        return inspect(gate);
    default:
        return failed(removed.message);
    }
    return Step::Again;
}

void ImportFolderClaim::removeLeftoverGate()
{
    // A remover killed between removing the link and removing its own file
    // leaves that file, which no one looks at again while the claim's place
    // holds no link: judged as a claim, it goes once its lock is free.
    const QString holder = m_holder;
    inspect(QByteArray(ClaimGateFileName.data(), ClaimGateFileName.size()));
    m_holder = holder;
    m_error.clear();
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
    const std::chrono::steady_clock::time_point now = Clock::steadyNow();
    if (now - m_touched < TouchInterval)
        return;
    m_touched = now;
    // Where no lock tells whether its holder lives, another host goes by the
    // file's age.
    ::futimens(m_fd, nullptr);
}

void ImportFolderClaim::watch(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder + ClaimFileName);
    struct stat info;
    if (::lstat(path.constData(), &info) == 0 && S_ISREG(info.st_mode))
        unchangedFor(path, info);
    else
        g_sightings.erase(path);
}

void ImportFolderClaim::judgeWithoutLocks(bool without)
{
    g_withoutLocks = without;
}
