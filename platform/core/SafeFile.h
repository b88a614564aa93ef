#pragma once
// Files and folders that others may write, whose names decide nothing: a
// link in a file's place is never followed, a pipe or a device never waited
// on, a folder is opened once and everything in it is done through what was
// opened, a file found by its name is checked to be still the one opened
// before anything is done to the name, and files are read a piece at a time.
// Every open, creation, removal and change of permissions of the suite's
// files goes through here.
#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryFile>

#include <functional>
#include <optional>
#include <sys/stat.h>
#include <sys/types.h>

namespace SafeFile {

// What a file operation came to, and when it did not, why, naming the path
// ("無法寫入檔案：<path>: No space left on device").
struct Result {
    enum Kind {
        Done,
        Missing,
        Exists,     // a creation found something of that name
        Link,       // a symbolic link in the place
        NotRegular, // a folder, a pipe, a device... where a file is wanted, or a file where a folder is
        Moved,      // the name no longer gives the file it was checked for: nothing was done to it
        Denied,     // this account may not (another account's file, its permissions)
        Busy,       // another has it in hand (a gate's file)
        Failed,
    };
    Kind kind = Done;
    QString message;

    explicit operator bool() const { return kind == Done; }
};

// What reading a whole file accepts unless told otherwise, and what a
// configuration file may hold: anything larger is not a file the suite wrote.
inline constexpr qint64 DefaultMaxBytes = 16 * 1024 * 1024;
inline constexpr qint64 ConfigMaxBytes = 64 * 1024;

// What a file of another kind than a regular file is: "資料夾", "具名管道"...
QString fileKindText(mode_t mode);

// open(2) of `path` with `flags`, never through a link in its last part
// (ELOOP then), never waiting on a pipe, kept from child processes and never
// made the controlling terminal.
int openNoFollow(const QByteArray &path, int flags, mode_t mode = 0);
// Same, for `name` in the folder open as `dirFd`.
int openAt(int dirFd, const QByteArray &name, int flags, mode_t mode = 0);

enum class Lock { Taken, Held, Unavailable };
// The exclusive lock of the file open as `fd`, without waiting: Held while
// another has it, Unavailable where the file system gives none.
Lock tryLock(int fd);
// Whether the lock of the file open as `fd` is seen by the other hosts that
// use its folder.
bool lockSeenByOtherHosts(int fd);
// Whether the locks on the files of the mount that a line of
// /proc/self/mountinfo describes are seen by other hosts.
bool locksSharedBetweenHosts(const QByteArray &mountInfoLine);

// What the suite makes in a folder that other accounts share takes that
// folder's group and its group and other permissions, whatever the umask and
// whichever account makes it, so that any account that may write the folder
// may carry on after another. Its owner may read and write it (and search a
// folder); a file is never executable.
struct SharedModes {
    mode_t file = 0644;
    mode_t folder = 0755;
    gid_t group = gid_t(-1); // -1: the maker's own
};
// Gives the file or folder open as `fd` what `modes` adds to its permissions
// and the group they name, when it is this account's (another account's is
// its own to set); `path` names it in the message.
Result giveModes(int fd, const SharedModes &modes, const QString &path);

// Files the suite writes whole under a name of its own before renaming them
// into place (a replaced file, an update's copies) are named ".Feldrin-copy."
// and six letters or digits: hidden, of the suite, so no person or device
// gives a file that name, and short, so it fits whatever the name of the file
// it becomes.
inline constexpr QLatin1String TemporaryCopyPrefix(".Feldrin-copy.");

// A folder opened once: everything done in it goes through the handle, so a
// link or another folder put in its place afterwards changes nothing, and
// nothing done through it lands outside it. Names given to it are plain names
// of its own entries (no "/"): a caller that reads one from a file checks it
// first.
class Folder
{
public:
    Folder() = default;
    ~Folder();
    Folder(Folder &&other) noexcept;
    Folder &operator=(Folder &&other) noexcept;
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;

    // The folder at `path` as the path gives it: links in the path are its
    // giver's. `path` ends in "/".
    static Result open(const QString &path, Folder *folder);

    bool isOpen() const { return m_fd >= 0; }
    int handle() const { return m_fd; }
    // Ends in "/"; for messages.
    const QString &path() const { return m_path; }
    QString pathOf(QByteArrayView name) const;

    // The folder's group and its group and other permissions, for what is
    // made in it.
    SharedModes sharedModes() const;
    // The sub-folder `name`, made with `modes` when missing, opened without
    // following a link: Link or NotRegular when another kind of entry stands
    // there. One of this account short of `modes` is given them.
    Result openSub(const QByteArray &name, const SharedModes &modes, Folder *sub) const;

