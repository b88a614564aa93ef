#pragma once
// The claim an import run holds on its import folder, so that one importer at
// a time imports from it, whichever workstation or user runs it. The claim is
// a file in the folder that names its holder: process, program, host, machine
// and boot ("4711\nZandrel\nPC-02\n<machine id>\n<boot id>\n", the form
// QLockFile reads). Its holder keeps the file's lock while it holds the
// claim, and where that lock is seen, it alone decides: a claim whose lock is
// free is gone, whatever its text says. It is seen from this host for a
// holder on this host (same host name and machine), and for one on another
// host where the folder's file system shares locks between hosts. Elsewhere
// the text decides: a holder on this host is live while its process runs
// that program; one on another host while its file has been touched within
// StaleTime, which a live run never lets pass (keepFresh). A file dated in
// the future counts as touched, until this process has watched it stand
// untouched for longer than StaleTime (watch). A claim judged gone is taken
// over under its file's lock, so two importers never both take it.
//
// Nothing at the claim's place is followed or can block the program: a link
// there is removed, and a folder, a pipe or another kind of file there is
// reported and blames no importer.
#include <QByteArray>
#include <QString>
#include <chrono>

#include <sys/types.h>

#include "SafeFile.h"

// Beside the input files, and never one of them ("*.txt").
inline constexpr QLatin1String ClaimFileName("Zandrel.lock");
// The file by which importers take turns removing a link in the claim's place.
inline constexpr QLatin1String ClaimGateFileName("Zandrel.lock.link");

class ImportFolderClaim
{
public:
    static constexpr std::chrono::minutes StaleTime{10};
    // How often a run touches its claim.
    static constexpr std::chrono::minutes TouchInterval{1};

    enum class Outcome { Claimed, HeldByAnother, Failed };

    // The claim of the folder open as `folder`, which outlives it. The claim
    // is released when the object goes.
    explicit ImportFolderClaim(const SafeFile::Folder &folder);
    ~ImportFolderClaim();
    ImportFolderClaim(const ImportFolderClaim &) = delete;
    ImportFolderClaim &operator=(const ImportFolderClaim &) = delete;

    Outcome claim();
    // After HeldByAnother: "PC-02 的 Zandrel（程序 4711）".
    QString holder() const;
    // After Failed: the path and what is wrong.
    QString errorText() const;
    // Touches the claim once TouchInterval has passed since the claim or the
    // last touch. Cheap enough for every line: it reads a monotonic clock
    // (Clock::steadyNow), not the local time.
    void keepFresh();
    // Looks at the claim of `folder` (ending in "/") without opening it, so
    // that one another host left untouched is known gone at the next run
    // however it is dated: a program that waits between its runs calls it
    // as it waits. Every claim() looks too.
    static void watch(const QString &folder);
    // Tests: claims judged as on a file system that gives no lock.
    static void judgeWithoutLocks(bool without);

    // What a claim file names.
    struct Holder {
        qint64 pid = 0;
        QString program;
        QString host;
        QByteArray machineId;
        QByteArray bootId;

        static Holder ofThisProcess();
        static Holder parse(const QByteArray &contents);
        QByteArray format() const;
        bool isValid() const { return pid > 0 && !host.isEmpty(); }
    };

private:
    enum class Step { Claimed, HeldByAnother, Failed, Again };
    // One look at the claim, or at the file by which importers take turns
    // removing a link in the claim's place.
    Step inspect(const QByteArray &name);
    Step create();
    // Whether the claim open as `fd` is live, and if not, its removal. The
    // claim is then this process's, held through `fd`, when taken over where
    // it stands.
    Step judge(int fd, const QByteArray &name);
    // `locked` when this process holds the claim's lock.
    Step takeOver(int fd, const QByteArray &name, bool locked);
    // A claim this process may not remove (another account's, in a folder
    // with the sticky bit), taken over where it stands under its lock.
    Step takeOverInPlace(int fd);
    Step removeLink();
    void removeLeftoverGate();
    Step failed(const QString &text);

    const SafeFile::Folder &m_folder;
    QString m_path; // of the claim, for messages
    int m_fd = -1;  // the claim's file while it is held, with its lock
    QString m_holder;
    QString m_error;
    std::chrono::steady_clock::time_point m_touched;
};
