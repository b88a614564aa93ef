#pragma once
// The claim an import run holds on its import folder, so that one importer at
// a time imports from it, whichever workstation or user runs it. The claim is
// a lock file in the folder that names its holder (process, host, program).
// A holder that is gone is taken over at once on its own host; one on another
// host once its file has not been touched for StaleTime, which a live run
// never lets happen (keepFresh).
#include <QDateTime>
#include <QLockFile>
#include <QString>
#include <chrono>

// Beside the input files, and never one of them ("*.txt").
inline constexpr QLatin1String ClaimFileName("Zandrel.lock");

class ImportFolderClaim
{
public:
    static constexpr std::chrono::minutes StaleTime{10};
    // How often a run touches its claim.
    static constexpr std::chrono::minutes TouchInterval{1};

    enum class Outcome { Claimed, HeldByAnother, Failed };

    // `folder` ends in "/". The claim is released when the object goes.
    explicit ImportFolderClaim(const QString &folder);

    Outcome claim();
    // After HeldByAnother: "PC-02 的 Zandrel（程序 4711）".
    QString holder() const;
    // After Failed.
    QString errorText() const;
    // Touches the lock file once TouchInterval has passed on the injectable
    // clock since the claim or the last touch.
    void keepFresh();

private:
    QLockFile m_lock;
    QString m_folder;
    QDateTime m_touched;
};
