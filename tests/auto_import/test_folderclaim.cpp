// The claim an import run holds on its folder: against each kind of holder
// found there, on file systems with and without locks, and its release
// however the run ends.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTextStream>
#include <QThread>
#include <QtTest>

#include <array>
#include <chrono>
#include <csignal>
#include <memory>

#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Clock.h"
#include "FifoWatch.h"
#include "ImportFixture.h"
#include "ImportFolderClaim.h"
#include "ImportRun.h"
#include "SafeFile.h"
#include "TextFile.h"

namespace {
// A child of the claim tests: claims the folder and holds it until killed.
int runClaimHolderChild(const QString &folder)
{
    SafeFile::Folder opened;
    if (!SafeFile::Folder::open(folder, &opened))
        return 1;
    ImportFolderClaim claim(opened);
    if (claim.claim() != ImportFolderClaim::Outcome::Claimed)
        return 1;
    QTextStream(stdout) << "claimed" << Qt::endl;
    for (;;)
        QThread::sleep(60);
}

// A child of the claim tests: starts a claim holder, kills it and does not
// collect it, so that it stays a zombie, and prints its number; collects it
// once its own input ends.
int runZombieParentChild(const QString &folder)
{
    int out[2];
    if (::pipe(out) != 0)
        return 1;
    const QByteArray program = QFile::encodeName(QCoreApplication::applicationFilePath());
    const QByteArray folderArgument = QFile::encodeName(folder);
    const pid_t holder = ::fork();
    if (holder == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::execl(program.constData(), program.constData(), "--claim-holder-child", folderArgument.constData(), nullptr);
        ::_exit(127);
    }
    ::close(out[1]);
    char said[16] = {};
    if (holder < 0 || ::read(out[0], said, sizeof said - 1) <= 0 || qstrcmp(said, "claimed\n") != 0)
        return 1;
    ::kill(holder, SIGKILL);
    QTextStream(stdout) << holder << Qt::endl;
    char input = 0;
    while (::read(STDIN_FILENO, &input, 1) > 0) {
    }
    ::waitpid(holder, nullptr, 0);
    return 0;
}

// The state letter /proc gives a process ('Z' for a zombie).
char processState(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    const QByteArray line = stat.open(QIODevice::ReadOnly) ? stat.readAll() : QByteArray();
    const qsizetype close = line.lastIndexOf(')');
    return close > 0 && close + 2 < line.size() ? line.at(close + 2) : '?';
}

// What stands at the folder's claim in the claim tests: a claim of an
// importer, or something else.
enum Holder {
    LiveHere,
    KilledHere,
    ZombieHere,
    LiveWithoutTheLock,
    AnotherUsersProcess,
    LockHeldNamingTheGone,
    ElsewhereActive,
    ElsewhereSilent,
    ElsewhereAhead,
    CloneOfThisMachine,
    PipeInItsPlace,
    FolderInItsPlace,
    LinkToNowhere,
    LinkToAFile,
};

// What a run makes of it.
enum ClaimOutcome { TakenOver, Busy, Refused };

// A number no process has: the system gives numbers below pid_max.
qint64 unusedProcessNumber()
{
    QFile limit(QStringLiteral("/proc/sys/kernel/pid_max"));
    bool ok = false;
    const qint64 max = limit.open(QIODevice::ReadOnly) ? limit.readAll().trimmed().toLongLong(&ok) : 0;
    return ok ? max : 4194304;
}

// A claim as an importer on `host` writes it, last touched `age` ago (ahead
// of now when negative).
bool writeClaim(const QString &path, qint64 pid, const QString &host, const QByteArray &machineId,
                std::chrono::seconds age, const QString &program = QStringLiteral("Zandrel"))
{
    QFile claim(path);
    return claim.open(QIODevice::WriteOnly)
           && claim.write(QByteArray::number(pid) + '\n' + program.toUtf8() + '\n' + host.toUtf8() + '\n' + machineId
                          + '\n' + QSysInfo::bootUniqueId() + '\n')
                  > 0
           && claim.flush()
           && claim.setFileTime(QDateTime::currentDateTime().addSecs(-age.count()), QFileDevice::FileModificationTime);
}
} // namespace

class TestFolderClaim : public ImportFixture
{
    Q_OBJECT

