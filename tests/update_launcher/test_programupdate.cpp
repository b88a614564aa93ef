// Which files an update takes, and how one file is put in place.
#include <QTemporaryDir>
#include <QtTest>

#include "LauncherFixture.h"
#include "ProgramUpdate.h"

#include <sys/file.h>

using namespace launcher_test;

// Puts small files into a temporary folder, calls the updater's file functions on them and reads
// the folder back. The QTemporaryDir is local to each test function, so no files pass from one
// test or data row to the next. Qt Test calls the slot with the _data suffix first, then runs the
// slot of the same name once per row, and QFETCH finds the columns by name and type. The copy
// tests use "shared" for the source and "local" for the target, and most also look for temporary
// files left beside the target.
class TestProgramUpdate : public QObject
{
    Q_OBJECT

private slots:
    void programFilesOfTheSharedFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("taken");

        QTest::newRow("program") << "Quillet"
                                 << "program" << true;
        QTest::newRow("main screen") << "Sarvoth"
                                     << "program" << true;
        // The execute permission decides, not the suffix: Tool.exe is made as a program and taken,
        // while notes.exe below has mode 0644 and is passed over.
        QTest::newRow("name with .exe") << "Tool.exe"
                                        << "program" << true;
        // Mode 0641 gives the execute bit to others alone. A check that looks just at the owner's
        // bit would miss this file.
        QTest::newRow("executable by others only") << "Others"
                                                   << "others-exec" << true;
        QTest::newRow("not executable") << "notes.exe"
                                        << "plain" << false;
        // This file is as executable as the ones above, so its name alone keeps it out. The next
        // row shows that upper and lower case count as the same name here.
        QTest::newRow("the launcher") << "Feldrin"
                                      << "program" << false;
        QTest::newRow("the launcher, other case") << "FELDRIN"
                                                  << "program" << false;
        QTest::newRow("a backup left there") << "tmplk_exe"
                                             << "program" << false;
        QTest::newRow("link to a program") << "Linked"
                                           << "link" << false;
        QTest::newRow("subfolder") << "tools"
                                   << "folder" << false;
        // The leading dot keeps out a file that is otherwise an ordinary program, so a hidden
        // temporary copy in the shared folder is not handed on.
        QTest::newRow("hidden") << ".Quillet.a1b2c3"
                                << "program" << false;
    }

    void programFilesOfTheSharedFolder()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(bool, taken);

        QTemporaryDir dir;
        const QString file = dir.filePath(name);
        if (kind == QLatin1String("program")) {
            QVERIFY(makeFile(file, "#!/bin/sh\n"));
        } else if (kind == QLatin1String("others-exec")) {
            QVERIFY(makeFile(file, "#!/bin/sh\n", fs::perms(0641)));
        } else if (kind == QLatin1String("plain")) {
            QVERIFY(makeFile(file, "text", fs::perms(0644)));
        } else if (kind == QLatin1String("link")) {
            // The real program sits one level down, so the link is the sole entry at the top that
            // could be mistaken for a program. The expected size of 0 then also shows that tools
            // is not searched.
            QVERIFY(makeFile(dir.filePath(QStringLiteral("tools/Real")), "#!/bin/sh\n"));
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("tools/Real")), file));
        } else if (kind == QLatin1String("folder")) {
            // The folder comes into being as the parent of Inner. Inner is executable, so a
            // listing that descended into subfolders would return it and fail the size check.
            QVERIFY(makeFile(file + QStringLiteral("/Inner"), "#!/bin/sh\n"));
        }

        const QStringList programs = programFiles(dir.path());
        QCOMPARE(programs.contains(name), taken);
        // The size check catches what contains() cannot: a file listed under another name or path,
        // such as Inner or Real, when the row expects nothing.
        QCOMPARE(programs.size(), taken ? 1 : 0);
    }

    void copyKeepsContentTimeAndPermissions_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("expectedMode");

        QTest::newRow("program") << 0755 << 0755;
        // The old target has mode 0700 too, so this row alone would pass if the target kept its
        // own mode. The rows with 0755 and 0644 show that the mode comes from the source.
        QTest::newRow("owner only") << 0700 << 0700;
        QTest::newRow("picture") << 0644 << 0644;
        // 04755 is 0755 plus the set-user-ID bit 04000. The copy keeps the nine ordinary
        // permission bits and loses that one.
        QTest::newRow("set-user-ID dropped") << 04755 << 0755;
    }

    void copyKeepsContentTimeAndPermissions()
    {
        QFETCH(int, mode);
        QFETCH(int, expectedMode);

        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("shared/Quillet"));
        const QString target = dir.filePath(QStringLiteral("local/Quillet"));
        QVERIFY(makeFile(source, "new program", fs::perms(mode), 5));
        // The old text has 36 bytes and the new one 11. Writing over the old file without
        // truncating it would leave 25 old bytes at the end, which the content check would show.
        QVERIFY(makeFile(target, "old program, longer than the new one", fs::perms(0700), 50));

        QString error;
        QVERIFY2(copyFileKeepingTime(source, target, &error), qPrintable(error));
        QCOMPARE(contentOf(target), QByteArray("new program"));
        QVERIFY(timeOf(target) == timeOf(source));
        QCOMPARE(int(modeOf(target)), expectedMode);
        QVERIFY(leftovers(dir.filePath(QStringLiteral("local"))).isEmpty());
    }

    // The temporary name must fit wherever the name itself fits: 83 Chinese
    // characters are 249 bytes, and the file system allows 255.
    void copyTakesNamesUpToTheLimit_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("short") << QStringLiteral("Quillet");
        // U+6A94 takes three bytes in UTF-8, so 83 of them make 249 bytes and 85 make 255. A
        // temporary name of the form ".name.a1b2c3" adds 8 bytes: 249 + 8 = 257 is already too
        // long. The temporary name therefore must not grow with the target's name.
        QTest::newRow("249 bytes") << QString(83, QChar(0x6A94));
        QTest::newRow("255 bytes") << QString(85, QChar(0x6A94));
        QTest::newRow("255 ASCII bytes") << QString(255, QLatin1Char('q'));
    }

    void copyTakesNamesUpToTheLimit()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("shared/") + name);
        const QString target = dir.filePath(QStringLiteral("local/") + name);
        QVERIFY(makeFile(source, "new program", fs::perms(0755), 5));
        QVERIFY(makeFile(target, "old program", fs::perms(0755), 50));
        // The long name has to survive the folder listing unchanged as well, since a name that
        // came back altered could not be used to find the source again.
        QVERIFY(programFiles(dir.filePath(QStringLiteral("shared"))).contains(name));

        QString error;
        QVERIFY2(copyFileKeepingTime(source, target, &error), qPrintable(error));
        QCOMPARE(contentOf(target), QByteArray("new program"));
        QVERIFY(timeOf(target) == timeOf(source));
        QVERIFY(leftovers(dir.filePath(QStringLiteral("local"))).isEmpty());
    }

    // A link at the target is replaced; what it points to is not written.
    void copyReplacesALinkInsteadOfWritingThroughIt()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("shared/Quillet"));
        const QString elsewhere = dir.filePath(QStringLiteral("elsewhere/keep"));
        const QString target = dir.filePath(QStringLiteral("local/Quillet"));
        QVERIFY(makeFile(source, "new program"));
        QVERIFY(makeFile(elsewhere, "not ours"));
        // No makeFile call has created "local" in this test, and QFile::link does not create
        // missing parent folders.
        QDir().mkpath(dir.filePath(QStringLiteral("local")));
        QVERIFY(QFile::link(elsewhere, target));

        QVERIFY(copyFileKeepingTime(source, target));
        // Reading the target would give "new program" even if the copy had been written through
        // the link. This check and the one on elsewhere/keep tell the two cases apart.
        QVERIFY(!QFileInfo(target).isSymLink());
        QCOMPARE(contentOf(target), QByteArray("new program"));
        QCOMPARE(contentOf(elsewhere), QByteArray("not ours"));
    }

    // A link in the source's place is not followed, whatever it points to.
    void copyRefusesALinkedSource()
    {
        QTemporaryDir dir;
        const QString secret = dir.filePath(QStringLiteral("elsewhere/shadow"));
        const QString source = dir.filePath(QStringLiteral("shared/logo.png"));
        const QString target = dir.filePath(QStringLiteral("local/logo.png"));
        // Mode 0644 makes the file readable, and "local" is created below, so neither missing
        // permission nor a missing folder can be the reason for the refusal.
        QVERIFY(makeFile(secret, "not to be copied", fs::perms(0644)));
        QDir().mkpath(dir.filePath(QStringLiteral("shared")));
        QDir().mkpath(dir.filePath(QStringLiteral("local")));
        QVERIFY(QFile::link(secret, source));

        QVERIFY(!copyFileKeepingTime(source, target));
        QVERIFY(!QFileInfo::exists(target));
        QVERIFY(leftovers(dir.filePath(QStringLiteral("local"))).isEmpty());
    }

    // What a killed copy leaves behind goes at the next start; anything else
    // hidden in the program folder stays, and so does a copy still running.
    void leftoverCopiesAreRemoved_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("removed");

        // The removable name is ".Feldrin-copy." followed by exactly six characters. AbCdEf fits;
        // AbCdEfG, with seven, stays.
        QTest::newRow("left by a killed copy") << ".Feldrin-copy.AbCdEf"
                                               << "file" << true;
        QTest::newRow("left in pic") << "pic/.Feldrin-copy.xYzQwE"
                                     << "file" << true;
        // The name fits the pattern just as well as the first row's. The lock on the file is the
        // sole difference.
        QTest::newRow("a copy still running") << ".Feldrin-copy.LoCkEd"
                                              << "held" << false;
        QTest::newRow("a link of that name") << ".Feldrin-copy.LiNkEd"
                                             << "link" << false;
        QTest::newRow("longer name") << ".Feldrin-copy.AbCdEfG"
                                     << "file" << false;
        QTest::newRow("other hidden file") << ".Quillet.a1b2c3"
                                           << "file" << false;
        QTest::newRow("settings") << ".profile"
                                  << "file" << false;
        // The name fits but the place does not: the sweep covers the program folder itself and
        // pic, not other subfolders.
        QTest::newRow("in a subfolder other than pic") << "tools/.Feldrin-copy.AbCdEf"
                                                       << "file" << false;
    }

    void leftoverCopiesAreRemoved()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(bool, removed);

        QTemporaryDir dir;
        const QString local = dir.filePath(QStringLiteral("local/"));
        const QString file = local + name;
        const QString elsewhere = dir.filePath(QStringLiteral("elsewhere/keep"));
        QVERIFY(makeFile(elsewhere, "not ours"));
        QVERIFY(makeFile(local + QStringLiteral("pic/logo.png"), "logo"));
        // Declared outside the branch so that the descriptor, and with it the lock, lasts through
        // removeLeftoverCopies. An flock lock belongs to the open file description, so a second
        // open conflicts with it even within one process. Locals are destroyed in reverse order,
        // so the file is closed before the temporary folder is deleted.
        QFile held(file);
        if (kind == QLatin1String("link")) {
            QVERIFY(QFile::link(elsewhere, file));
        } else {
            QVERIFY(makeFile(file, QByteArray(1000, 'x'), fs::perms(0755)));
            // A running copy holds its file locked until it is renamed.
            if (kind == QLatin1String("held"))
                QVERIFY(held.open(QIODevice::ReadOnly) && ::flock(held.handle(), LOCK_EX | LOCK_NB) == 0);
        }

        removeLeftoverCopies(local);
        // exists() follows a link, so it would report a link as gone once its target was missing.
        // isSymLink() counts the link itself as present.
        QCOMPARE(QFileInfo(file).isSymLink() || QFileInfo::exists(file), !removed);
        QCOMPARE(contentOf(elsewhere), QByteArray("not ours"));
        QCOMPARE(contentOf(local + QStringLiteral("pic/logo.png")), QByteArray("logo"));
    }

    // A copy that cannot be put in place leaves the target as it was and
    // nothing half-written beside it.
    void failedCopyLeavesNothingBehind()
    {
        QTemporaryDir dir;
        const QString local = dir.filePath(QStringLiteral("local"));
        QVERIFY(makeFile(dir.filePath(QStringLiteral("shared/Quillet")), "new program"));
        // The target path is a folder with a file in it, and a file cannot be renamed over a
        // folder. The copy thus fails whatever rights the tests run with.
        QVERIFY(makeFile(local + QStringLiteral("/Quillet/inside"), "a folder in the way"));

        QString error;
        QVERIFY(!copyFileKeepingTime(dir.filePath(QStringLiteral("shared/Quillet")), local + QStringLiteral("/Quillet"),
                                     &error));
        QVERIFY(error.contains(QStringLiteral("Quillet")));
        QCOMPARE(contentOf(local + QStringLiteral("/Quillet/inside")), QByteArray("a folder in the way"));
        QVERIFY(leftovers(local).isEmpty());

        // The second kind of failure has no source at all. It must not leave an empty target
        // behind.
        QVERIFY(!copyFileKeepingTime(dir.filePath(QStringLiteral("shared/Missing")), local + QStringLiteral("/Missing"),
                                     &error));
        QVERIFY(!QFileInfo::exists(local + QStringLiteral("/Missing")));
    }

    // A backup left by a crash must not come back over the main screen when
    // no fresh backup could be made.
    void staleBackupIsRemovedBeforeANewOne()
    {
        QTemporaryDir dir;
        const QString local = dir.filePath(QStringLiteral("local/"));
        QVERIFY(makeFile(local + BackupFileName, "main screen of an earlier crash", fs::perms(0755), 100));
        // Both paths end in a slash because file names are appended to them directly. The shared
        // folder is not created on disk; the backup steps tested here work within local.
        ProgramUpdate update(dir.filePath(QStringLiteral("shared/")), local);

        update.makeBackup(); // no installed main screen to copy
        QVERIFY(!QFileInfo::exists(local + BackupFileName));
        // With no backup present, restoring must do nothing. Had the stale file survived
        // makeBackup, it would now appear as the main screen.
        update.restoreBackup();
        QVERIFY(!QFileInfo::exists(local + MainScreenProgram));

        // The same object is used again, so an earlier makeBackup that found nothing to copy must
        // not stop a later one.
        QVERIFY(makeFile(local + MainScreenProgram, "installed main screen", fs::perms(0755), 10));
        update.makeBackup();
        QCOMPARE(contentOf(local + BackupFileName), QByteArray("installed main screen"));
        QVERIFY(timeOf(local + BackupFileName) == timeOf(local + MainScreenProgram));
    }
};

// The Q_OBJECT class is defined in this .cpp, so the moc output has to be included after it;
// without it the meta-object code would be missing at link time.
QTEST_MAIN(TestProgramUpdate)
#include "test_programupdate.moc"
