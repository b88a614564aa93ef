// The launcher's start-up on a workstation: the configuration file, the update
// from the shared folder and the start of the main screen.
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThread>
#include <QtTest>

#include <cstdio>
#include <functional>
#include <unistd.h>

#include "Host.h"
#include "LauncherFixture.h"
#include "MessageBox.h"
#include "ProgramUpdate.h"
#include "Widgets.h"
#include "frmOrvessa.h"
#include "modOrvessa.h"

using namespace launcher_test;

namespace {
// A main screen that notes each start, with its argument count, in
// started.log beside itself.
QByteArray stubMainScreen(const QByteArray &version)
{
    // A start without arguments appends the line "0". The version stands in a shell comment, so
    // two versions behave alike but differ in content.
    return "#!/bin/sh\n# main screen " + version + "\necho \"$#\" >> \"$(dirname \"$0\")/started.log\"\n";
}

// `dbq` is joined directly to the file name and therefore has to end in "/" to name a folder. The
// empty last entry makes the text end in a line break.
QByteArray dsnText(const QString &dbq, const QString &site)
{
    return QStringList{QStringLiteral("[ODBC]"),
                       QStringLiteral("DRIVER=SQL Server"),
                       QStringLiteral("UID=someone"),
                       QStringLiteral("Trusted_Connection=Yes"),
                       QStringLiteral("Database=attendance"),
                       QStringLiteral("WSID=PC01"),
                       QStringLiteral("CONNECT=0"),
                       QStringLiteral("SERVER=HOST"),
                       QStringLiteral("DBQ=") + dbq + QStringLiteral("Feldrin.mdb"),
                       QStringLiteral("Site=") + site,
                       QString()}
        .join(QStringLiteral("\r\n"))
        .toUtf8();
}

// What `run` printed on standard error.
QString standardErrorOf(const std::function<void()> &run)
{
    // Flushed before each switch of the descriptor, so that buffered text goes to the side it was
    // written for.
    std::fflush(stderr);
    QTemporaryFile captured;
    if (!captured.open())
        return QStringLiteral("(no capture file)");
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(captured.handle(), STDERR_FILENO);
    // A QCOMPARE that fails inside `run` returns from `run` alone, so the descriptor is still put
    // back afterwards.
    run();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    captured.seek(0);
    return QString::fromLocal8Bit(captured.readAll());
}

const QStringList UpdateMessage = {QStringLiteral("Orvessa發生錯誤!"),
                                   QStringLiteral("請確實【完全退出軟體】後請再執行!"),
                                   QStringLiteral("若還是一樣發生錯誤請【重新啟動電腦】後再執行!"),
                                   QStringLiteral("若錯誤還是一樣發生時請與本公司聯絡, 謝謝!")};
} // namespace

