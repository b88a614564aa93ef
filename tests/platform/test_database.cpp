/*
 * Checks Database and its connection-string translation against SQLite files in a temporary
 * folder, and against local ports that refuse or stay silent where a SQL Server would answer.
 * Slots run in the order declared and share one database file, so rows written by one test can
 * still be there for later ones. A Database that goes out of scope gives its connection back to
 * the pool of its thread, which is why many tests use inner blocks. Time-outs and the ODBC driver
 * name are set for the whole process, so tests that change them put them back.
 */
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include "Database.h"
#include "SilentServer.h"

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

class TestDatabase : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Connection string of the shared file, filled in by initTestCase(). Tests that replace or
    // damage a file use a file and a string of their own.
    QString m_cs;

private slots:
    // Runs once before all the other slots; the tables it creates are never dropped.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The file has to exist before Database opens it, as a missing one is refused (see
        // missingFileIsNotCreated()). SQLite takes an empty file as an empty database.
        QFile(m_dir.filePath(QStringLiteral("t.db"))).open(QIODevice::WriteOnly);
        m_cs = QStringLiteral("Provider=SQLite;Data Source=") + m_dir.filePath(QStringLiteral("t.db"));
        Database db(m_cs);
        QVERIFY(db.exec(QStringLiteral("CREATE TABLE 人員 (代號 TEXT PRIMARY KEY, 姓名 TEXT, 備註 TEXT)")));
        // The key here is a UNIQUE pair, while 人員 has a primary key. SQLite reports the two
        // violations with different codes, and duplicateKeyIsRecognised() meets both.
        QVERIFY(db.exec(QStringLiteral("CREATE TABLE 編號 (號 TEXT, 日 TEXT, UNIQUE(號, 日))")));
        QVERIFY(db.exec(QStringLiteral("CREATE TABLE 卡片 (卡號 TEXT PRIMARY KEY, 姓名 TEXT)")));
    }

    void chineseTextRoundTripsThroughBoundValues()
    {
        {
            Database db(m_cs);
            // A value that would break a statement built by concatenation.
            QVERIFY(db.exec(
                QStringLiteral("INSERT INTO 人員 VALUES (?, ?, ?)"),
                {QStringLiteral("A001"), QStringLiteral("陳美玲"), QStringLiteral("x'); DROP TABLE 人員; --")}));
        }
        Database db(m_cs);
        bool ok = false;
        // scalar() returns only a value, so ok is what tells a failed statement from an empty
        // result.
        QCOMPARE(
            db.scalar(QStringLiteral("SELECT 姓名 FROM 人員 WHERE 代號 = ?"), {QStringLiteral("A001")}, &ok).toString(),
            QStringLiteral("陳美玲"));
        QVERIFY(ok);
        // The quote and the text after it come back as plain data, and the table is still there to
        // be read.
        QCOMPARE(db.scalar(QStringLiteral("SELECT 備註 FROM 人員 WHERE 代號 = ?"), {QStringLiteral("A001")}).toString(),
                 QStringLiteral("x'); DROP TABLE 人員; --"));
    }

    void rollbackLeavesNothing()
    {
        {
            Database db(m_cs);
            QVERIFY(db.transaction());
            QVERIFY(db.exec(QStringLiteral("INSERT INTO 人員 VALUES ('B001', '林志明', '')")));
            // The explicit way out. The block below leaves the transaction open and lets the
            // destructor end it.
            QVERIFY(db.rollback());
        }
        {
            // A connection dropped inside a transaction rolls back too.
            Database db(m_cs);
            QVERIFY(db.transaction());
            QVERIFY(db.exec(QStringLiteral("INSERT INTO 人員 VALUES ('B002', '王小明', '')")));
        }
        Database db(m_cs);
        // The pattern covers both B001 and B002, so one count checks the two ways of rolling back.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 人員 WHERE 代號 LIKE 'B%'")).toInt(), 0);
    }

    void transactionHoldsTheWriteLockFromItsStart()
    {
        // Two saves numbering the same day: the second must wait for the first
        // to commit, not read the same highest number and fail on insert.
        Database::setBusyTimeout(100);
        Database first(m_cs);
        QVERIFY(first.transaction());
        first.scalar(QStringLiteral("SELECT MAX(號) FROM 編號"));
        {
            Database second(m_cs);
            // The lock must be taken when the transaction starts. SQLite's plain BEGIN takes it
            // only at the first write, so this call would succeed and both sides could read the
            // same MAX(號).
            QVERIFY(!second.transaction());
        }
        QVERIFY(first.exec(QStringLiteral("INSERT INTO 編號 VALUES ('1151218001', '1151218')")));
        QVERIFY(first.commit());
        // After the commit a new transaction can start, and it reads 1151218001, the number the
        // next one has to follow.
        Database second(m_cs);
        QVERIFY(second.transaction());
        QCOMPARE(second.scalar(QStringLiteral("SELECT MAX(號) FROM 編號 WHERE 日 = '1151218'")).toString(),
                 QStringLiteral("1151218001"));
        QVERIFY(second.rollback());
        Database::setBusyTimeout(10000);
    }

    void duplicateKeyIsRecognised()
    {
        Database db(m_cs);
        QVERIFY(db.exec(QStringLiteral("INSERT INTO 編號 VALUES ('1151217001', '1151217')")));
        QVERIFY(!db.exec(QStringLiteral("INSERT INTO 編號 VALUES ('1151217001', '1151217')")));
        QVERIFY(Database::isDuplicateKey(db.lastError()));
        QVERIFY(!db.errorText().isEmpty());
        // A001 was stored by chineseTextRoundTripsThroughBoundValues(), so this insert hits the
        // primary key, not the UNIQUE pair tested above.
        QVERIFY(!db.exec(QStringLiteral("INSERT INTO 人員 VALUES ('A001', '重複', '')")));
        QVERIFY(Database::isDuplicateKey(db.lastError()));
        // An error of another kind must not pass for a duplicate, or a caller would report a
        // missing table as a record that exists.
        QVERIFY(!db.exec(QStringLiteral("INSERT INTO 沒有這表 VALUES (1)")));
        QVERIFY(!Database::isDuplicateKey(db.lastError()));
    }

    void duplicateKeyCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("duplicate");
        QTest::newRow("sql server unique constraint") << "2627" << true;
        QTest::newRow("sql server unique index") << "2601" << true;
        // The code may be a list parted by semicolons, and one matching entry is enough.
        QTest::newRow("odbc list") << "01000;2627" << true;
        QTest::newRow("jet") << "-105121349" << true;
        QTest::newRow("sqlite primary key") << "1555" << true;
        QTest::newRow("sqlite unique") << "2067" << true;
        // 19 is SQLite's general constraint code, which also covers such things as NOT NULL, so it
        // does not prove a duplicate.
        QTest::newRow("other constraint") << "19" << false;
        QTest::newRow("none") << "" << false;
        // Entries are compared whole: 26270 contains 2627 but is another code.
        QTest::newRow("longer number") << "26270" << false;
    }
    void duplicateKeyCodes()
    {
        QFETCH(QString, code);
        QFETCH(bool, duplicate);
        QCOMPARE(Database::isDuplicateKey(QSqlError(QString(), QString(), QSqlError::StatementError, code)), duplicate);
    }

    // The pool: what is given back is taken again, and only as the rules say.
    void idleConnectionIsTakenAgain()
    {
        QString first;
        {
            Database db(m_cs);
            QVERIFY(db.open());
            first = db.connectionName();
        }
        // The Database object is gone, but Qt still knows its connection: it lies idle in the pool
        // and is not closed.
        QVERIFY(QSqlDatabase::contains(first));
        Database again(m_cs);
        QVERIFY(again.open());
        QCOMPARE(again.connectionName(), first);
    }

    void liveObjectsNeverShareAConnection()
    {
        Database first(m_cs);
        Database second(m_cs);
        QVERIFY(first.open());
        QVERIFY(second.open());
        QVERIFY(first.connectionName() != second.connectionName());
        // So neither sees the other's transaction.
        QVERIFY(first.transaction());
        QVERIFY(first.exec(QStringLiteral("INSERT INTO 人員 VALUES ('S001', '共用', '')")));
        // The insert is not committed yet. On a shared connection the count would be 1, since a
        // connection sees its own changes.
        QCOMPARE(second.scalar(QStringLiteral("SELECT COUNT(*) FROM 人員 WHERE 代號 = 'S001'")).toInt(), 0);
        QVERIFY(first.rollback());
    }

    void transactionLeftOpenIsRolledBackBeforeReuse()
    {
        QString name;
        {
            Database db(m_cs);
            QVERIFY(db.transaction());
            QVERIFY(db.exec(QStringLiteral("INSERT INTO 人員 VALUES ('T001', '未完', '')")));
            name = db.connectionName();
        }
        Database again(m_cs);
        QVERIFY(again.open());
        // The same name proves that this is the connection left inside a transaction. On a new
        // connection the count below would be 0 without any rollback.
        QCOMPARE(again.connectionName(), name);
        QCOMPARE(again.scalar(QStringLiteral("SELECT COUNT(*) FROM 人員 WHERE 代號 = 'T001'")).toInt(), 0);
        // A transaction can start: the old one is gone, not merely hidden.
        QVERIFY(again.transaction());
        QVERIFY(again.rollback());
    }

    // Each failure takes its connection out of the pool, whether the statement fails to prepare,
    // fails while it runs, or is refused by a key.
    void failedConnectionIsDropped_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("statement that does not prepare") << "SELECT * FROM 沒有這表";
        // The smallest 64-bit integer has no positive counterpart, so abs() fails with an overflow
        // when the statement runs, although it prepares without an error.
        QTest::newRow("error while running") << "SELECT abs(-9223372036854775808)";
        // Both rows are in one statement, so the second clashes with the first whatever the table
        // already holds.
        QTest::newRow("duplicate key") << "INSERT INTO 編號 VALUES ('D', 'D'), ('D', 'D')";
    }
    void failedConnectionIsDropped()
    {
        QFETCH(QString, sql);
        QString name;
        {
            Database db(m_cs);
            QVERIFY(db.open());
            name = db.connectionName();
            QVERIFY(!db.exec(sql));
        }
        // Checked after the block, since the connection is dropped when the Database object gives
        // it back.
        QVERIFY(!QSqlDatabase::contains(name));
        Database again(m_cs);
        QVERIFY(again.open());
        QVERIFY(again.connectionName() != name);
    }

    void eachConnectionStringHasItsOwn()
    {
        QFile(m_dir.filePath(QStringLiteral("other.db"))).open(QIODevice::WriteOnly);
        const QString other =
            QStringLiteral("Provider=SQLite;Data Source=") + m_dir.filePath(QStringLiteral("other.db"));
        QString name;
        {
            Database db(m_cs);
            QVERIFY(db.open());
            name = db.connectionName();
        }
        Database elsewhere(other);
        QVERIFY(elsewhere.open());
        // An idle connection on the main file is at hand here, but it must not serve another
        // connection string.
        QVERIFY(elsewhere.connectionName() != name);
        QVERIFY(elsewhere.exec(QStringLiteral("CREATE TABLE 只在這 (a TEXT)")));
        Database here(m_cs);
        // The table was created in the other file, so finding it here would mean that the two
        // strings share a connection.
        QVERIFY(!here.exec(QStringLiteral("INSERT INTO 只在這 VALUES ('x')")));
    }

    // A restored copy put in place of the file is what the next operation
    // sees, and a removed file is missing, whatever is idle in the pool.
    void replacedFileIsNotServedByAnOldConnection()
    {
        const QString path = m_dir.filePath(QStringLiteral("swap.db"));
        const QString cs = QStringLiteral("Provider=SQLite;Data Source=") + path;
        QFile(path).open(QIODevice::WriteOnly);
        {
            Database db(cs);
            QVERIFY(db.exec(QStringLiteral("CREATE TABLE 版本 (v TEXT)")));
            QVERIFY(db.exec(QStringLiteral("INSERT INTO 版本 VALUES ('old')")));
        }
        // The new copy is built under its own name, so the pool holds no connection for the
        // swapped path that has seen its contents.
        const QString copy = m_dir.filePath(QStringLiteral("swap-new.db"));
        QFile(copy).open(QIODevice::WriteOnly);
        {
            Database db(QStringLiteral("Provider=SQLite;Data Source=") + copy);
            QVERIFY(db.exec(QStringLiteral("CREATE TABLE 版本 (v TEXT)")));
            QVERIFY(db.exec(QStringLiteral("INSERT INTO 版本 VALUES ('new')")));
        }
        // Closing the last connection to a file folds its write-ahead log into it. Otherwise the
        // rename below would move only the main file, and the rows still in the log would be left
        // behind.
        Database::closeIdleConnections(); // the copy is complete on disk
        {
            Database db(cs); // one idle connection on the old file
            QVERIFY(db.open());
        }
        // The C function replaces an existing target on POSIX systems, which QFile::rename()
        // refuses to do. A connection still open on the old file would go on reading the old
        // contents.
        QVERIFY(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(path).constData()) == 0);
        {
            Database db(cs);
            QCOMPARE(db.scalar(QStringLiteral("SELECT v FROM 版本")).toString(), QStringLiteral("new"));
        }
        QVERIFY(QFile::remove(path));
        Database db(cs);
        // The block above left an idle connection to this path, yet open() has to notice that the
        // file is gone and name it in the error.
        QVERIFY(!db.open());
        QVERIFY(db.errorText().contains(path));
    }

    void poolKeepsFewIdleConnections()
    {
        Database::closeIdleConnections();
        // Taken after the pool is emptied, so the counts below measure only what this test adds.
        const QStringList before = QSqlDatabase::connectionNames();
        {
            std::vector<std::unique_ptr<Database>> live;
            // Three more than the pool keeps. All are open at once, so each needs its own
            // connection; when the vector goes, the surplus three must be closed.
            for (int i = 0; i < Database::MaxIdleConnections + 3; ++i) {
                live.push_back(std::make_unique<Database>(m_cs));
                QVERIFY(live.back()->open());
            }
        }
        QCOMPARE(QSqlDatabase::connectionNames().size(), before.size() + Database::MaxIdleConnections);
        Database::closeIdleConnections();
        QCOMPARE(QSqlDatabase::connectionNames(), before);
    }

    // Connections belong to their thread: another thread opens its own and
    // closes it when it ends.
    void eachThreadHasItsOwnPool()
    {
        QString mine;
        {
            Database db(m_cs);
            QVERIFY(db.open());
            mine = db.connectionName();
        }
        QString theirs;
        int count = -1;
        // Qt allows a connection to be used only in the thread that created it. QVERIFY in here
        // would only leave the lambda, so the results are carried out and checked after join().
        std::thread worker([&] {
            {
                Database db(m_cs);
                if (db.open())
                    theirs = db.connectionName();
                count = db.scalar(QStringLiteral("SELECT COUNT(*) FROM 人員")).toInt();
            }
        });
        worker.join();
        QVERIFY(!theirs.isEmpty());
        QVERIFY(theirs != mine);
        QVERIFY(count >= 0);
        // After join() the worker's pool is gone together with its thread, while the idle
        // connection of this thread is untouched.
        QVERIFY(!QSqlDatabase::contains(theirs));
        QVERIFY(QSqlDatabase::contains(mine));
    }

    // SQLite removes its write-ahead log when the last connection closes.
    void closingTheIdleConnectionsRemovesTheLog()
    {
        {
            Database db(m_cs);
            QVERIFY(db.exec(QStringLiteral("INSERT INTO 編號 VALUES ('W', 'W')")));
        }
        // The log is still there although db is gone, because the idle connection in the pool
        // keeps the file open.
        QVERIFY(QFile::exists(m_dir.filePath(QStringLiteral("t.db-wal"))));
        Database::closeIdleConnections();
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("t.db-wal"))));
    }

    void sqliteRunsInWal()
    {
        Database db(m_cs);
        QCOMPARE(db.scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    }

    void missingFileIsNotCreated()
    {
        // By default SQLite creates a file that is missing, which would turn a mistyped path into
        // an empty database. open() must fail instead and leave no file behind.
        const QString path = m_dir.filePath(QStringLiteral("never-made.db"));
        Database db(QStringLiteral("Provider=SQLite;Data Source=") + path);
        QVERIFY(!db.open());
        QVERIFY(db.errorText().contains(path));
        QVERIFY(!QFile::exists(path));
    }

    void unreachableDatabaseFailsWithDescription()
    {
        Database db(QStringLiteral("Provider=SQLite;Data Source=/nonexistent-folder/x/t.db"));
        QVERIFY(!db.exec(QStringLiteral("SELECT 1")));
        QVERIFY(!db.errorText().isEmpty());
        // An unknown provider fails before any driver is involved, and still has to leave a
        // description.
        Database bad(QStringLiteral("Provider=Nothing"));
        QVERIFY(!bad.open());
        QVERIFY(!bad.errorText().isEmpty());
    }

    // The description shown is the first error of the statement, not what
    // running a statement that never prepared says afterwards.
    void firstErrorIsTheDescription_data()
    {
        QTest::addColumn<QString>("file"); // "" = the test database
        QTest::addColumn<int>("path");     // 0 exec, 1 scalar, 2 prepare then exec
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QString>("description");

        const QVariantList none;
        const QVariantList one{QStringLiteral("A001")};
        const QString noTable = QStringLiteral("no such table: 沒有這表");
        const QString notADatabase = QStringLiteral("這個檔案不是資料庫：file is not a database");
        // The same failure is reached by three routes, with and without bound values, and each
        // must give the same text.
        QTest::newRow("missing table, exec") << "" << 0 << one << noTable;
        QTest::newRow("missing table, exec without values") << "" << 0 << none << noTable;
        QTest::newRow("missing table, scalar") << "" << 1 << one << noTable;
        QTest::newRow("missing table, prepared") << "" << 2 << one << noTable;
        // junk.db is filled with 8192 letters x and so lacks the header SQLite looks for. It
        // exists, so it is not refused as a missing file.
        QTest::newRow("not a database, exec") << "junk.db" << 0 << one << notADatabase;
        QTest::newRow("not a database, scalar") << "junk.db" << 1 << none << notADatabase;
        QTest::newRow("not a database, prepared") << "junk.db" << 2 << one << notADatabase;
    }
    void firstErrorIsTheDescription()
    {
        QFETCH(QString, file);
        QFETCH(int, path);
        QFETCH(QVariantList, values);
        QFETCH(QString, description);
        QString cs = m_cs;
        if (!file.isEmpty()) {
            QFile junk(m_dir.filePath(file));
            QVERIFY(junk.open(QIODevice::WriteOnly));
            junk.write(QByteArray(8192, 'x'));
            junk.close();
            cs = QStringLiteral("Provider=SQLite;Data Source=") + junk.fileName();
        }
        // The placeholder is there only when a value is, so a wrong number of values cannot be the
        // first error.
        const QString sql = values.isEmpty() ? QStringLiteral("SELECT 姓名 FROM 沒有這表")
                                             : QStringLiteral("SELECT 姓名 FROM 沒有這表 WHERE 代號 = ?");
        Database db(cs);
        bool ok = true;
        switch (path) {
        case 0:
            ok = db.exec(sql, values);
            break;
        case 1:
            db.scalar(sql, values, &ok);
            break;
        // The junk file may already fail in open(), before there is a statement to prepare. The
        // description expected is the same either way.
        default: {
            if (db.open()) {
                QSqlQuery query = db.prepare(sql);
                ok = db.exec(query, values);
            } else {
                ok = false;
            }
        }
        }
        QVERIFY(!ok);
        QCOMPARE(db.errorText(), description);
    }

    // A statement that failed once may run again with other values.
    void failedStatementRunsAgain()
    {
        Database db(m_cs);
        QVERIFY(db.open());
        // One statement object serves all three runs: a success, a duplicate of R001, and R002,
        // which must not suffer from the error before it.
        QSqlQuery insert = db.prepare(QStringLiteral("INSERT INTO 人員 VALUES (?, ?, '')"));
        QVERIFY(db.exec(insert, {QStringLiteral("R001"), QStringLiteral("甲")}));
        QVERIFY(!db.exec(insert, {QStringLiteral("R001"), QStringLiteral("乙")}));
        QVERIFY(Database::isDuplicateKey(db.lastError()));
        QVERIFY(db.exec(insert, {QStringLiteral("R002"), QStringLiteral("丙")}));
    }

    // --- kept statements ---------------------------------------------------------

    // Each run of a kept statement reads the rows of its own values.
    void keptStatementRunsWithNewValues()
    {
        // Starts on a new connection with no kept statements, so that the count of three below is
        // exact.
        Database::closeIdleConnections();
        Database db(m_cs);
        QVERIFY(db.exec(QStringLiteral("DELETE FROM 卡片")));
        for (const char *card : {"K1", "K2", "K3"})
            QVERIFY(db.exec(QStringLiteral("INSERT INTO 卡片 VALUES (?, ?)"),
                            {QString::fromLatin1(card), QStringLiteral("名") + QString::fromLatin1(card)}));
        const QString sql = QStringLiteral("SELECT 姓名 FROM 卡片 WHERE 卡號 >= ? ORDER BY 卡號");
        // The results grow, vanish and come back from one run to the next, so rows or values left
        // over from an earlier run would show.
        const QList<QPair<QString, QStringList>> runs = {
            {QStringLiteral("K2"), {QStringLiteral("名K2"), QStringLiteral("名K3")}},
            {QStringLiteral("K1"), {QStringLiteral("名K1"), QStringLiteral("名K2"), QStringLiteral("名K3")}},
            {QStringLiteral("K9"), {}},
            {QStringLiteral("K3"), {QStringLiteral("名K3")}},
        };
        QString last;
        for (const auto &[from, names] : runs) {
            // The statement goes back to the connection at the end of each turn, which lets the
            // next turn receive the same one.
            CachedQuery query = db.prepareCached(sql);
            if (!last.isEmpty())
                QCOMPARE(query->boundValue(0).toString(), last); // the kept statement, not a new one
            QVERIFY(db.exec(query, {from}));
            QStringList read;
            while (query->next())
                read << query->value(0).toString();
            QCOMPARE(read, names);
            last = from;
        }
        // The count goes by SQL text, not by runs: the INSERT ran three times and is kept once.
        QCOMPARE(db.cachedStatements(), 3); // the DELETE, the INSERT and the SELECT
        int rows = 0;
        QVERIFY(db.exec(QStringLiteral("UPDATE 卡片 SET 姓名 = ? WHERE 卡號 = ?"),
                        {QStringLiteral("甲"), QStringLiteral("K1")}, &rows));
        QCOMPARE(rows, 1);
        QVERIFY(db.exec(QStringLiteral("UPDATE 卡片 SET 姓名 = ? WHERE 卡號 = ?"),
                        {QStringLiteral("乙"), QStringLiteral("K0")}, &rows));
        // An update that matches no row succeeds and reports 0; the 1 left by the run before must
        // be overwritten.
        QCOMPARE(rows, 0);
        QCOMPARE(db.scalar(QStringLiteral("SELECT 姓名 FROM 卡片 WHERE 卡號 = ?"), {QStringLiteral("K1")}).toString(),
                 QStringLiteral("甲"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT 姓名 FROM 卡片 WHERE 卡號 = ?"), {QStringLiteral("K2")}).toString(),
                 QStringLiteral("名K2"));
    }

    // Whatever a use of a kept statement did wrong, the next use with right
    // values runs as on a statement prepared afresh.
    void failedUseLeavesTheNextUseAlone_data()
    {
        QTest::addColumn<QString>("sql");
        // The uses run in order on one connection, and the entry of succeeds at the same index
        // tells whether that use must work.
        QTest::addColumn<QList<QVariantList>>("uses");
        QTest::addColumn<QList<bool>>("succeeds");

        const QString insert = QStringLiteral("INSERT INTO 卡片 VALUES (?, ?)");
        QTest::newRow("duplicate key") << insert << QList<QVariantList>{{"F1", "甲"}, {"F1", "乙"}, {"F2", "丙"}}
                                       << QList<bool>{true, false, true};
        // F3 is the key of both uses, so the second can succeed only if the refused one wrote
        // nothing.
        QTest::newRow("too many values at the first use")
            << insert << QList<QVariantList>{{"F3", "甲", "多"}, {"F3", "甲"}} << QList<bool>{false, true};
        QTest::newRow("too many values later")
            << insert << QList<QVariantList>{{"F4", "甲"}, {"F5", "乙", "多"}, {"F5", "乙"}}
            << QList<bool>{true, false, true};
        // Never the value left bound by the run before.
        QTest::newRow("too few values") << insert << QList<QVariantList>{{"F6", "甲"}, {"F7"}, {"F7", "乙"}}
                                        << QList<bool>{true, false, true};
        // 5 and -7 have an absolute value; the smallest 64-bit integer has none, and the error
        // appears only while the row is computed.
        QTest::newRow("a select that fails while it runs")
            << QStringLiteral("SELECT abs(?)")
            << QList<QVariantList>{{qlonglong(5)}, {std::numeric_limits<qlonglong>::min()}, {qlonglong(-7)}}
            << QList<bool>{true, false, true};
    }

    void failedUseLeavesTheNextUseAlone()
    {
        QFETCH(QString, sql);
        QFETCH(QList<QVariantList>, uses);
        QFETCH(QList<bool>, succeeds);
        Database db(m_cs);
        QVERIFY(db.open());
        for (qsizetype i = 0; i < uses.size(); ++i) {
            CachedQuery query = db.prepareCached(sql);
            // A select can report its failure in exec() or only when the first row is fetched, so
            // it counts as run only after next().
            const bool ran = db.exec(query, uses.at(i)) && (!query->isSelect() || query->next());
            QCOMPARE(ran, succeeds.at(i));
            if (!ran)
                continue;
            if (query->isSelect())
                QCOMPARE(query->value(0).toLongLong(), std::abs(uses.at(i).at(0).toLongLong()));
            else
                QCOMPARE(db.scalar(QStringLiteral("SELECT 姓名 FROM 卡片 WHERE 卡號 = ?"), {uses.at(i).at(0)}),
                         uses.at(i).at(1));
        }
    }

    // A statement whose rows are still being read is never lent again: a
    // second user of the same text gets one of its own.
    void lentStatementIsNotLentTwice()
    {
        Database db(m_cs);
        QVERIFY(db.exec(QStringLiteral("DELETE FROM 卡片")));
        for (const char *card : {"L1", "L2", "L3", "L4"})
            QVERIFY(db.exec(QStringLiteral("INSERT INTO 卡片 VALUES (?, '')"), {QString::fromLatin1(card)}));
        const QString sql = QStringLiteral("SELECT 卡號 FROM 卡片 WHERE 卡號 >= ? ORDER BY 卡號");
        // Stays lent during the whole loop, so each turn below asks for a statement whose text is
        // already in use.
        CachedQuery outer = db.prepareCached(sql);
        QVERIFY(db.exec(outer, {QStringLiteral("L1")}));
        QStringList pairs;
        while (outer->next()) {
            CachedQuery inner = db.prepareCached(sql);
            // On a shared statement this would bind a new value and restart the query, and the
            // outer loop would lose its place.
            QVERIFY(db.exec(inner, {outer->value(0)}));
            QStringList read;
            while (inner->next())
                read << inner->value(0).toString();
            pairs << outer->value(0).toString() + QLatin1Char(':') + read.join(QLatin1Char(','));
        }
        // Each card is paired with itself and the cards after it, so the outer loop must have
        // visited all four in order.
        QCOMPARE(pairs, QStringList({"L1:L1,L2,L3,L4", "L2:L2,L3,L4", "L3:L3,L4", "L4:L4"}));
    }

    // Statements in turn, each with its own text and values; the two selects
    // differ in one column and one operator.
    void keptStatementsTakeTurns()
    {
        Database::closeIdleConnections();
        Database db(m_cs);
        QVERIFY(db.exec(QStringLiteral("DELETE FROM 卡片")));
        const QString byName = QStringLiteral("SELECT COUNT(*) FROM 卡片 WHERE 姓名 = ?");
        const QString byCard = QStringLiteral("SELECT COUNT(*) FROM 卡片 WHERE 卡號 > ?");
        const auto count = [&](const QString &sql, const QString &value) {
            CachedQuery query = db.prepareCached(sql);
            // -1 stands for a failed statement, as no real count can be negative.
            return db.exec(query, {value}) && query->next() ? query->value(0).toInt() : -1;
        };
        for (int i = 1; i <= 6; ++i) {
            const QString name = i % 2 ? QStringLiteral("單") : QStringLiteral("雙");
            QVERIFY(db.exec(QStringLiteral("INSERT INTO 卡片 VALUES (?, ?)"), {QStringLiteral("T%1").arg(i), name}));
            // Odd cards are named 單 and even ones 雙. At i = 5 cards 1, 3 and 5 match, (5 + 1) / 2
            // = 3; at i = 6 cards 2, 4 and 6 do, and 7 / 2 is 3 again.
            QCOMPARE(count(byName, name), (i + 1) / 2);
            // Each card but T1 sorts after T1, so i cards give i - 1.
            QCOMPARE(count(byCard, QStringLiteral("T1")), i - 1);
        }
        // The DELETE, the INSERT and the two selects. Six turns add no further ones.
        QCOMPARE(db.cachedStatements(), 4);
    }

    // At most MaxCachedStatements are kept; the least recently used goes first.
    void keptStatementsAreBounded()
    {
        Database::closeIdleConnections();
        Database db(m_cs);
        QVERIFY(db.open());
        // The number is part of the text and not a bound value, so each n makes a statement of its
        // own.
        const auto statement = [](int n) { return QStringLiteral("SELECT ? + %1").arg(n); };
        const auto run = [&](int n, qlonglong value) {
            CachedQuery query = db.prepareCached(statement(n));
            // A statement fresh from prepareCached() has nothing bound, while a kept one still
            // holds the value of its last run. That tells the two apart and shows which run it
            // came from.
            const QVariant before = query->boundValue(0);
            if (!db.exec(query, {value}) || !query->next() || query->value(0).toLongLong() != value + n)
                return QStringLiteral("failed");
            return before.isValid() ? QStringLiteral("kept %1").arg(before.toLongLong()) : QStringLiteral("new");
        };
        for (int n = 0; n < Database::MaxCachedStatements; ++n)
            QCOMPARE(run(n, n), QStringLiteral("new"));
        // This use moves statement 0 to the back of the queue and leaves 1 as the oldest, so the
        // five new ones below push out 1 to 5.
        QCOMPARE(run(0, 100), QStringLiteral("kept 0")); // now the most recently used
        for (int n = Database::MaxCachedStatements; n < Database::MaxCachedStatements + 5; ++n)
            QCOMPARE(run(n, n), QStringLiteral("new"));
        QCOMPARE(db.cachedStatements(), Database::MaxCachedStatements);
        // Finding 100 and not 0 shows that the statement survived with its second run, even though
        // it was the first one made.
        QCOMPARE(run(0, 200), QStringLiteral("kept 100"));
        QCOMPARE(run(1, 1), QStringLiteral("new")); // the least recently used went first
    }

    // A select put back before its last row lets go of its read: the
    // connection sees what others committed since.
    void unfinishedSelectLetsGoOfItsRead()
    {
        Database db(m_cs);
        QVERIFY(db.exec(QStringLiteral("DELETE FROM 卡片")));
        for (const char *card : {"U1", "U2"})
            QVERIFY(db.exec(QStringLiteral("INSERT INTO 卡片 VALUES (?, '')"), {QString::fromLatin1(card)}));
        {
            // Reads one of the two rows and stops. In WAL mode an unfinished select pins the
            // snapshot it reads from, and as long as it did, db could not see U3.
            CachedQuery query = db.prepareCached(QStringLiteral("SELECT 卡號 FROM 卡片 ORDER BY 卡號"));
            QVERIFY(db.exec(query));
            QVERIFY(query->next());
        }
        {
            Database other(m_cs);
            QVERIFY(other.exec(QStringLiteral("INSERT INTO 卡片 VALUES ('U3', '')")));
        }
        // U1, U2 and the U3 added by the other connection. A count of 2 would mean that the old
        // snapshot is still held.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 卡片")).toInt(), 3);
    }

    // Kept statements belong to their connection: a connection opened after
    // the old one closed (here on a restored copy of the file) prepares its own.
    void reopenedConnectionPreparesItsOwn()
    {
        const QString path = m_dir.filePath(QStringLiteral("kept.db"));
        const QString copy = m_dir.filePath(QStringLiteral("kept-copy.db"));
        const QString cs = QStringLiteral("Provider=SQLite;Data Source=") + path;
        for (const QString &file : {path, copy}) {
            QFile(file).open(QIODevice::WriteOnly);
            Database db(QStringLiteral("Provider=SQLite;Data Source=") + file);
            QVERIFY(db.exec(QStringLiteral("CREATE TABLE 版本 (v TEXT)")));
            QVERIFY(db.exec(QStringLiteral("INSERT INTO 版本 VALUES (?)"), {file == path ? "old" : "new"}));
        }
        const QString sql = QStringLiteral("SELECT v FROM 版本 WHERE v <> ?");
        const QVariantList none{QStringLiteral("none")};
        // Closes both files, so their logs are folded in and the copy can be moved by its main
        // file alone.
        Database::closeIdleConnections();
        {
            Database db(cs);
            QCOMPARE(db.scalar(sql, none).toString(), QStringLiteral("old"));
            QCOMPARE(db.cachedStatements(), 1);
        }
        // The kept statement has to go with its connection: it was prepared on the file that the
        // rename is about to replace.
        Database::closeIdleConnections();
        QVERIFY(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(path).constData()) == 0);
        Database db(cs);
        QVERIFY(db.open());
        // Zero shows that a new connection was opened; the idle one would have brought its kept
        // statement along.
        QCOMPARE(db.cachedStatements(), 0);
        QCOMPARE(db.scalar(sql, none).toString(), QStringLiteral("new"));
        QCOMPARE(db.cachedStatements(), 1);
    }

    void translation_data()
    {
        QTest::addColumn<QString>("connectionString");
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("databaseName");
        QTest::addColumn<QString>("userName"); // QODBC's driver receives databaseName;UID=userName

        QTest::newRow("sqlite") << "Provider=SQLite;Data Source=/data/Feldrin.db"
                                << "QSQLITE"
                                << "/data/Feldrin.db"
                                << "";
        // The user name comes first and all other settings ride behind it, since the ODBC string
        // is put together as databaseName;UID=userName. No port is given, so 1433 is filled in.
        QTest::newRow("login default network")
            << "Provider=SQLOLEDB.1;Persist Security Info=False;User ID=att;pwd=secret;Initial Catalog=PAYROLL;Data "
               "Source=DBHOST"
            << "QODBC"
            << "DRIVER={FreeTDS}"
            << "{att};PWD={secret};SERVER={DBHOST};PORT={1433};DATABASE={PAYROLL};ClientCharset={UTF-8};";
        // The network library is dropped: the result is the same as in the row above.
        QTest::newRow("login named pipes")
            << "Provider=SQLOLEDB.1;Network Library=DBNMPNTW;User ID=att;pwd=secret;Initial Catalog=PAYROLL;Data "
               "Source=DBHOST"
            << "QODBC"
            << "DRIVER={FreeTDS}"
            << "{att};PWD={secret};SERVER={DBHOST};PORT={1433};DATABASE={PAYROLL};ClientCharset={UTF-8};";
        // Without a login the user name becomes an empty pair of braces and Trusted_Connection
        // takes the place of the password.
        QTest::newRow("integrated security")
            << "Provider=SQLOLEDB.1;Integrated Security=SSPI;Persist Security Info=False;Initial Catalog=PAYROLL;Data "
               "Source=DBHOST"
            << "QODBC"
            << "DRIVER={FreeTDS}"
            << "{};Trusted_Connection={Yes};SERVER={DBHOST};PORT={1433};DATABASE={PAYROLL};ClientCharset={UTF-8};";
        // An empty catalog leaves DATABASE out altogether, while an empty server keeps its key
        // with empty braces.
        QTest::newRow("empty catalog and server")
            << "Provider=SQLOLEDB.1;Persist Security Info=False;User ID=att;pwd=p;Initial Catalog=;Data Source="
            << "QODBC"
            << "DRIVER={FreeTDS}"
            << "{att};PWD={p};SERVER={};PORT={1433};ClientCharset={UTF-8};";
        // A value with ";" goes in braces, one with "}" bare: FreeTDS and the
        // driver manager read "}" in braces differently.
        QTest::newRow("quoted password with ; and =")
            << "Provider=SQLOLEDB.1;User ID=att;pwd=\"a;b=c;DRIVER=evil\";Initial Catalog=P;Data Source=H"
            << "QODBC"
            << "DRIVER={FreeTDS}"
            << "{att};PWD={a;b=c;DRIVER=evil};SERVER={H};PORT={1433};DATABASE={P};ClientCharset={UTF-8};";
        QTest::newRow("login and server with }") << "Provider=SQLOLEDB.1;User ID=u}1;pwd=p;Data Source=H}x"
                                                 << "QODBC"
                                                 << "DRIVER={FreeTDS}"
                                                 << "u}1;PWD={p};SERVER=H}x;PORT={1433};ClientCharset={UTF-8};";
        // The part after the comma replaces the default port and is taken off the server name.
        QTest::newRow("server with its port") << "Provider=SQLOLEDB.1;User ID=u;pwd=p;Data Source=db01,14330"
                                              << "QODBC"
                                              << "DRIVER={FreeTDS}"
                                              << "{u};PWD={p};SERVER={db01};PORT={14330};ClientCharset={UTF-8};";
        // The port key is left out here, because a port given along with an instance name would
        // fix what the instance is meant to tell.
        QTest::newRow("named instance finds its own port") << "Provider=SQLOLEDB.1;User ID=u;pwd=p;Data Source=db01\\HR"
                                                           << "QODBC"
                                                           << "DRIVER={FreeTDS}"
                                                           << "{u};PWD={p};SERVER={db01\\HR};ClientCharset={UTF-8};";
        QTest::newRow("unknown provider") << "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=x.mdb"
                                          << ""
                                          << ""
                                          << "";
    }
    void translation()
    {
        QFETCH(QString, connectionString);
        QFETCH(QString, driver);
        QFETCH(QString, databaseName);
        QFETCH(QString, userName);
        const ConnectionTarget target = translateConnectionString(connectionString);
        QCOMPARE(target.driver, driver);
        QCOMPARE(target.databaseName, databaseName);
        QCOMPARE(target.userName, userName);
        // The one unknown provider has an empty driver in the table, and an empty driver and an
        // invalid target must go together.
        QCOMPARE(target.valid, !driver.isEmpty());
    }

    // What the driver says comes after the Chinese words for what went wrong.
    void failuresSayWhatWentWrongFirst_data()
    {
        QTest::addColumn<QString>("case_");
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("systemText");
        QTest::newRow("no server at that address") << "server"
                                                   << "無法連線到資料庫伺服器"
                                                   << "Adaptive Server is unavailable or does not exist";
        QTest::newRow("file of another program") << "junk"
                                                 << "這個檔案不是資料庫"
                                                 << "file is not a database";
        QTest::newRow("another program holds the lock") << "busy"
                                                        << "資料庫忙碌中，請稍後再試"
                                                        << "database is locked";
        // The schema's own refusals and plain statement errors say it in their own words.
        QTest::newRow("trigger") << "trigger"
                                 << ""
                                 << "refused by the schema";
        QTest::newRow("missing table") << "table"
                                       << ""
                                       << "no such table: 沒有這表";
    }

    void failuresSayWhatWentWrongFirst()
    {
        QFETCH(QString, case_);
        QFETCH(QString, words);
        QFETCH(QString, systemText);
        QTemporaryDir dir;
        QString cs = m_cs;
        // The default is a good statement on the good database; each case changes only the part
        // that has to fail.
        QString sql = QStringLiteral("INSERT INTO 人員 (代號) VALUES ('Z999')");
        std::unique_ptr<Database> holder;
        if (case_ == QLatin1String("server")) {
            // Port 1 of the local machine, where no database server is expected to listen, so the
            // connection is refused.
            cs = QStringLiteral("Provider=SQLOLEDB.1;User ID=u;pwd=p;Initial Catalog=PAY;Data Source=127.0.0.1,1");
        } else if (case_ == QLatin1String("junk")) {
            QFile junk(dir.filePath(QStringLiteral("junk.db")));
            QVERIFY(junk.open(QIODevice::WriteOnly));
            junk.write(QByteArray(8192, 'x'));
            junk.close();
            cs = QStringLiteral("Provider=SQLite;Data Source=") + junk.fileName();
        } else if (case_ == QLatin1String("busy")) {
            Database::setBusyTimeout(50);
            // Held outside this branch by the pointer, so the transaction keeps its lock while the
            // statement below tries to write and gives up after 50 ms.
            holder = std::make_unique<Database>(m_cs);
            QVERIFY(holder->transaction());
            QVERIFY(holder->exec(QStringLiteral("INSERT INTO 人員 (代號) VALUES ('Z998')")));
        } else if (case_ == QLatin1String("trigger")) {
            Database setup(m_cs);
            QVERIFY(setup.exec(QStringLiteral("CREATE TRIGGER refuse_z BEFORE INSERT ON 人員 WHEN NEW.代號 = 'Z999' "
                                              "BEGIN SELECT RAISE(ABORT, 'refused by the schema'); END")));
        } else {
            sql = QStringLiteral("SELECT 姓名 FROM 沒有這表");
        }

        bool ok = true;
        QString text;
        {
            Database db(cs);
            ok = db.exec(sql);
            text = db.errorText();
        }
        // Everything is put back before the first check: a failed QVERIFY leaves the function at
        // once, and the lock, the time-out or the trigger would then disturb later tests.
        holder.reset();
        Database::setBusyTimeout(10000);
        if (case_ == QLatin1String("trigger"))
            QVERIFY(Database(m_cs).exec(QStringLiteral("DROP TRIGGER refuse_z")));
        Database::closeIdleConnections();
        QVERIFY(!ok);
        if (words.isEmpty())
            QCOMPARE(text, systemText);
        else
            QVERIFY2(text.startsWith(words + QStringLiteral("：")) && text.contains(systemText), qPrintable(text));
    }

    // FreeTDS ignores the login time-out: a server that takes the
    // connection and never answers must not hold the program for good.
    void silentServerEndsTheAttempt()
    {
        SilentServer silent;
        QVERIFY(silent.port() > 0);
        Database::setConnectTimeout(300);
        Database db(QStringLiteral("Provider=SQLOLEDB.1;User ID=u;pwd=p;Initial Catalog=PAY;Data Source=127.0.0.1,%1")
                        .arg(silent.port()));
        const bool opened = db.open();
        // Set back before the checks, which may leave the function early.
        Database::setConnectTimeout(Database::DefaultConnectTimeoutMs);
        QVERIFY(!opened);
        QVERIFY(!db.isOpen());
        QVERIFY2(db.errorText().contains(QStringLiteral("逾時")), qPrintable(db.errorText()));
    }

    // A server that let the time-out pass is not asked again at once: the
    // server stops listening after the first attempt, so an open that asked
    // it would be refused instead of timing out. A refusal holds nothing.
    void unansweredServerIsNotAskedAgainAtOnce()
    {
        // Each call uses a Database of its own, so what is remembered about a server cannot live
        // in the object.
        const auto openText = [](int port) {
            Database db(
                QStringLiteral("Provider=SQLOLEDB.1;User ID=u;pwd=p;Initial Catalog=PAY;Data Source=127.0.0.1,%1")
                    .arg(port));
            return db.open() ? QStringLiteral("opened") : db.errorText();
        };
        const QString timedOut = QStringLiteral("逾時");
        constexpr int timeOutMs = 300;
        Database::setConnectTimeout(timeOutMs);

        SilentServer silent;
        SilentServer refusing;
        QVERIFY(silent.port() > 0 && refusing.port() > 0);
        // The port was free a moment ago and nobody listens on it now, so an attempt there is
        // refused at once and does not time out.
        refusing.close();
        QVERIFY(openText(silent.port()).contains(timedOut));
        silent.close();
        const QString held = openText(silent.port());
        // The server is closed by now and a real attempt would be refused. The time-out text
        // therefore shows that the answer came from what is remembered about it.
        QVERIFY2(held.contains(timedOut), qPrintable(held));

        // Another server is asked, and one that refuses at once each time.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const QString refused = openText(refusing.port());
            QVERIFY2(!refused.contains(timedOut), qPrintable(refused));
        }

        // After the hold the first server is asked again, and now refuses.
        QThread::msleep(Database::UnansweredHoldTimeOuts * timeOutMs + 200);
        const QString askedAgain = openText(silent.port());
        Database::setConnectTimeout(Database::DefaultConnectTimeoutMs);
        QVERIFY2(!askedAgain.contains(timedOut), qPrintable(askedAgain));
    }

    // The driver manager aborts the program on some overlong values; no
    // value reaches it longer than any SQL Server name or password can be.
    void overlongValuesNeverReachTheDriver_data()
    {
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("connectionString");
        QTest::addColumn<QString>("key"); // named in the refusal; "" = not refused here
        const QString plain =
            QStringLiteral("Provider=SQLOLEDB.1;User ID=u;pwd=p;Initial Catalog=PAY;Data Source=127.0.0.1,1");
        QTest::newRow("driver of 1001") << QString(1001, QLatin1Char('d')) << plain << "DRIVER";
        // 256 is the first length refused. 255 in the next row gets past the length check and
        // fails for another reason, so its key is empty.
        QTest::newRow("driver of 256") << QString(256, QLatin1Char('d')) << plain << "DRIVER";
        QTest::newRow("driver of 255") << QString(255, QLatin1Char('d')) << plain << "";
        QTest::newRow("password of 1001")
            << "FreeTDS"
            << QStringLiteral("Provider=SQLOLEDB.1;User ID=u;pwd=%1;Data Source=127.0.0.1,1")
                   .arg(QString(1001, QLatin1Char('p')))
            << "PWD";
        QTest::newRow("server of 1001")
            << "FreeTDS"
            << QStringLiteral("Provider=SQLOLEDB.1;User ID=u;pwd=p;Data Source=%1").arg(QString(1001, QLatin1Char('h')))
            << "SERVER";
    }
    void overlongValuesNeverReachTheDriver()
    {
        QFETCH(QString, driver);
        QFETCH(QString, connectionString);
        QFETCH(QString, key);
        Database::setOdbcDriver(driver);
        Database db(connectionString);
        const bool opened = db.open();
        // The driver name holds for the whole process, so it is reset before a check can end the
        // test.
        Database::setOdbcDriver(QString());
        QVERIFY(!opened);
        QVERIFY(!db.errorText().isEmpty());
        // No row can open a connection, so only the words of the error show whether the length was
        // the reason.
        QCOMPARE(db.errorText().contains(QStringLiteral("過長")), !key.isEmpty());
        if (!key.isEmpty())
            QVERIFY2(db.errorText().contains(key), qPrintable(db.errorText()));
        // The refusal names the key that is too long but must not repeat the password, which in
        // its row is a run of the letter p.
        QVERIFY(!db.errorText().contains(QStringLiteral("ppppp")));
    }

    void otherOdbcDriver()
    {
        // The second argument takes the place of FreeTDS, and a name with spaces stays whole
        // inside the braces.
        const auto target =
            translateConnectionString(QStringLiteral("Provider=SQLOLEDB.1;User ID=u;pwd=p;Data Source=H"),
                                      QStringLiteral("ODBC Driver 18 for SQL Server"));
        QCOMPARE(target.databaseName, QStringLiteral("DRIVER={ODBC Driver 18 for SQL Server}"));
    }
};

QTEST_GUILESS_MAIN(TestDatabase)
#include "test_database.moc"