    // What stands at `name`, not following a link.
    Result lookAt(const QByteArray &name, struct stat *info) const;
    // Whether `name` still gives the file open as `fd`. An open file keeps
    // its inode number from being given to another file.
    bool stillAt(const QByteArray &name, int fd) const;
    // Makes the regular file `name`, open for reading and writing, with
    // `modes`; Exists when something stands there.
    Result create(const QByteArray &name, const SharedModes &modes, int *fd) const;
    // Opens a regular file to read it, in pieces of the reader's own size.
    Result openRegular(const QByteArray &name, QFile *file) const;
    // Reads a whole regular file; Failed when it is larger than `maxBytes`,
    // which is never read.
    Result readRegular(const QByteArray &name, QByteArray *bytes, qint64 maxBytes = DefaultMaxBytes) const;
    // Opens a regular file to add to it, made with `modes` when missing; one
    // of this account short of them is given them. Without `modes` a new file
    // has 0666 less the umask.
    Result openForAppend(const QByteArray &name, QFile *file, const std::optional<SharedModes> &modes) const;
    // Adds `bytes` to a regular file, made as openForAppend does.
    Result append(const QByteArray &name, QByteArrayView bytes, const std::optional<SharedModes> &modes) const;
    // Removes `name` while it still gives the file open as `fd`: Moved when
    // it no longer does (nothing is removed). Only the file's holder, which
    // keeps it locked or is the only one to remove it, may rely on the name
    // staying the file's until it goes.
    Result removeIfStillAt(const QByteArray &name, int fd) const;
    // Removes a symbolic link at `name` by its name, which is safe only while
    // no one else can put a file there: removers take turns by a gate, a file
    // of their own at `gate`, made with `modes` and locked while it is
    // removed. Done also when something else stands at `name` by then (it is
    // left); Busy when another remover holds the gate, or one killed left it.
    Result removeLinkThroughGate(const QByteArray &name, const QByteArray &gate, const SharedModes &modes) const;
    // The names of its entries, "." and ".." left out, as the file system
    // holds them (not necessarily UTF-8).
    QList<QByteArray> entries() const;
    // Removes the temporary copies that killed writers left here: regular
    // files of that name whose lock is free. Nothing else goes, and no link is
    // followed.
    void removeTemporaryCopies() const;

private:
    int m_fd = -1;
    QString m_path;
};

// A file written under a temporary name beside the file it replaces and
// renamed into place by commit(), so a failure leaves the old file intact and
// a link in its place is replaced, never followed; a file that was there
// keeps its permissions, a new one takes `newFileModes` (0644 without). The
// temporary file has them from its start, so whoever may remove a copy a
// killed writer left can. Uncommitted, the temporary file is removed.
class Replacement
{
public:
    Replacement(const Folder &folder, const QByteArray &name, std::optional<SharedModes> newFileModes = std::nullopt);
    ~Replacement();
    Replacement(const Replacement &) = delete;
    Replacement &operator=(const Replacement &) = delete;

    Result open();
    Result write(QByteArrayView bytes);
    Result commit();

private:
    const Folder &m_folder;
    const QByteArray m_name;
    std::optional<SharedModes> m_modes;
    QByteArray m_temp; // its name while it is open
    int m_fd = -1;
};

// Files of the program's own, by their paths.
//
// Reads the whole file; Missing, NotRegular (a pipe or a device would block
// or never end) or Failed, also when it is larger than `maxBytes`.
Result readBytes(const QString &path, QByteArray *bytes, qint64 maxBytes = DefaultMaxBytes);
// Replaces the file at `path` with `bytes` (Replacement).
Result writeBytes(const QString &path, QByteArrayView bytes);

// Writes every byte of `bytes` to the file open as `fd`, unbuffered. On
// failure the message names `path` and what the system said ("無法寫入檔案：
// <path>: No space left on device").
Result writeAll(int fd, QByteArrayView bytes, const QString &path);

// Opens `file` as a new temporary copy in `folder` (ending in "/"), locked
// while it is open, so that removeTemporaryCopies leaves a copy still being
// written alone.
bool openTemporaryCopy(QTemporaryFile *file, const QString &folder);
// Folder::removeTemporaryCopies of the folder at `folder` (ending in "/").
void removeTemporaryCopies(const QString &folder);

// Up to `maxBytes` from the start of the file open as `fd`, whatever its
// position; what could be read when a read fails.
QByteArray readHead(int fd, qsizetype maxBytes);
// Reads `file` from its start to its end in pieces of `pieceBytes`, each
// given to `take`; fails when a read fails (naming `path` and what went
// wrong) or `take` says so.
Result readPieces(QFile &file, const QString &path, qint64 pieceBytes, const std::function<bool(QByteArrayView)> &take);
} // namespace SafeFile