// Plays the launcher against two folders below m_dir: the shared one of the file server and the
// local one of the workstation. init() empties both before a case, makeFolders() fills them, and
// the case then spoils one detail. The launcher runs either in this process through
// modOrvessa::Run() or as the built program. What it did is read from file contents, times and
// modes, the scripted message boxes and started.log.
class TestLauncher : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QTemporaryDir m_runtime;
    QString m_shared; // ends in "/"
    QString m_local;  // ends in "/"

    // A shared folder one version ahead of the workstation: a newer main
    // screen and Quillet, a picture, and what an update leaves alone.
    void makeFolders(int sharedAgeHours = 1)
    {
        // A QVERIFY that fails here leaves this helper but not the calling case, which goes on
        // although it is already marked as failed.
        QVERIFY(makeFile(m_shared + QStringLiteral("Sarvoth"), stubMainScreen("2"), fs::perms(0755), sharedAgeHours));
        QVERIFY(makeFile(m_shared + QStringLiteral("Quillet"), "Quillet 2", fs::perms(0750), sharedAgeHours));
        QVERIFY(makeFile(m_shared + QStringLiteral("Feldrin"), "launcher 2", fs::perms(0755), sharedAgeHours));
        QVERIFY(makeFile(m_shared + QStringLiteral("readme.txt"), "notes", fs::perms(0644), sharedAgeHours));
        QVERIFY(makeFile(m_shared + QStringLiteral("tools/Helper"), "helper", fs::perms(0755), sharedAgeHours));
        QVERIFY(makeFile(m_shared + QStringLiteral("pic/logo.png"), "logo 2", fs::perms(0644), sharedAgeHours));
        QVERIFY(makeFile(m_shared + QStringLiteral("pic/old/x.png"), "x", fs::perms(0644), sharedAgeHours));
        QVERIFY(QFile::link(m_shared + QStringLiteral("tools/Helper"), m_shared + QStringLiteral("Linked")));

        // 48 hours lies between the two shared ages in use: 1 makes the shared files 47 hours
        // newer than these, 72 makes them 24 hours older.
        QVERIFY(makeFile(m_local + QStringLiteral("Sarvoth"), stubMainScreen("1"), fs::perms(0755), 48));
        QVERIFY(makeFile(m_local + QStringLiteral("Quillet"), "Quillet 1", fs::perms(0755), 48));
        QVERIFY(makeFile(m_local + QStringLiteral("Feldrin"), "launcher 1", fs::perms(0755), 48));
        writeDsn(dsnText(m_shared, QStringLiteral("C")));
    }

    // Replaces the whole file, so a case that wants its own configuration has to call this after
    // makeFolders().
    void writeDsn(const QByteArray &text)
    {
        QVERIFY(makeFile(m_local + QStringLiteral("Feldrin.DSN"), text, fs::perms(0644)));
    }

    QString startLog() const { return m_local + QStringLiteral("started.log"); }

    // Waits for the detached main screen to note its start.
    bool mainScreenStarted()
    {
        // The exact comparison also proves a single start without arguments: a second start would
        // make the log "0\n0\n". A case that expects another start therefore removes the log
        // first.
        return QTest::qWaitFor([&] { return QFileInfo(startLog()).size() > 0; }, 10000)
               && contentOf(startLog()) == "0\n";
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The instance lock lives in the runtime folder: a private one, so
        // that launchers of other test runs on this machine never count as
        // a running copy.
        QVERIFY(m_runtime.isValid());
        // Has to be set before the first lock is taken. Launchers started as processes inherit it,
        // so they and this process see the same lock.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
        MessageBox::setScripted(true);
    }

    void init()
    {
        // The temporary folder itself goes too, hence the mkpath after it; nothing of the previous
        // case or data row survives.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
        // filePath() returns no closing slash; it is added because the cases append file names
        // directly.
        m_shared = m_dir.filePath(QStringLiteral("shared")) + QLatin1Char('/');
        m_local = m_dir.filePath(QStringLiteral("local")) + QLatin1Char('/');
        QDir().mkpath(m_shared);
        QDir().mkpath(m_local);
        // Set without the closing slash, unlike m_local, although both name the same folder.
        modOrvessa::ProgramFolder = m_dir.filePath(QStringLiteral("local"));
        // Several cases count the boxes shown, so those of an earlier case must be gone.
        MessageBox::clear();
    }

    void configurationText_data()
    {
        // The rows fix the reading rules: both keys and the database file name match in exact
        // case, the first occurrence counts, and the site code is a single character. The shared
        // folder is used when the code is a capital C and a folder stands before Feldrin.mdb;
        // otherwise the program folder is the source.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("source"); // "local": the program folder

        const QString local = QStringLiteral("local");
        const auto file = [](const QString &dbq, const QString &site) { return QString::fromUtf8(dsnText(dbq, site)); };
        QTest::newRow("client") << file(QStringLiteral("/srv/share/"), QStringLiteral("C")) << "C"
                                << "/srv/share/";
        QTest::newRow("server site") << file(QStringLiteral("/srv/share/"), QStringLiteral("S")) << "S" << local;
        QTest::newRow("lower-case site code")
            << file(QStringLiteral("/srv/share/"), QStringLiteral("c")) << "c" << local;
        QTest::newRow("key in capitals") << QStringLiteral("DBQ=/srv/share/Feldrin.mdb\r\nSITE=C\r\n") << "" << local;
        QTest::newRow("DBQ key in capitals")
            << QStringLiteral("dbq=/srv/share/Feldrin.mdb\r\nSite=C\r\n") << "C" << local;
        // One apostrophe before the first line is expected to switch off the whole text, although
        // the keys stand on later lines.
        QTest::newRow("commented out") << QLatin1Char('\'') + file(QStringLiteral("/srv/share/"), QStringLiteral("C"))
                                       << "" << local;
        QTest::newRow("empty folder") << file(QString(), QStringLiteral("C")) << "C" << local;
        QTest::newRow("no database file after DBQ") << QStringLiteral("DBQ=/srv/share/\r\nSite=C\r\n") << "C" << local;
        QTest::newRow("database file in other case")
            << QStringLiteral("DBQ=/srv/share/FELDRIN.MDB\r\nSite=C\r\n") << "C" << local;
        QTest::newRow("no DBQ") << QStringLiteral("Site=C\r\n") << "C" << local;
        // The folder is valid here, but nothing follows the key, so the code stays empty and the
        // source stays local.
        QTest::newRow("site key ends the text") << QStringLiteral("DBQ=/srv/share/Feldrin.mdb\r\nSite=") << "" << local;
        // "Site=CSite=S" has to give "C": one character is taken and the second key is ignored,
        // just as /b/ loses to /a/.
        QTest::newRow("first occurrences count")
            << QStringLiteral("DBQ=/a/Feldrin.mdb DBQ=/b/Feldrin.mdb Site=CSite=S") << "C"
            << "/a/";
        QTest::newRow("empty file") << QString() << "" << local;
    }

    void configurationText()
    {
        QFETCH(QString, text);
        QFETCH(QString, site);
        QFETCH(QString, source);

        const modOrvessa::DsnSettings settings = modOrvessa::launcherDsnSettings(text, QStringLiteral("/opt/suite"));
        QCOMPARE(settings.siteCode, site);
        // The program folder goes in as /opt/suite and has to come back with a closing slash. The
        // marker "local" saves repeating that path in the rows.
        QCOMPARE(settings.sourceFolder, source == QLatin1String("local") ? QStringLiteral("/opt/suite/") : source);
    }

    void missingConfigurationFile()
    {
        // nullopt means that there is no file, as opposed to the empty text among the rows; both
        // lead to the program folder. The slash given here must not be doubled.
        const modOrvessa::DsnSettings settings =
            modOrvessa::launcherDsnSettings(std::nullopt, QStringLiteral("/opt/suite/"));
        QCOMPARE(settings.siteCode, QString());
        QCOMPARE(settings.sourceFolder, QStringLiteral("/opt/suite/"));
    }

    void fullUpdate()
    {
        makeFolders();
        QCOMPARE(modOrvessa::Run(), 0);

        QCOMPARE(modOrvessa::SiteCode, QStringLiteral("C"));
        QCOMPARE(modOrvessa::SourceFolder, m_shared);
        for (const QString &name :
             {QStringLiteral("Sarvoth"), QStringLiteral("Quillet"), QStringLiteral("pic/logo.png")}) {
            // Content, time and mode are compared separately. The equal time is what keeps the
            // next start from updating again, and Quillet shows that the mode is carried over:
            // 0750 in the shared folder against 0755 installed.
            QCOMPARE(contentOf(m_local + name), contentOf(m_shared + name));
            QVERIFY2(timeOf(m_local + name) == timeOf(m_shared + name), qPrintable(name));
            QCOMPARE(modeOf(m_local + name), modeOf(m_shared + name));
        }
        // Left alone: the launcher, files that are no programs, links, subfolders.
        QCOMPARE(contentOf(m_local + QStringLiteral("Feldrin")), QByteArray("launcher 1"));
        for (const QString &name : {QStringLiteral("readme.txt"), QStringLiteral("tools"), QStringLiteral("Linked"),
                                    QStringLiteral("pic/old")})
            QVERIFY2(!QFileInfo::exists(m_local + name), qPrintable(name));
        QVERIFY(!QFileInfo::exists(m_local + BackupFileName));
        QVERIFY(leftovers(m_local).isEmpty());
        QVERIFY(MessageBox::shown().isEmpty());
        QVERIFY(mainScreenStarted());

        // Now equal: the next start only starts the main screen.
        QVERIFY(QFile::remove(startLog()));
        // The shared Quillet changes while the two Sarvoth files have equal times. Sarvoth alone
        // decides about an update, so the installed Quillet has to stay at version 2.
        QVERIFY(makeFile(m_shared + QStringLiteral("Quillet"), "Quillet 3", fs::perms(0750), 2));
        QCOMPARE(modOrvessa::Run(), 0);
        QCOMPARE(contentOf(m_local + QStringLiteral("Quillet")), QByteArray("Quillet 2"));
        QVERIFY(mainScreenStarted());
    }

    void noUpdateUnlessTheSharedMainScreenIsNewer_data()
    {
        QTest::addColumn<QString>("case_");
        QTest::newRow("older") << "older";
        QTest::newRow("same time") << "same";
        QTest::newRow("no shared folder") << "no shared folder";
        QTest::newRow("commented-out configuration") << "commented";
        QTest::newRow("no configuration file") << "no file";
        QTest::newRow("server site") << "server";
        QTest::newRow("shared main screen is a link") << "link";
    }

    void noUpdateUnlessTheSharedMainScreenIsNewer()
    {
        QFETCH(QString, case_);
        // The row "older" works through the age given here; the others change one thing after the
        // folders are made.
        makeFolders(case_ == QLatin1String("older") ? 72 : 1);
        if (case_ == QLatin1String("same")) {
            std::error_code code;
            // The time is copied instead of giving both files the same age, because makeFile()
            // counts back from the moment of its call and two calls would differ slightly.
            fs::last_write_time(path(m_shared + QStringLiteral("Sarvoth")), timeOf(m_local + QStringLiteral("Sarvoth")),
                                code);
            QVERIFY(!code);
        } else if (case_ == QLatin1String("no shared folder")) {
            // A correct client configuration whose folder was not created, as when the share is
            // not mounted.
            writeDsn(dsnText(m_dir.filePath(QStringLiteral("unmounted/")), QStringLiteral("C")));
        } else if (case_ == QLatin1String("commented")) {
            writeDsn("'" + dsnText(m_shared, QStringLiteral("C")));
        } else if (case_ == QLatin1String("no file")) {
            QVERIFY(QFile::remove(m_local + QStringLiteral("Feldrin.DSN")));
        } else if (case_ == QLatin1String("server")) {
            // The shared files are newer and within reach, so the site code is all that holds the
            // update back.
            writeDsn(dsnText(m_shared, QStringLiteral("S")));
        } else if (case_ == QLatin1String("link")) {
            // The moved file keeps its newer time. A launcher that followed the link would see a
            // newer main screen and update.
            QVERIFY(QFile::rename(m_shared + QStringLiteral("Sarvoth"), m_shared + QStringLiteral("tools/Sarvoth")));
            QVERIFY(QFile::link(m_shared + QStringLiteral("tools/Sarvoth"), m_shared + QStringLiteral("Sarvoth")));
        }

        QCOMPARE(modOrvessa::Run(), 0);
        QCOMPARE(contentOf(m_local + QStringLiteral("Quillet")), QByteArray("Quillet 1"));
        // makeFolders() creates no local pic folder, so finding one would betray a copy.
        QVERIFY(!QFileInfo::exists(m_local + QStringLiteral("pic")));
        QVERIFY(MessageBox::shown().isEmpty());
        QVERIFY(mainScreenStarted());
    }

    // Whatever fails, the main screen keeps its old copy and time, nothing
    // half-written remains, and the next start tries again.
    void failedUpdate_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::newRow("a folder where a program goes") << "folder in the way";
        QTest::newRow("no shared pic folder") << "no shared pic";
        QTest::newRow("a file where the pic folder goes") << "file for pic";
        QTest::newRow("shared pic is a link") << "shared pic link";
        QTest::newRow("installed pic is a link") << "local pic link";
    }

    void failedUpdate()
    {
        QFETCH(QString, obstacle);
        makeFolders();
        // Noted before the run, because afterwards the installed file has to match in both content
        // and time.
        const QByteArray oldMainScreen = contentOf(m_local + QStringLiteral("Sarvoth"));
        const auto oldTime = timeOf(m_local + QStringLiteral("Sarvoth"));
        // A backup left over from an earlier run. It must neither end up as the main screen nor
        // remain after this run, even though this run fails as well.
        QVERIFY(makeFile(m_local + BackupFileName, "left by a crash", fs::perms(0755), 200));
        QString removeObstacle;
        if (obstacle == QLatin1String("folder in the way")) {
            QVERIFY(makeFile(m_shared + QStringLiteral("Mirevo"), "Mirevo 2", fs::perms(0755), 1));
            // The file inside makes Mirevo a folder that is not empty, so the shared program of
            // that name cannot take its place.
            QVERIFY(makeFile(m_local + QStringLiteral("Mirevo/inside"), "in the way"));
            removeObstacle = m_local + QStringLiteral("Mirevo");
        } else if (obstacle == QLatin1String("no shared pic")) {
            QVERIFY(QDir(m_shared + QStringLiteral("pic")).removeRecursively());
        } else if (obstacle == QLatin1String("shared pic link")) {
            // Followed, it would bring another folder of the file server
            // (or of the workstation itself) into the program folder.
            QVERIFY(QDir(m_shared + QStringLiteral("pic")).removeRecursively());
            // The file "shadow" is the tracer: the checks below look for it in the installed pic
            // folder.
            QVERIFY(makeFile(m_dir.filePath(QStringLiteral("secret/shadow")), "secret", fs::perms(0644), 1));
            QVERIFY(QFile::link(m_dir.filePath(QStringLiteral("secret")), m_shared + QStringLiteral("pic")));
        } else if (obstacle == QLatin1String("local pic link")) {
            // The target of the link starts out empty and is checked below, since a copy that
            // followed the link would write there.
            QDir().mkpath(m_dir.filePath(QStringLiteral("elsewhere")));
            QVERIFY(QFile::link(m_dir.filePath(QStringLiteral("elsewhere")), m_local + QStringLiteral("pic")));
            removeObstacle = m_local + QStringLiteral("pic");
        } else {
            QVERIFY(makeFile(m_local + QStringLiteral("pic"), "not a folder", fs::perms(0644)));
            removeObstacle = m_local + QStringLiteral("pic");
        }

        QCOMPARE(modOrvessa::Run(), 1);
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::last().text, UpdateMessage.join(QLatin1Char('\n')));
        QCOMPARE(MessageBox::last().title, QStringLiteral("發生錯誤"));
        QCOMPARE(MessageBox::last().icon, MessageBox::Critical);
        QCOMPARE(contentOf(m_local + QStringLiteral("Sarvoth")), oldMainScreen);
        QVERIFY(timeOf(m_local + QStringLiteral("Sarvoth")) == oldTime);
        QVERIFY(!QFileInfo::exists(m_local + BackupFileName));
        QVERIFY(leftovers(m_local).isEmpty());
        QVERIFY(!QFileInfo::exists(m_local + QStringLiteral("pic/shadow")));
        // This holds in the other rows too, where the folder was not made and lists nothing.
        QVERIFY(QDir(m_dir.filePath(QStringLiteral("elsewhere"))).isEmpty());
        // The main screen is started detached, so an unwanted start would show up only after a
        // moment.
        QTest::qWait(300);
        QVERIFY(!QFileInfo::exists(startLog()));

        // Once the cause is gone, the next start updates everything.
        if (obstacle == QLatin1String("shared pic link"))
            QVERIFY(QFile::remove(m_shared + QStringLiteral("pic")));
        // Two rows lack the shared picture and get it back; in the link row the link was removed
        // first, or the picture would be written through it into "secret". The other rows clear
        // the local obstacle: remove() takes a file or a link, and removeRecursively() takes the
        // real folder.
        if (obstacle == QLatin1String("no shared pic") || obstacle == QLatin1String("shared pic link"))
            QVERIFY(makeFile(m_shared + QStringLiteral("pic/logo.png"), "logo 2", fs::perms(0644), 1));
        else
            QVERIFY(QFile::remove(removeObstacle) || QDir(removeObstacle).removeRecursively());
        // Without this the box of the failed run would spoil the check that the second run shows
        // none.
        MessageBox::clear();
        QCOMPARE(modOrvessa::Run(), 0);
        QCOMPARE(contentOf(m_local + QStringLiteral("Sarvoth")), contentOf(m_shared + QStringLiteral("Sarvoth")));
        QCOMPARE(contentOf(m_local + QStringLiteral("pic/logo.png")), QByteArray("logo 2"));
        QVERIFY(MessageBox::shown().isEmpty());
        QVERIFY(mainScreenStarted());
    }

    // A launcher killed in the middle of a copy leaves nothing that the next
    // start does not take away, and that start finishes the update.
    void killedUpdateLeavesNothingBehind()
    {
        makeFolders();
        // Large enough that the copy is still running when it is killed.
        const qint64 bigSize = 64 << 20;
        QVERIFY(makeFile(m_shared + QStringLiteral("Big"), QByteArray(bigSize, 'b'), fs::perms(0755), 1));
        // QFile::copy() does not overwrite, so the text file that makeFolders() put there has to
        // go before the built launcher takes its name.
        QVERIFY(QFile::remove(m_local + QStringLiteral("Feldrin")));
        QVERIFY(QFile::copy(QStringLiteral(FELDRIN_EXECUTABLE), m_local + QStringLiteral("Feldrin")));

        QProcess launcher;
        launcher.start(m_local + QStringLiteral("Feldrin"), QStringList());
        QVERIFY(launcher.waitForStarted());
        // Killed while it reads the shared file.
        const QString descriptors = QStringLiteral("/proc/%1/fd").arg(launcher.processId());
        const auto copyingBig = [&] {
            // Under Linux each entry in this folder is a link to a file the process holds open.
            // Finding Big among them means that the copy is under way.
            for (const QFileInfo &fd :
                 QDir(descriptors).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
                if (fd.symLinkTarget() == m_shared + QStringLiteral("Big"))
                    return true;
            return false;
        };
        QElapsedTimer waited;
        waited.start();
        // Looks about every 100 microseconds, for at most 10 seconds, to catch the copy early.
        while (!copyingBig() && waited.elapsed() < 10000)
            QThread::usleep(100);
        // Asked again because the loop also ends on a time-out; the case then fails here instead
        // of killing a launcher that is not copying.
        QVERIFY(copyingBig());
        // On Unix kill() sends SIGKILL, which a process cannot handle, so the launcher has no
        // chance to tidy up after itself.
        launcher.kill();
        QVERIFY(launcher.waitForFinished());
        // A missing file has size 0 and passes as well. The full size would mean that the copy had
        // finished before the kill.
        QVERIFY(QFileInfo(m_local + QStringLiteral("Big")).size() != bigSize);

        // This run updates only if the killed one left the old Sarvoth in place, because its time
        // decides.
        QCOMPARE(modOrvessa::Run(), 0);
        QVERIFY2(leftovers(m_local).isEmpty(), qPrintable(leftovers(m_local).join(QLatin1Char(' '))));
        QCOMPARE(QFileInfo(m_local + QStringLiteral("Big")).size(), bigSize);
        QCOMPARE(contentOf(m_local + QStringLiteral("Sarvoth")), contentOf(m_shared + QStringLiteral("Sarvoth")));
        QVERIFY(mainScreenStarted());
    }

    void secondStartEndsSilently()
    {
        makeFolders();
        // Plays the running copy by holding the lock under the launcher's own name until the case
        // ends.
        SingleInstance running(LauncherProgram);
        QVERIFY(running.tryLock());
        QCOMPARE(modOrvessa::Run(), 1);
        QCOMPARE(contentOf(m_local + QStringLiteral("Quillet")), QByteArray("Quillet 1"));
        QVERIFY(MessageBox::shown().isEmpty());
        QTest::qWait(300);
        QVERIFY(!QFileInfo::exists(startLog()));
    }

    // A launcher that ends at start tells whoever started it, in its status
    // and one line on the terminal, and leaves everything as it was.
    void refusedStartSaysWhy_data()
    {
        QTest::addColumn<QString>("case_");
        QTest::addColumn<QString>("line");
        QTest::newRow("second copy") << "second copy"
                                     << "Feldrin: 程式已在執行中";
        QTest::newRow("no display") << "no display"
                                    << "Feldrin: 沒有可用的顯示器";
    }

    void refusedStartSaysWhy()
    {
        QFETCH(QString, case_);
        QFETCH(QString, line);
        makeFolders();
        QVERIFY(QFile::remove(m_local + QStringLiteral("Feldrin")));
        QVERIFY(QFile::copy(QStringLiteral(FELDRIN_EXECUTABLE), m_local + QStringLiteral("Feldrin")));
        // Made for both rows but locked in the first alone; without a lock it does not stand in
        // the launcher's way.
        SingleInstance running(LauncherProgram);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (case_ == QLatin1String("second copy")) {
            QVERIFY(running.tryLock());
        } else {
            // QT_QPA_PLATFORM goes as well, because a value such as "offscreen" would let the
            // launcher run without a display.
            for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
                environment.remove(QString::fromLatin1(name));
        }

        QProcess launcher;
        launcher.setProcessEnvironment(environment);
        launcher.start(m_local + QStringLiteral("Feldrin"), QStringList());
        QVERIFY(launcher.waitForFinished(30000));
        const QString printed = QString::fromUtf8(launcher.readAllStandardError());
        // Tells an orderly refusal from an abort, which is how Qt itself ends a program when it
        // finds no usable platform.
        QCOMPARE(launcher.exitStatus(), QProcess::NormalExit);
        QCOMPARE(launcher.exitCode(), 1);
        // Qt may add its own warnings about the environment.
        const QStringList ours =
            printed.split(QLatin1Char('\n')).filter(QRegularExpression(QStringLiteral("^Feldrin: ")));
        QVERIFY2(ours.size() == 1 && ours.first().startsWith(line), qPrintable(printed));
        QCOMPARE(contentOf(m_local + QStringLiteral("Quillet")), QByteArray("Quillet 1"));
        QTest::qWait(300);
        QVERIFY(!QFileInfo::exists(startLog()));
    }

    // Nothing to compare with and nothing to start.
    void noInstalledMainScreen()
    {
        makeFolders();
        QVERIFY(QFile::remove(m_local + QStringLiteral("Sarvoth")));
        const QString printed = standardErrorOf([] { QCOMPARE(modOrvessa::Run(), 1); });
        // The terminal line is the text of the message box with the program name in front and a
        // line break behind.
        QCOMPARE(printed, QStringLiteral("Feldrin: 檔案不存在：") + m_local
                              + QStringLiteral("Sarvoth: No such file or directory\n"));
        QCOMPARE(contentOf(m_local + QStringLiteral("Quillet")), QByteArray("Quillet 1"));
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::last().text,
                 QStringLiteral("檔案不存在：") + m_local + QStringLiteral("Sarvoth: No such file or directory"));
        QCOMPARE(MessageBox::last().title, QStringLiteral("發生錯誤"));
        // A missing main screen is reported as an exclamation, whereas a failed update is shown as
        // critical.
        QCOMPARE(MessageBox::last().icon, MessageBox::Exclamation);
    }

    void window()
    {
        makeFolders();
        frmOrvessa form(m_shared, m_local);
        QCOMPARE(form.windowTitle(), QStringLiteral("Orvessa"));
        QCOMPARE(form.size(), QSize(292, 71));
        QCOMPARE(form.lblFile->text(), QString());
        QCOMPARE(form.StatusBar1->panelText(1), QStringLiteral("Orvessa中...請稍待片刻..."));

        // Opened, it runs the update at once and closes; the main screen is
        // the last file it names.
        QCOMPARE(form.exec(), int(QDialog::Accepted));
        QVERIFY(form.succeeded());
        // Sarvoth comes last because its time decides about the update: if a run breaks off before
        // it, the old time remains and the next start tries again.
        QCOMPARE(form.lblFile->text(), QStringLiteral("Sarvoth"));
        QVERIFY(!form.isVisible());
    }
};

// Creates the QApplication that the window and the message boxes need. The moc file is included
// because a class with Q_OBJECT is declared in this source file.
QTEST_MAIN(TestLauncher)
#include "test_launcher.moc"
