#pragma once
// Files in a folder that others may write, whose names decide nothing: a
// link in a file's place is never followed, a pipe or a device never waited
// on, a file found by its name is checked to be still the one opened before
// anything is done to the name, and files are read a piece at a time.
#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

#include <functional>
#include <sys/types.h>

namespace SafeFile {
// open(2) of `path` with `flags`, never through a link in its last part
// (ELOOP then), never waiting on a pipe, kept from child processes and never
// made the controlling terminal.
int openNoFollow(const QByteArray &path, int flags, mode_t mode = 0);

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

// Whether the file open as `fd` is still the one named `path`. An open file
// keeps its inode number from being given to another file.
bool stillAt(int fd, const QByteArray &path);
// Removes `path` while it still names the file open as `fd`, which its
// holder keeps locked so that no one else removes it meanwhile: Moved when
// that name no longer gives the file (nothing is removed), Failed when the
// removal did not happen (errno says why).
enum class Removal { Removed, Moved, Failed };
Removal removeIfStillAt(int fd, const QByteArray &path);

// Removes a symbolic link at `path` by its name, which is safe only while no
// one else can put a file there: removers take turns by a gate, a file of
// their own at `gate`, made with `mode` and locked while it is removed.
// Removed also when something else stands at `path` by then (it is left);
// GateTaken when another remover holds the gate, or one killed left it;
// Failed when the gate cannot be made (errno says why).
enum class GateRemoval { Removed, GateTaken, Failed };
GateRemoval removeLinkThroughGate(const QByteArray &path, const QByteArray &gate, mode_t mode);

// Up to `maxBytes` from the start of the file open as `fd`, whatever its
// position; what could be read when a read fails.
QByteArray readHead(int fd, qsizetype maxBytes);
// Reads `file` from its start to its end in pieces of `pieceBytes`, each
// given to `take`; false when a read fails (`error` then names `path` and
// what went wrong) or `take` says so.
bool readPieces(QFile &file, const QString &path, qint64 pieceBytes, const std::function<bool(QByteArrayView)> &take,
                QString *error);
} // namespace SafeFile
