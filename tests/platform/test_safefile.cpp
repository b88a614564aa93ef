// The file-safety unit's reading of the mounts: whose locks other hosts see.
#include <QtTest>

#include "SafeFile.h"

class TestSafeFile : public QObject
{
    Q_OBJECT

private slots:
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