    // A process of another user than the test's: one found running, else,
    // where the test may change its user, `started` as nobody.
    static qint64 anotherUsersProcess(QProcess &started)
    {
        const uid_t self = ::getuid();
        for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            bool number = false;
            const qint64 pid = entry.toLongLong(&number);
            struct stat info;
            if (number && ::stat(QFile::encodeName(QStringLiteral("/proc/") + entry).constData(), &info) == 0
                && info.st_uid != self && processState(pid) != 'Z')
                return pid;
        }
        if (self != 0)
            return 0;
        started.setChildProcessModifier([] {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(126);
        });
        started.start(QStringLiteral("sleep"), {QStringLiteral("600")});
        return started.waitForStarted() ? started.processId() : 0;
    }

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    // Two importers on one folder, started at the same moment (as at the
    // same scheduled minute on two workstations): one imports the file, the
    // other says the folder is taken; every punch is stored once. So too
    // when both find a claim to take over.
    void twoImportersStoreEachPunchOnce_data()
    {
        QTest::addColumn<int>("left");
        QTest::newRow("no claim") << -1;
        QTest::newRow("a claim left by an importer killed here") << int(KilledHere);
        QTest::newRow("a claim gone silent on another host") << int(ElsewhereSilent);
    }

    void twoImportersStoreEachPunchOnce()
    {
        QFETCH(int, left);
        const QString lockPath = folder() + ClaimFileName;
        if (left == KilledHere)
            QVERIFY(writeClaim(lockPath, unusedProcessNumber(), QSysInfo::machineHostName(),
                               QSysInfo::machineUniqueId(), std::chrono::seconds(0)));
        else if (left == ElsewhereSilent)
            QVERIFY(writeClaim(lockPath, 4711, QStringLiteral("PC-02"), "other-machine",
                               ImportFolderClaim::StaleTime + std::chrono::minutes(1)));
        QStringList lines;
        const QStringList codes{QStringLiteral("E001"), QStringLiteral("E002"), QStringLiteral("E003")};
        for (int i = 0; i < 600; ++i)
            lines << QStringLiteral("202403%1,%2,1,%3,某人,%4")
                         .arg(18 + i / 100)
                         .arg(QTime(7, 0).addSecs(i % 100 * 317).toString(QStringLiteral("HH:mm:ss")), codes.at(i % 3),
                              i % 2 ? QStringLiteral("Check-Out") : QStringLiteral("Check-In"));
        writeFile(QStringLiteral("a.txt"), lines);
        const QStringList once = rowsOfOneImport(lines);

        const qint64 startAt = QDateTime::currentMSecsSinceEpoch() + 1500;
        std::array<QProcess, 2> children;
        for (QProcess &child : children) {
            child.start(
                QCoreApplication::applicationFilePath(),
                {QStringLiteral("--importer-child"), m_db->connectionString(), folder(), QString::number(startAt)});
            QVERIFY(child.waitForStarted());
        }
        QStringList finished;
        QStringList others;
        for (QProcess &child : children) {
            QVERIFY(child.waitForFinished(120000));
            QCOMPARE(child.exitCode(), 0);
            for (const QString &line :
                 QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                (line.endsWith(QStringLiteral("] a.txt-匯入完畢")) ? finished : others) << line;
        }
        QCOMPARE(finished.size(), 1);
        // The other found the folder claimed, or came after the file was gone.
        for (const QString &line : others)
            QVERIFY2(line.contains(QStringLiteral("匯入資料夾正由")), qPrintable(line));
        QVERIFY(others.size() <= 1);
        QCOMPARE(allRows(*m_db), once);
        QVERIFY(!exists(QStringLiteral("a.txt")) && exists(QStringLiteral("ok/a.txt")));
        QCOMPARE(loggedFinishes(QStringLiteral("a.txt")), 1);
    }

    // A link in place of an input file is not read through: it is listed
    // and left where it is.

    // The folder's claim against each kind of holder: a live one keeps it,
    // and the run names it and touches nothing in the folder; one that is
    // gone is taken over, and so is a link in its place (never followed);
    // anything else there is reported, blames no importer and blocks
    // nothing. Where the claim's lock is seen, it alone tells a live holder;
    // where the file system gives no lock, the claim's text does.
    void claimOfTheFolder_data()
    {
        QTest::addColumn<int>("holder");
        QTest::addColumn<bool>("withoutLocks");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("named");
        const QString other = QStringLiteral("PC-02 的 Zandrel（程序 4711）");
        const QString here = QSysInfo::machineHostName();
        const QString self = QStringLiteral("%1 的 %2（程序 %3）")
                                 .arg(here, QFileInfo(QCoreApplication::applicationFilePath()).fileName())
                                 .arg(QCoreApplication::applicationPid());
        QTest::newRow("an importer running on this host") << int(LiveHere) << false << int(Busy) << QString();
        QTest::newRow("an importer killed on this host") << int(KilledHere) << false << int(TakenOver) << QString();
        QTest::newRow("an importer killed on this host, not yet collected")
            << int(ZombieHere) << false << int(TakenOver) << QString();
        QTest::newRow("a process of the importer's program on this host, without the lock")
            << int(LiveWithoutTheLock) << false << int(TakenOver) << QString();
        QTest::newRow("another user's process under the holder's number")
            << int(AnotherUsersProcess) << false << int(TakenOver) << QString();
        QTest::newRow("the lock held, the text naming an importer gone")
            << int(LockHeldNamingTheGone) << false << int(Busy)
            << QStringLiteral("%1 的 Zandrel（程序 %2）").arg(here).arg(unusedProcessNumber());
        QTest::newRow("no lock: an importer running on this host") << int(LiveHere) << true << int(Busy) << QString();
        QTest::newRow("no lock: an importer killed on this host")
            << int(KilledHere) << true << int(TakenOver) << QString();
        QTest::newRow("no lock: an importer killed on this host, not yet collected")
            << int(ZombieHere) << true << int(TakenOver) << QString();
        QTest::newRow("no lock: a process of the importer's program on this host")
            << int(LiveWithoutTheLock) << true << int(Busy) << self;
        QTest::newRow("no lock: another user's process under the holder's number")
            << int(AnotherUsersProcess) << true << int(TakenOver) << QString();
        QTest::newRow("an importer on another host, lately active")
            << int(ElsewhereActive) << false << int(Busy) << other;
        QTest::newRow("an importer on another host, silent past the stale time")
            << int(ElsewhereSilent) << false << int(TakenOver) << QString();
        QTest::newRow("an importer on another host whose clock runs 15 minutes ahead")
            << int(ElsewhereAhead) << false << int(Busy) << other;
        QTest::newRow("this machine's id under another host name, its process not here")
            << int(CloneOfThisMachine) << false << int(Busy)
            << QStringLiteral("PC-02 的 Zandrel（程序 %1）").arg(unusedProcessNumber());
        QTest::newRow("a named pipe") << int(PipeInItsPlace) << false << int(Refused) << "具名管道";
        QTest::newRow("a folder") << int(FolderInItsPlace) << false << int(Refused) << "資料夾";
        QTest::newRow("a link to nowhere") << int(LinkToNowhere) << false << int(TakenOver) << QString();
        QTest::newRow("a link to a file elsewhere") << int(LinkToAFile) << false << int(TakenOver) << QString();
    }

    void claimOfTheFolder()
    {
        QFETCH(int, holder);
        QFETCH(bool, withoutLocks);
        QFETCH(int, outcome);
        QFETCH(QString, named);
        writeFile(QStringLiteral("a.txt"), {QStringLiteral("20240315,08:20:00,1,E001,王小明,Check-In")});
        const QString lockPath = folder() + ClaimFileName;
        const QString elsewhere = m_dir->path() + QStringLiteral("/elsewhere");
        const auto minutes = [](int count) { return std::chrono::seconds(60 * count); };
        const QString here = QSysInfo::machineHostName();
        QProcess child;
        QFile lock(lockPath);
        std::unique_ptr<FifoWatch> pipe;
        switch (Holder(holder)) {
        case LiveHere:
        case KilledHere:
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--claim-holder-child"), folder()});
            QVERIFY(child.waitForReadyRead(10000));
            QCOMPARE(child.readAllStandardOutput(), QByteArray("claimed\n"));
            named = QStringLiteral("%1 的 %2（程序 %3）")
                        .arg(QSysInfo::machineHostName(), QFileInfo(QCoreApplication::applicationFilePath()).fileName())
                        .arg(child.processId());
            if (holder == KilledHere) {
                child.kill();
                QVERIFY(child.waitForFinished());
            }
            break;
        case ZombieHere: {
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--zombie-parent-child"), folder()});
            QVERIFY(child.waitForReadyRead(10000));
            const qint64 zombie = child.readAllStandardOutput().trimmed().toLongLong();
            QVERIFY(zombie > 0);
            QTRY_COMPARE(processState(zombie), 'Z');
            break;
        }
        case LiveWithoutTheLock:
            QVERIFY(writeClaim(lockPath, QCoreApplication::applicationPid(), here, QSysInfo::machineUniqueId(),
                               minutes(0), QFileInfo(QCoreApplication::applicationFilePath()).fileName()));
            break;
        case AnotherUsersProcess: {
            const qint64 pid = anotherUsersProcess(child);
            if (pid <= 0)
                QSKIP("no process of another user, and the test may not start one");
            QVERIFY(writeClaim(lockPath, pid, here, QSysInfo::machineUniqueId(), minutes(0)));
            break;
        }
        case LockHeldNamingTheGone:
            QVERIFY(writeClaim(lockPath, unusedProcessNumber(), here, QSysInfo::machineUniqueId(), minutes(0)));
            QVERIFY(lock.open(QIODevice::ReadOnly) && ::flock(lock.handle(), LOCK_EX | LOCK_NB) == 0);
            break;
        case ElsewhereActive:
            QVERIFY(writeClaim(lockPath, 4711, QStringLiteral("PC-02"), "other-machine", minutes(1)));
            break;
        case ElsewhereSilent:
            QVERIFY(writeClaim(lockPath, 4711, QStringLiteral("PC-02"), "other-machine",
                               ImportFolderClaim::StaleTime + minutes(1)));
            break;
        case ElsewhereAhead:
            QVERIFY(writeClaim(lockPath, 4711, QStringLiteral("PC-02"), "other-machine", -minutes(15)));
            break;
        case CloneOfThisMachine:
            QVERIFY(writeClaim(lockPath, unusedProcessNumber(), QStringLiteral("PC-02"), QSysInfo::machineUniqueId(),
                               minutes(1)));
            break;
        case PipeInItsPlace:
            pipe = std::make_unique<FifoWatch>(lockPath, FifoWatch::Readers);
            QVERIFY(pipe->isMade());
            break;
        case FolderInItsPlace:
            QVERIFY(QDir(folder()).mkdir(ClaimFileName));
            break;
        case LinkToNowhere:
            QVERIFY(QFile::link(elsewhere + QStringLiteral("/gone"), lockPath));
            break;
        case LinkToAFile:
            QVERIFY(QDir().mkpath(elsewhere));
            QVERIFY(TextFile::writeLines(elsewhere + QStringLiteral("/file"), {QStringLiteral("x")}));
            QVERIFY(QFile::link(elsewhere + QStringLiteral("/file"), lockPath));
            break;
        }

        ImportFolderClaim::judgeWithoutLocks(withoutLocks);
        const ImportRun::Result result = run();
        ImportFolderClaim::judgeWithoutLocks(false);
        lock.close();
        if (holder == ZombieHere) {
            child.closeWriteChannel();
            child.waitForFinished();
        }
        if (child.state() != QProcess::NotRunning) {
            child.kill();
            child.waitForFinished();
        }
        if (pipe)
            QCOMPARE(pipe->opened(), 0);
        switch (ClaimOutcome(outcome)) {
        case TakenOver:
            QCOMPARE(result, ImportRun::Result::Finished);
            QCOMPARE(m_entries, QStringList{"[2024-03-16 02.00.01.250] a.txt-匯入完畢"});
            QCOMPARE(clockIns(), QStringList{"1130315001 1130315 08:20:00 E001 首刷 0"});
            QVERIFY(!QFileInfo(lockPath).exists() && !QFileInfo(lockPath).isSymLink());
            if (holder == LinkToAFile)
                QCOMPARE(QFileInfo(elsewhere + QStringLiteral("/file")).size(), 3);
            break;
        case Busy:
            QCOMPARE(result, ImportRun::Result::FolderBusy);
            QCOMPARE(m_entries, QStringList{"[2024-03-16 02.00.01.250] 匯入發生錯誤 (匯入資料夾正由 " + named
                                            + " 使用中，待下次排程再匯入)"});
            break;
        case Refused:
            QCOMPARE(result, ImportRun::Result::Failed);
            QCOMPARE(m_entries, QStringList{"[2024-03-16 02.00.01.250] 匯入發生錯誤 (" + lockPath + " 是" + named
                                            + "，不是匯入資料夾的鎖定檔，未匯入)"});
            QVERIFY(QFileInfo::exists(lockPath));
            break;
        }
        if (outcome != TakenOver) {
            QVERIFY(clockIns().isEmpty());
            QVERIFY(exists(QStringLiteral("a.txt")));
            QVERIFY(!exists(QStringLiteral("ok")) && !exists(QStringLiteral("log")));
        }
    }

    // The file by which importers take turns removing a link in the claim's
    // place, left by one killed in between, goes at the next run; one whose
    // remover is still at work stays.
    void leftoverLinkRemoversFileIsRemoved_data()
    {
        QTest::addColumn<bool>("atWork");
        QTest::newRow("its remover killed") << false;
        QTest::newRow("its remover at work") << true;
    }

    void leftoverLinkRemoversFileIsRemoved()
    {
        QFETCH(bool, atWork);
        writeFile(QStringLiteral("a.txt"), {QStringLiteral("20240315,08:20:00,1,E001,王小明,Check-In")});
        QFile gate(folder() + ClaimFileName + QStringLiteral(".link"));
        QVERIFY(gate.open(QIODevice::WriteOnly));
        if (atWork)
            QVERIFY(::flock(gate.handle(), LOCK_EX | LOCK_NB) == 0);
        else
            gate.close();

        QCOMPARE(run(), ImportRun::Result::Finished);
        QCOMPARE(m_entries, QStringList{"[2024-03-16 02.00.01.250] a.txt-匯入完畢"});
        QCOMPARE(gate.exists(), atWork);
        QVERIFY(!exists(ClaimFileName));
    }

    // A long run touches its claim, so that another host never takes it
    // for one a dead importer left.
    void longRunKeepsItsClaimFresh()
    {
        writeFile(QStringLiteral("a.txt"), {QStringLiteral("20240315,08:20:00,1,E001,王小明,Check-In"),
                                            QStringLiteral("20240315,08:25:00,1,E002,陳美玲,Check-In"),
                                            QStringLiteral("20240315,17:20:00,1,E001,王小明,Check-Out")});
        const QString lockPath = folder() + ClaimFileName;
        int calls = 0;
        QDateTime touched;
        QCOMPARE(run(QString(), "1",
                     [&] {
                         ++calls;
                         if (calls == 2) { // after the first line: an hour untouched, a minute gone by
                             QFile lock(lockPath);
                             if (lock.open(QIODevice::ReadWrite))
                                 lock.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                                  QFileDevice::FileModificationTime);
                             Clock::advance(std::chrono::milliseconds(ImportFolderClaim::TouchInterval).count());
                         } else if (calls == 3) {
                             touched = QFileInfo(lockPath).lastModified();
                         }
                         return true;
                     }),
                 ImportRun::Result::Finished);
        QVERIFY(touched.isValid());
        QVERIFY(qAbs(touched.secsTo(QDateTime::currentDateTime())) < 60);
    }

    // Where no lock tells, a claim from another host dated ahead (its clock
    // running ahead, or a date written to stop the import) holds the folder
    // only until this importer has watched it stand untouched for longer
    // than the stale time, whatever its date: a live holder touches it every
    // minute. Each run in between says the folder is held.
    void claimDatedAheadIsTakenOverOnceWatched_data()
    {
        QTest::addColumn<qint64>("ahead");   // seconds, when written
        QTest::addColumn<int>("watched");    // minutes between the two runs
        QTest::addColumn<int>("touchedAt");  // minutes after the first run; -1 for never
        QTest::addColumn<bool>("takenOver"); // by the second run
        const int stale = int(ImportFolderClaim::StaleTime.count());
        const qint64 day = 24 * 3600;
        const qint64 to2100 = QDateTime::currentDateTime().secsTo(QDateTime(QDate(2100, 1, 1), QTime(0, 0)));
        QTest::newRow("dated 2100, untouched past the stale time") << to2100 << stale + 1 << -1 << true;
        QTest::newRow("a day ahead, untouched past the stale time") << day << stale + 1 << -1 << true;
        QTest::newRow("a day ahead, untouched for less than the stale time") << day << stale - 1 << -1 << false;
        QTest::newRow("a day ahead, touched while watched") << day << stale + 1 << stale / 2 << false;
        QTest::newRow("touched a minute ago, then untouched past the stale time")
            << qint64(-60) << stale + 1 << -1 << true;
    }

    void claimDatedAheadIsTakenOverOnceWatched()
    {
        QFETCH(qint64, ahead);
        QFETCH(int, watched);
        QFETCH(int, touchedAt);
        QFETCH(bool, takenOver);
        writeFile(QStringLiteral("a.txt"), kFinished);
        const QString lockPath = folder() + ClaimFileName;
        QVERIFY(writeClaim(lockPath, 4711, QStringLiteral("PC-02"), "other-machine", std::chrono::seconds(-ahead)));
        const QString held = QStringLiteral("匯入資料夾正由 PC-02 的 Zandrel（程序 4711） 使用中");
        QCOMPARE(run(), ImportRun::Result::FolderBusy);
        QCOMPARE(m_entries.size(), 1);
        QVERIFY2(m_entries.constFirst().contains(held), qPrintable(m_entries.constFirst()));

        constexpr qint64 minute = 60 * 1000;
        if (touchedAt >= 0) {
            Clock::advance(touchedAt * minute);
            QFile claim(lockPath);
            QVERIFY(claim.open(QIODevice::ReadWrite));
            QVERIFY(
                claim.setFileTime(QDateTime::currentDateTime().addSecs(ahead + 60), QFileDevice::FileModificationTime));
        }
        Clock::advance((watched - qMax(touchedAt, 0)) * minute);
        m_entries.clear();
        const ImportRun::Result result = run();
        if (takenOver) {
            QCOMPARE(result, ImportRun::Result::Finished);
            QCOMPARE(clockIns(), QStringList{"1130315001 1130315 08:20:00 E001 首刷 0"});
            QVERIFY(!exists(ClaimFileName));
        } else {
            QCOMPARE(result, ImportRun::Result::FolderBusy);
            QCOMPARE(m_entries.size(), 1);
            QVERIFY2(m_entries.constFirst().contains(held), qPrintable(m_entries.constFirst()));
            QVERIFY(clockIns().isEmpty());
        }
    }

    // The claim is given back however the run ends.
    void claimIsReleasedHoweverTheRunEnds_data()
    {
        QTest::addColumn<ImportRun::Result>("ending");
        QTest::newRow("finished") << ImportRun::Result::Finished;
        QTest::newRow("failed") << ImportRun::Result::Failed;
        QTest::newRow("stopped") << ImportRun::Result::Stopped;
    }

    void claimIsReleasedHoweverTheRunEnds()
    {
        QFETCH(ImportRun::Result, ending);
        writeFile(QStringLiteral("a.txt"), {QStringLiteral("20240315,08:20:00,1,E001,王小明,Check-In"),
                                            QStringLiteral("20240315,17:20:00,1,E001,王小明,Check-Out")});
        if (ending == ImportRun::Result::Failed)
            QVERIFY(m_db->exec(QStringLiteral("CREATE TRIGGER fail_out BEFORE INSERT ON 下班資料 "
                                              "BEGIN SELECT RAISE(ABORT, '寫入失敗'); END")));
        int calls = 0;
        QCOMPARE(run(QString(), "1", [&] { return ending != ImportRun::Result::Stopped || ++calls < 2; }), ending);
        QVERIFY(!exists(ClaimFileName));
        QVERIFY(run() != ImportRun::Result::FolderBusy);
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args.at(1) == QLatin1String("--importer-child"))
        return runImporterChild(args.at(2), args.at(3), args.at(4).toLongLong());
    if (args.size() == 3 && args.at(1) == QLatin1String("--claim-holder-child"))
        return runClaimHolderChild(args.at(2));
    if (args.size() == 3 && args.at(1) == QLatin1String("--zombie-parent-child"))
        return runZombieParentChild(args.at(2));
    TestFolderClaim test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_folderclaim.moc"
