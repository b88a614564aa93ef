// The file-safety unit: files of a folder opened once, whatever is put in
// their place, and the reading of the mounts: whose locks other hosts see.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "SafeFile.h"

class TestSafeFile : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    SafeFile::Folder m_folder;

    static QByteArray bytesOf(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void initTestCase() { QVERIFY(SafeFile::Folder::open(m_dir.path() + QLatin1Char('/'), &m_folder)); }

    // A log is only added to: a link in its place is not followed, a pipe
    // there is neither waited on nor written.
    void appendWritesOnlyARegularFile()
    {
        const QString log = m_dir.filePath(QStringLiteral("log.txt"));
        QVERIFY(m_folder.append("log.txt", "\xA4\xA4\r\n", std::nullopt));
        QVERIFY(m_folder.append("log.txt", "\xA4\xE5\r\n", std::nullopt));
        QCOMPARE(bytesOf(log), QByteArray("\xA4\xA4\r\n\xA4\xE5\r\n"));

        const QString outside = m_dir.filePath(QStringLiteral("outside.txt"));
        QVERIFY(SafeFile::writeBytes(outside, "kept"));
        const QString link = m_dir.filePath(QStringLiteral("linked.txt"));
        QVERIFY(QFile::link(outside, link));
        const SafeFile::Result linked = m_folder.append("linked.txt", "x\r\n", std::nullopt);
        QCOMPARE(linked.kind, SafeFile::Result::Link);
        QVERIFY2(linked.message.contains(link), qPrintable(linked.message));
        QCOMPARE(bytesOf(outside), QByteArray("kept"));

        const QString pipe = m_dir.filePath(QStringLiteral("pipe.txt"));
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        QCOMPARE(m_folder.append("pipe.txt", "x\r\n", std::nullopt).kind, SafeFile::Result::NotRegular);
    }

    // A name is removed only while it gives the file its remover opened: a
    // file renamed over it since stays.
    void removalOnlyOfTheFileOpened()
    {
        const QString path = m_dir.filePath(QStringLiteral("held.txt"));
        QVERIFY(SafeFile::writeBytes(path, "first"));
        QFile opened;
        QVERIFY(m_folder.openRegular("held.txt", &opened));
        QVERIFY(SafeFile::writeBytes(m_dir.filePath(QStringLiteral("other.txt")), "second"));
        QCOMPARE(::rename(QFile::encodeName(m_dir.filePath(QStringLiteral("other.txt"))).constData(),
                          QFile::encodeName(path).constData()),
                 0);

        QCOMPARE(m_folder.removeIfStillAt("held.txt", opened.handle()).kind, SafeFile::Result::Moved);
        QCOMPARE(bytesOf(path), QByteArray("second"));

        QFile now;
        QVERIFY(m_folder.openRegular("held.txt", &now));
        QVERIFY(m_folder.removeIfStillAt("held.txt", now.handle()));
        QVERIFY(!QFileInfo::exists(path));
    }
    // A file rewritten keeps its permissions; a new one takes those it is
    // given, whatever the umask, and its temporary copy has them from the
    // start, so that a copy a killed writer leaves is removable by whoever
    // may remove the file.
    void rewriteKeepsThePermissions_data()
    {
        QTest::addColumn<int>("mode");        // -1: no file before
        QTest::addColumn<int>("newFileMode"); // -1: none given
        QTest::addColumn<int>("expected");
        QTest::newRow("private") << 0600 << -1 << 0600;
        QTest::newRow("group readable") << 0640 << -1 << 0640;
        QTest::newRow("group writable") << 0664 << -1 << 0664;
        QTest::newRow("private, a new file's mode given") << 0600 << 0666 << 0600;
        QTest::newRow("new file") << -1 << -1 << 0644;
        QTest::newRow("new file, its mode given") << -1 << 0666 << 0666;
    }
    void rewriteKeepsThePermissions()
    {
        QFETCH(int, mode);
        QFETCH(int, newFileMode);
        QFETCH(int, expected);
        const QString path = m_dir.filePath(QStringLiteral("mode-%1-%2.txt").arg(mode).arg(newFileMode));
        if (mode >= 0) {
            QVERIFY(SafeFile::writeBytes(path, "old\r\n"));
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
        }
        const auto modeOf = [](const QString &file) {
            struct stat info;
            return ::stat(QFile::encodeName(file).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
        };
        const mode_t mask = ::umask(022);
        SafeFile::Replacement file(
            m_folder, QFile::encodeName(QFileInfo(path).fileName()),
            newFileMode >= 0 ? std::optional<SafeFile::SharedModes>({.file = mode_t(newFileMode)}) : std::nullopt);
        SafeFile::Result written = file.open();
        if (written)
            written = file.write("new\r\n");
        QVERIFY2(written, qPrintable(written.message));
        ::umask(mask);
        // The copy may have no name yet: it is found among the open files.
        QStringList copies;
        const QDir open(QStringLiteral("/proc/self/fd"));
        for (const QString &fd : open.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
            if (QFile::symLinkTarget(open.filePath(fd)).startsWith(m_dir.path() + QLatin1Char('/')))
                copies << open.filePath(fd);
        QCOMPARE(copies.size(), 1);
        QCOMPARE(modeOf(copies.first()), expected);
        written = file.commit();
        QVERIFY2(written, qPrintable(written.message));
        QCOMPARE(modeOf(path), expected);
        QCOMPARE(bytesOf(path), QByteArray("new\r\n"));
    }

    // Which mounts' locks other hosts see, so that a free lock there tells
    // a holder on another host gone.
    void locksSharedBetweenHosts_data()
    {
        QTest::addColumn<QByteArray>("mount");
        QTest::addColumn<bool>("shared");
        QTest::newRow("NFS 4") << QByteArray("51 28 0:53 / /srv/clock rw,relatime shared:30 - nfs4 server:/clock "
                                             "rw,vers=4.2,rsize=1048576,hard,proto=tcp,local_lock=none,addr=10.0.0.2")
                               << true;
        QTest::newRow("NFS 3, locks through the lock manager")
            << QByteArray("52 28 0:54 / /srv/clock rw - nfs server:/clock rw,vers=3,hard,local_lock=none\n") << true;
        QTest::newRow("NFS, POSIX locks alone kept on the client")
            << QByteArray("52 28 0:54 / /srv/clock rw - nfs server:/clock rw,vers=3,local_lock=posix") << true;
        QTest::newRow("NFS, flock locks kept on the client")
            << QByteArray("52 28 0:54 / /srv/clock rw - nfs4 server:/clock rw,vers=4.1,local_lock=flock") << false;
        QTest::newRow("NFS, every lock kept on the client")
            << QByteArray("52 28 0:54 / /srv/clock rw - nfs server:/clock rw,vers=3,local_lock=all") << false;
        QTest::newRow("NFS without the lock manager")
            << QByteArray("52 28 0:54 / /srv/clock rw - nfs server:/clock rw,vers=3,nolock") << false;
        QTest::newRow("a local disk") << QByteArray("29 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw") << false;
        QTest::newRow("a Windows share") << QByteArray(
            "60 28 0:60 / /mnt/clock rw - cifs //pc/clock rw,vers=3.1.1,cache=strict")
                                         << false;
        QTest::newRow("a line cut short") << QByteArray("52 28 0:54 / /srv/clock rw - nfs") << false;
    }

    void locksSharedBetweenHosts()
    {
        QFETCH(QByteArray, mount);
        QFETCH(bool, shared);
        QCOMPARE(SafeFile::locksSharedBetweenHosts(mount), shared);
    }
};

QTEST_GUILESS_MAIN(TestSafeFile)
#include "test_safefile.moc"
