// The configuration file, the marker file and the connection decision.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <sys/stat.h>

#include "Connection.h"
#include "Database.h"
#include "DsnFile.h"
#include "Globals.h"
#include "Host.h"
#include "MessageBox.h"
#include "TestSupport.h"
#include "TextFile.h"

namespace {
// Builds a configuration file in the ten-line CRLF layout that the save tests expect. `dbq` has to
// end with a slash or be empty, because the database file name is appended directly: "/srv/share/"
// gives "DBQ=/srv/share/Feldrin.mdb", and an empty string gives "DBQ=Feldrin.mdb".
QByteArray dsnText(const QString &database, const QString &connect, const QString &server, const QString &dbq,
                   const QString &site)
{
    QString text = QStringLiteral("[ODBC]\r\nDRIVER=SQL Server\r\nUID=someone\r\nTrusted_Connection=Yes\r\n");
    // WSID has to come straight after Database. The rows of readLocalFile_data show that a
    // Database entry without WSID behind it is not accepted. The fixed UID and WSID values also
    // make a rewrite visible, since a saved file carries the host's own names.
    text += QStringLiteral("Database=") + database + QStringLiteral("\r\nWSID=PC01\r\n");
    text += QStringLiteral("CONNECT=") + connect + QStringLiteral("\r\nSERVER=") + server + QStringLiteral("\r\n");
    text += QStringLiteral("DBQ=") + dbq + QStringLiteral("Feldrin.mdb\r\nSite=") + site + QStringLiteral("\r\n");
    return TextFile::encodeAnsi(text);
}

// Replaces what the file held and succeeds only if every byte was accepted. Text mode is left off,
// so CRLF, lone CR and NUL bytes reach the disk exactly as given. The folder must already exist.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Puts something that is not a regular file of sane size at `path`.
bool makeOddFile(const QString &path, const QString &kind)
{
    // Opening a FIFO for reading normally blocks until a writer appears, and no test supplies one.
    // A reader that opens the path without looking at its type would hang here instead of failing.
    if (kind == QLatin1String("pipe"))
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    // The link resolves to a character device that delivers zero bytes without end, so reading up
    // to end of file would not finish.
    if (kind == QLatin1String("endless"))
        return QFile::link(QStringLiteral("/dev/zero"), path);
    // Used for "large", and for whatever other kind is passed. The file is 10 + 1,048,576 bytes
    // and starts with a well-formed SERVER line, so a reader that took only the beginning would
    // set DbServer to "h", where the test expects it empty.
    return writeFile(path, QByteArray("SERVER=h\r\n") + QByteArray(1024 * 1024, ' '));
}

// Follows links and keeps only the permission bits: a regular file with st_mode 0100640 gives
// 0640. The -1 for a failed stat cannot equal a real mode, so a missing file also fails the
// comparison.
int modeOf(const QString &path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

// A missing or unreadable file gives the same empty array as an empty one. Comparing the result
// with non-empty content therefore also checks that the file is there.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A SQL Server that lets the login in when told to, or once the login has
// been created through a Windows account that may create logins.
class FakeServer : public SqlServerConnector
{
public:
    // A test sets these switches before it connects. With all three left off, the server refuses
    // both kinds of connection.
    bool loginWorks = false;
    bool integratedWorks = false;
    bool mayCreateLogins = false;

    // Every attempt to open is listed, refused ones too, so a test can check the exact sequence of
    // connection strings. `statements` lists only what was sent while a connection was open.
    QStringList opened;
    QList<QPair<QString, QVariantList>> statements;

    bool open(const QString &connectionString) override
    {
        opened << connectionString;
        // The connection string alone decides which kind of login is simulated: with "Integrated
        // Security" in it the Windows account is meant, otherwise the SQL login.
        const bool integrated = connectionString.contains(QLatin1String("Integrated Security"));
        // `m_created` is not cleared by close(), because a login created on a server outlives the
        // connection that created it. This is what lets the second login attempt succeed after
        // provisioning.
        m_open = integrated ? integratedWorks : (loginWorks || m_created);
        return m_open;
    }
    bool exec(const QString &sql, const QVariantList &values) override
    {
        if (!m_open)
            return false;
        // Recorded before permission is considered, so refused statements appear in the list as
        // well. connectionDecision relies on this for the account that may not create logins.
        statements.append({sql, values});
        if (mayCreateLogins && sql.contains(QLatin1String("sp_addlogin")))
            m_created = true;
        return mayCreateLogins;
    }
    void close() override { m_open = false; }

private:
    bool m_open = false;
    bool m_created = false;
};
} // namespace

// Qt Test runs the private slots as tests and feeds each one the rows of the slot with the same
// name plus `_data`. The functions under test work through process-wide variables such as DbName,
// DataFolder and Installation, so a test sets those, makes the call and then checks them along
// with the files and the recorded message boxes.
class TestDsnFile : public QObject
{
    Q_OBJECT

private:
    // Lives for the whole run, because the environment variable pointing at it is set once. The
    // other two folders are held by pointer so that init() can replace them for each row; dropping
    // the old object removes its folder.
    QTemporaryDir m_runtime;
    std::unique_ptr<QTemporaryDir> m_program;
    std::unique_ptr<QTemporaryDir> m_shared;

    // The trailing slash matters: file names are appended to these folders without a separator,
    // and DataFolder and TempFolder are compared with the slash included.
    QString programFolder() const { return m_program->path() + QLatin1Char('/'); }
    QString sharedFolder() const { return m_shared->path() + QLatin1Char('/'); }
    // Built from ProgramName at the time of the call, so it is meaningful only after init() has
    // set that name.
    QString privateTemp() const { return Host::userTempFolder(ProgramName) + QLatin1Char('/'); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_runtime.isValid());
        // Points the per-user runtime folder at a temporary one before the first test, which keeps
        // the run apart from the real folder of the logged-in user.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    }

    // Runs before each test and each data row. Every row starts from reset globals and two new,
    // empty folders, so neither files nor settings carry over from the row before.
    void init()
    {
        resetProcessState();
        ProgramName = QStringLiteral("DsnTest");
        m_program = std::make_unique<QTemporaryDir>();
        m_shared = std::make_unique<QTemporaryDir>();
        ProgramFolderOverride = m_program->path();
    }

    // The fake servers are local variables of the tests. Without this, the connector pointer would
    // outlive them and dangle into the next row; cleanup() also runs when a check has failed and
    // the test returned early.
    void cleanup() { SetSqlServerConnector(nullptr); }

    void readLocalFile_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("connect");
        QTest::addColumn<bool>("privateTemp"); // false: the read failed, so the program folder

        const QByteArray full = dsnText(QStringLiteral("Payroll"), QStringLiteral("1"), QStringLiteral("db01"),
                                        QStringLiteral("/srv/share/"), QStringLiteral("S"));
        // With no file at all DbServer stays empty, while the rows below show that a file without
        // a SERVER entry yields the literal word "SERVER". The two cases can be told apart by that
        // value.
        QTest::newRow("missing file") << false << QByteArray() << ""
                                      << ""
                                      << ""
                                      << "" << false;
        QTest::newRow("empty file") << true << QByteArray() << ""
                                    << "SERVER"
                                    << ""
                                    << "" << true;
        // One leading quote disables the whole text, not just its first line: db01 and Payroll
        // further down are not picked up either. The read still counts as successful, so the
        // private temporary folder is used.
        QTest::newRow("commented out") << true << QByteArray("'") + full << ""
                                       << "SERVER"
                                       << ""
                                       << "" << true;
        QTest::newRow("as written") << true << full << "S"
                                    << "db01"
                                    << "Payroll"
                                    << "1" << true;
        QTest::newRow("lower-case keys keep their values' case")
            << true << QByteArray("site=s\r\nserver=dbHost\r\ndatabase=payroll\r\nwsid=x\r\nconnect=0\r\n") << "s"
            << "dbHost"
            << "payroll"
            << "0" << true;
        // The value expected here is the carriage return itself, not an empty string.
        // sqlServerForms has a row for this same value, which must select the default network
        // form.
        QTest::newRow("empty CONNECT takes the line end") << true << QByteArray("CONNECT=\r\nSERVER=h\r\n") << ""
                                                          << "h"
                                                          << ""
                                                          << "\r" << true;
        QTest::newRow("SERVER trimmed") << true << QByteArray("SERVER=  h1  \r\n") << ""
                                        << "h1"
                                        << ""
                                        << "" << true;
        QTest::newRow("SERVER at the end of the text") << true << QByteArray("SERVER=h2") << ""
                                                       << "h2"
                                                       << ""
                                                       << "" << true;
        // A failed read keeps what was already found: site, server and connect mode hold their
        // values, while the database stays empty and the temporary folder falls back to the
        // program folder.
        QTest::newRow("DATABASE not followed by WSID")
            << true << QByteArray("Site=S\r\nSERVER=h\r\nCONNECT=1\r\nDatabase=PAY\r\n") << "S"
            << "h"
            << ""
            << "1" << false;
        QTest::newRow("truncated inside DATABASE")
            << true << QByteArray("[ODBC]\r\nDRIVER=SQL Server\r\nSERVER=h\r\nDatabase=PA") << ""
            << "h"
            << ""
            << "" << false;
        // The database name survives here, so this failure shows only in the choice of temporary
        // folder.
        QTest::newRow("DBQ without the database file name")
            << true << QByteArray("SERVER=h\r\nDatabase=PAY\r\nWSID=x\r\nDBQ=/srv/share/\r\n") << ""
            << "h"
            << "PAY"
            << "" << false;
        // The length has to be given, because the data starts with a NUL byte: without it the
        // constructor would stop at once and this row would repeat the empty file.
        QTest::newRow("binary") << true << QByteArray("\x00\xff\xfe\x81\x40\x00\x1a\r\x7f", 9) << ""
                                << "SERVER"
                                << ""
                                << "" << true;
        QTest::newRow("code page 950 value")
            << true << TextFile::encodeAnsi(QStringLiteral("SERVER=h\r\nDatabase=薪資庫\r\nWSID=x\r\n")) << ""
            << "h"
            << "薪資庫"
            << "" << true;
        QTest::newRow("line feeds only") << true << QByteArray("SERVER=h\nDatabase=PAY\nWSID=x\n") << ""
                                         << "h"
                                         << "PAY"
                                         << "" << true;
    }

    void readLocalFile()
    {
        QFETCH(bool, exists);
        QFETCH(QByteArray, content);
        // The file is written only on request, which keeps "missing file" distinct from "empty
        // file" although both rows carry empty content.
        if (exists)
            QVERIFY(writeFile(programFolder() + DsnFileName, content));

        ReadDsnFile();

        QTEST(SiteCode, "site");
        QTEST(DbServer, "server");
        QTEST(DbName, "database");
        QTEST(ConnectMode, "connect");
        // Holds for every row, including those whose DBQ entry names /srv/share/: naming a folder
        // is not enough to move DataFolder there.
        QCOMPARE(DataFolder, programFolder());
        QFETCH(bool, privateTemp);
        // `this->` is required because QFETCH has just declared a local bool that hides the member
        // function of the same name.
        QCOMPARE(TempFolder, privateTemp ? this->privateTemp() : programFolder());
        QVERIFY(MessageBox::shown().isEmpty());
        // Reading a local file must leave its bytes alone, even when they are damaged or in lower
        // case.
        if (exists)
            QCOMPARE(readFile(programFolder() + DsnFileName), content);
    }

    void oddFilesCountAsMissing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("pipe") << "pipe";
        QTest::newRow("link to an endless device") << "endless";
        QTest::newRow("absurdly large") << "large";
    }
    void oddFilesCountAsMissing()
    {
        QFETCH(QString, kind);
        // Both files are made odd at once, so the reader of the configuration and the reader of
        // the installation settings each have to cope with it in one pass.
        QVERIFY(makeOddFile(programFolder() + DsnFileName, kind));
        QVERIFY(makeOddFile(programFolder() + InstallationFileName, kind));

        ReadDsnFile();
        ConnectDatabase();

        QCOMPARE(DbServer, QString());
        QCOMPARE(DataFolder, programFolder());
        QCOMPARE(TempFolder, programFolder());
        QCOMPARE(Installation.engine, QStringLiteral("sqlite"));
        QCOMPARE(Installation.odbcDriver, QStringLiteral("FreeTDS"));
        // The outcome is the one for a folder with neither file in it: the embedded engine, with
        // its database in the program folder, and no message.
        QCOMPARE(ConnectionString, SqliteConnectionString(programFolder() + QStringLiteral("Feldrin.db")));
        QVERIFY(MessageBox::shown().isEmpty());
    }

    void oddSharedFileCountsAsMissing()
    {
        QVERIFY(writeFile(programFolder() + DsnFileName,
                          dsnText(QStringLiteral("Pay"), QStringLiteral("0"), QStringLiteral("db01"), sharedFolder(),
                                  QStringLiteral("C"))));
        // The local file is good and names the shared folder, so the shared file is looked for
        // there. The pipe must neither block the start nor cost the values already read from the
        // local file.
        QVERIFY(makeOddFile(sharedFolder() + DsnFileName, QStringLiteral("pipe")));
        ReadDsnFile();
        QCOMPARE(DbName, QStringLiteral("Pay"));
        QCOMPARE(DataFolder, programFolder());
    }

    void rewriteKeepsTheFileMode()
    {
        const QString path = programFolder() + DsnFileName;
        QVERIFY(writeFile(path, dsnText(QStringLiteral("Pay"), QStringLiteral("0"), QStringLiteral("db01"),
                                        sharedFolder(), QStringLiteral("C"))));
        // 0640 differs from the 0644 that a newly created file gets under the common umask 022, so
        // replacing the file without carrying its mode over would show.
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0640), 0);
        QVERIFY(writeFile(sharedFolder() + DsnFileName,
                          dsnText(QStringLiteral("NEWPAY"), QStringLiteral("0"), QStringLiteral("x"),
                                  QStringLiteral("/x/"), QStringLiteral("X"))));
        ReadDsnFile();
        // Confirms that the rewrite took place. Without this check the mode would also match if
        // the file had simply been left untouched.
        QVERIFY(readFile(path).contains("Database=NEWPAY\r\n"));
        QCOMPARE(modeOf(path), 0640);
    }

    // A name the code page cannot hold would be written as "?" and differ
    // at every start: the file stays as it is, and the failure is shown.
    void valueOutsideCodePage950LeavesTheFile()
    {
        const QString path = programFolder() + DsnFileName;
        const QByteArray local = dsnText(QStringLiteral("Pay"), QStringLiteral("0"), QStringLiteral("db01"),
                                         sharedFolder(), QStringLiteral("C"));
        QVERIFY(writeFile(path, local));
        // The generated text is plain ASCII, so going through Latin-1 loses nothing. The file is
        // then stored as UTF-8, because the code page has no bytes for the emoji.
        QString shared = QString::fromLatin1(dsnText(QStringLiteral("X"), QStringLiteral("0"), QStringLiteral("x"),
                                                     QStringLiteral("/x/"), QStringLiteral("X")));
        shared.replace(QStringLiteral("Database=X"), QStringLiteral("Database=薪資😀"));
        QVERIFY(writeFile(sharedFolder() + DsnFileName, shared.toUtf8()));

        ReadDsnFile();

        // The name from the shared file is still used for this session; only writing it back to
        // the local file is given up.
        QCOMPARE(DbName, QStringLiteral("薪資😀"));
        QCOMPARE(readFile(path), local);
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::last().title, QStringLiteral("儲存資料庫路徑錯誤"));
        QVERIFY2(MessageBox::last().text.contains(QStringLiteral("😀")), qPrintable(MessageBox::last().text));
    }

    void clientSite_data()
    {
        QTest::addColumn<QString>("dbq"); // "shared", "empty" or "none"
        QTest::addColumn<bool>("sharedExists");
        QTest::addColumn<QByteArray>("shared");
        QTest::addColumn<QString>("connect");
        QTest::addColumn<QString>("database");
        QTest::addColumn<bool>("followsShared"); // DataFolder: shared or program folder
        QTest::addColumn<bool>("rewritten");

        // Server, DBQ and site carry values that must not be taken over. Only the database name
        // and the connect mode of the shared file may replace the local ones.
        const QByteArray other = dsnText(QStringLiteral("NEWPAY"), QStringLiteral("1"), QStringLiteral("ignored"),
                                         QStringLiteral("/ignored/"), QStringLiteral("X"));
        const QByteArray same = dsnText(QStringLiteral("Pay"), QStringLiteral("0"), QStringLiteral("ignored"),
                                        QStringLiteral("/ignored/"), QStringLiteral("X"));
        QTest::newRow("shared file differs") << "shared" << true << other << "1"
                                             << "NEWPAY" << true << true;
        // Agreement is judged on database and connect mode alone: server, DBQ and site differ
        // between the two files, yet no rewrite is expected.
        QTest::newRow("shared file agrees") << "shared" << true << same << "0"
                                            << "Pay" << true << false;
        // The leading quote that disables a local file has no effect on the shared one; its NEWPAY
        // and "1" are still adopted.
        QTest::newRow("shared file commented out still counts") << "shared" << true << QByteArray("'") + other << "1"
                                                                << "NEWPAY" << true << true;
        // The entry is present but holds only the file name, so the program folder is used and the
        // read counts as successful. In the two rows below, the missing shared file or missing
        // entry also moves TempFolder to the program folder.
        QTest::newRow("empty DBQ folder: own file") << "empty" << false << QByteArray() << "0"
                                                    << "Pay" << false << false;
        QTest::newRow("shared file missing") << "shared" << false << QByteArray() << "0"
                                             << "Pay" << false << false;
        QTest::newRow("no DBQ entry") << "none" << false << QByteArray() << "0"
                                      << "Pay" << false << false;
    }

    void clientSite()
    {
        QFETCH(QString, dbq);
        QFETCH(bool, sharedExists);
        QFETCH(QByteArray, shared);
        QFETCH(bool, followsShared);
        QFETCH(bool, rewritten);

        QByteArray local = dsnText(QStringLiteral("Pay"), QStringLiteral("0"), QStringLiteral("db01"),
                                   dbq == QLatin1String("shared") ? sharedFolder() : QString(), QStringLiteral("C"));
        // The generated text always has a DBQ line, so this case needs content of its own.
        if (dbq == QLatin1String("none"))
            local = QByteArray("Site=C\r\nSERVER=db01\r\nCONNECT=0\r\nDatabase=Pay\r\nWSID=x\r\n");
        QVERIFY(writeFile(programFolder() + DsnFileName, local));
        if (sharedExists)
            QVERIFY(writeFile(sharedFolder() + DsnFileName, shared));

        ReadDsnFile();

        QCOMPARE(SiteCode, QStringLiteral("C"));
        QCOMPARE(DbServer, QStringLiteral("db01"));
        QTEST(ConnectMode, "connect");
        QTEST(DbName, "database");
        QCOMPARE(DataFolder, followsShared ? sharedFolder() : programFolder());
        // The condition groups as (followsShared or "empty") before the choice is made. An empty
        // DBQ folder is thus the one case where DataFolder is the program folder but temporary
        // files still go to the private folder.
        QCOMPARE(TempFolder, followsShared || dbq == QLatin1String("empty") ? privateTemp() : programFolder());
        QVERIFY(MessageBox::shown().isEmpty());

        const QByteArray after = readFile(programFolder() + DsnFileName);
        if (!rewritten) {
            QCOMPARE(after, local);
            return;
        }
        // The rewritten file takes UID and WSID from the current user and computer in place of
        // "someone" and "PC01", and the database and connect mode from the shared file. Server,
        // DBQ and site stay as they were locally. "%3Feldrin.mdb" is place marker 3 followed by
        // the file name.
        const QString expected = QStringLiteral("[ODBC]\r\nDRIVER=SQL Server\r\nUID=%1\r\nTrusted_Connection=Yes\r\n"
                                                "Database=NEWPAY\r\nWSID=%2\r\nCONNECT=1\r\nSERVER=db01\r\n"
                                                "DBQ=%3Feldrin.mdb\r\nSite=C\r\n")
                                     .arg(Host::userLoginName(), Host::computerName(), sharedFolder());
        QCOMPARE(after, TextFile::encodeAnsi(expected));
        // The update goes one way: a client adjusts its own file and leaves the shared one as it
        // was.
        QCOMPARE(readFile(sharedFolder() + DsnFileName), shared);
    }

    void saveWritesTheTenLinesInCodePage950()
    {
        DbName = QStringLiteral("薪資");
        ConnectMode = QStringLiteral("1");
        DbServer = QStringLiteral("db01");
        DataFolder = programFolder();
        SiteCode = QStringLiteral("S");
        // The SQL login is set so that the test can show it stays out of the file: UID must be the
        // host's user name, not "suite", and the password must not appear at all.
        Installation.sqlLoginName = QStringLiteral("suite");
        Installation.sqlLoginPassword = QStringLiteral("Secr3t!");

        SaveDsnFile();

        QVERIFY(MessageBox::shown().isEmpty());
        const QByteArray bytes = readFile(programFolder() + DsnFileName);
        const QString expected = QStringLiteral("[ODBC]\r\nDRIVER=SQL Server\r\nUID=%1\r\nTrusted_Connection=Yes\r\n"
                                                "Database=薪資\r\nWSID=%2\r\nCONNECT=1\r\nSERVER=db01\r\n"
                                                "DBQ=%3Feldrin.mdb\r\nSite=S\r\n")
                                     .arg(Host::userLoginName(), Host::computerName(), programFolder());
        QCOMPARE(bytes, TextFile::encodeAnsi(expected));
        QVERIFY(!bytes.contains("Secr3t!"));

        // What is written reads back the same.
        ReadDsnFile();
        QCOMPARE(DbName, QStringLiteral("薪資"));
        QCOMPARE(DbServer, QStringLiteral("db01"));
        QCOMPARE(ConnectMode, QStringLiteral("1"));
        QCOMPARE(SiteCode, QStringLiteral("S"));
    }

    void saveFailureIsReported()
    {
        // The folder does not exist, so the file cannot be created there whatever rights the test
        // runs with.
        ProgramFolderOverride = m_program->path() + QStringLiteral("/missing");
        SaveDsnFile();
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::last().title, QStringLiteral("儲存資料庫路徑錯誤"));
        QCOMPARE(MessageBox::last().icon, MessageBox::Exclamation);
        QCOMPARE(MessageBox::last().buttons, MessageBox::OK);
        QVERIFY(!MessageBox::last().text.isEmpty());
    }

    void tempFileIsCreatedEmpty()
    {
        TempFolder = programFolder();
        // A marker file left over from an earlier start must be emptied, not kept or appended to.
        QVERIFY(writeFile(programFolder() + TempMarkerFileName, "old contents"));
        CreateTempFile();
        QVERIFY(MessageBox::shown().isEmpty());
        QVERIFY(QFileInfo::exists(programFolder() + TempMarkerFileName));
        QCOMPARE(QFileInfo(programFolder() + TempMarkerFileName).size(), 0);
    }

    void tempFileFailureIsReported()
    {
        TempFolder = programFolder() + QStringLiteral("missing/");
        CreateTempFile();
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::last().title, QStringLiteral("建立暫存檔錯誤"));
        QCOMPARE(MessageBox::last().icon, MessageBox::Critical);
        // The words first, then the file and the system's own text.
        const QString text = MessageBox::last().text;
        QVERIFY2(text.startsWith(QStringLiteral("無法建立檔案：") + TempFolder + TempMarkerFileName), qPrintable(text));
    }

    void embeddedDatabase_data()
    {
        QTest::addColumn<QByteArray>("ini"); // empty: no Feldrin.ini
        QTest::addColumn<QString>("file");   // relative to DataFolder unless absolute

        QTest::newRow("no installation settings") << QByteArray() << "Feldrin.db";
        QTest::newRow("sqlite without a file") << QByteArray("[Database]\nEngine=SQLite\n") << "Feldrin.db";
        QTest::newRow("absolute file") << QByteArray("[Database]\nEngine=sqlite\nFile=/var/lib/suite/a.db\n")
                                       << "/var/lib/suite/a.db";
        // No Engine is given, so a File entry alone is enough for the embedded database. The
        // relative path is resolved against DataFolder: "data/a.db" becomes the shared folder plus
        // "data/a.db".
        QTest::newRow("relative file") << QByteArray("[Database]\nFile=data/a.db\n") << "data/a.db";
    }

    void embeddedDatabase()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, file);
        if (!ini.isEmpty())
            QVERIFY(writeFile(programFolder() + InstallationFileName, ini));
        // DataFolder is set apart from the program folder that holds the settings, so the test can
        // tell which of the two a relative path is resolved against.
        DataFolder = sharedFolder();
        FakeServer server;
        SetSqlServerConnector(&server);

        ConnectDatabase();

        const QString path = QDir::isAbsolutePath(file) ? file : sharedFolder() + file;
        QCOMPARE(ConnectionString, QStringLiteral("Provider=SQLite;Data Source=") + path);
        QCOMPARE(translateConnectionString(ConnectionString).databaseName, path);
        // With the embedded engine no SQL Server connection may even be attempted.
        QVERIFY(server.opened.isEmpty());
        QVERIFY(!QFileInfo::exists(path)); // the programs never create the database
    }

    // An engine the suite does not know is an error that names it; the
    // embedded database is never taken in its place.
    void unknownEngineIsAnError_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("another product") << QByteArray("MySQL");
        QTest::newRow("misspelt") << QByteArray("sqllite");
        // The engine name has to match as a whole: "sqlserver" is accepted in connectionDecision,
        // while the same words with a blank between them are not.
        QTest::newRow("with a blank") << QByteArray("sql server");
    }

    void unknownEngineIsAnError()
    {
        QFETCH(QByteArray, value);
        QVERIFY(writeFile(programFolder() + InstallationFileName, "[Database]\nEngine=" + value + "\n"));
        // Puts a file where the embedded database would be found, so a silent fallback would have
        // something to open. The checks below then show that it was not chosen.
        QVERIFY(writeFile(sharedFolder() + QStringLiteral("Feldrin.db"), QByteArray()));
        DataFolder = sharedFolder();
        FakeServer server;
        SetSqlServerConnector(&server);

        ConnectDatabase();

        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::last().title, QStringLiteral("資料庫設定錯誤"));
        QCOMPARE(MessageBox::last().icon, MessageBox::Critical);
        QVERIFY2(MessageBox::last().text.contains(QStringLiteral("Engine=") + QString::fromUtf8(value)),
                 qPrintable(MessageBox::last().text));
        QVERIFY(server.opened.isEmpty());
        QVERIFY(!ConnectionString.contains(QStringLiteral("SQLite"), Qt::CaseInsensitive));
        // The string left behind must be unusable, so that a program which carries on after the
        // message cannot reach a database by accident.
        QVERIFY(!Database(ConnectionString).open());
    }

    void sqlServerForms_data()
    {
        QTest::addColumn<QString>("connect");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("integrated");

        // The same for all three rows: the connect mode affects only the form with the SQL login.
        const QString integrated = QStringLiteral("Provider=SQLOLEDB.1;Integrated Security=SSPI;"
                                                  "Persist Security Info=False;Initial Catalog=PAY;Data Source=db01");
        QTest::newRow("default network") << "0"
                                         << "Provider=SQLOLEDB.1;Persist Security Info=False;User ID=suite;"
                                            "pwd=pw 1;Initial Catalog=PAY;Data Source=db01"
                                         << integrated;
        QTest::newRow("carriage return is not named pipes")
            << "\r"
            << "Provider=SQLOLEDB.1;Persist Security Info=False;User ID=suite;pwd=pw 1;Initial Catalog=PAY;"
               "Data Source=db01"
            << integrated;
        // Only the value "1" asks for named pipes. It puts the Network Library key where the
        // default form has Persist Security Info.
        QTest::newRow("named pipes") << "1"
                                     << "Provider=SQLOLEDB.1;Network Library=DBNMPNTW;User ID=suite;pwd=pw 1;"
                                        "Initial Catalog=PAY;Data Source=db01"
                                     << integrated;
    }

    void sqlServerForms()
    {
        QFETCH(QString, connect);
        ConnectMode = connect;
        DbName = QStringLiteral("PAY");
        DbServer = QStringLiteral("db01");
        Installation.sqlLoginName = QStringLiteral("suite");
        Installation.sqlLoginPassword = QStringLiteral("pw 1");
        QTEST(LoginConnectionString(), "login");
        QTEST(IntegratedConnectionString(), "integrated");
    }

    void valuesCannotAddKeys()
    {
        // Pasted in unprotected, the semicolon would end the catalog name and start a second Data
        // Source key. Reading the values back must give db01 as the server and the whole text,
        // semicolon included, as the catalog.
        DbName = QStringLiteral("PAY;Data Source=evil");
        DbServer = QStringLiteral("db01");
        Installation.sqlLoginName = QStringLiteral("suite");
        // Holds both a separator and a quote character, so the quoting itself has to be escaped
        // for the value to come back unchanged.
        Installation.sqlLoginPassword = QStringLiteral("a;b\"c");
        const QString login = LoginConnectionString();
        QCOMPARE(connectionStringValue(login, QStringLiteral("Data Source")), QStringLiteral("db01"));
        QCOMPARE(connectionStringValue(login, QStringLiteral("Initial Catalog")), DbName);
        QCOMPARE(connectionStringValue(login, QStringLiteral("pwd")), Installation.sqlLoginPassword);
        QCOMPARE(connectionStringValue(IntegratedConnectionString(), QStringLiteral("Data Source")),
                 QStringLiteral("db01"));
    }

    void connectionDecision_data()
    {
        QTest::addColumn<bool>("loginWorks");
        QTest::addColumn<bool>("integratedWorks");
        QTest::addColumn<bool>("mayCreateLogins");
        QTest::addColumn<bool>("endsWithLogin");
        QTest::addColumn<bool>("provisioned");

        QTest::newRow("login connects") << true << false << false << true << false;
        QTest::newRow("login created through Windows account") << false << true << true << true << true;
        // Provisioning is tried and refused, and the second login attempt fails as well, so the
        // integrated connection is what remains.
        QTest::newRow("Windows account may not create logins") << false << true << false << false << true;
        // The integrated string is also the result when nothing connects, and no message is shown
        // at this point. No statements are expected, as there was no open connection to send them
        // on.
        QTest::newRow("neither connects") << false << false << false << false << false;
    }

    void connectionDecision()
    {
        QFETCH(bool, endsWithLogin);
        QFETCH(bool, provisioned);
        // The password is quoted in the settings file because it contains a comma and a semicolon;
        // it must arrive without the quotes and otherwise whole, as p,w;1.
        QVERIFY(writeFile(programFolder() + InstallationFileName,
                          "[Database]\nEngine=sqlserver\nSqlLoginName=suite\nSqlLoginPassword=\"p,w;1\"\n"));
        DbName = QStringLiteral("PAY");
        DbServer = QStringLiteral("db01");
        ConnectMode = QStringLiteral("0");
        FakeServer server;
        QFETCH(bool, loginWorks);
        QFETCH(bool, integratedWorks);
        QFETCH(bool, mayCreateLogins);
        server.loginWorks = loginWorks;
        server.integratedWorks = integratedWorks;
        server.mayCreateLogins = mayCreateLogins;
        SetSqlServerConnector(&server);

        ConnectDatabase();

        QCOMPARE(Installation.sqlLoginPassword, QStringLiteral("p,w;1"));
        QCOMPARE(ConnectionString, endsWithLogin ? LoginConnectionString() : IntegratedConnectionString());
        QVERIFY(MessageBox::shown().isEmpty());

        if (!provisioned) {
            QVERIFY(server.statements.isEmpty());
            return;
        }
        const QString login = QStringLiteral("suite");
        const QString password = QStringLiteral("p,w;1");
        // The order matters: the login has to exist before it can be given access to the database,
        // and needs that access before it can join the two roles. Note that sp_password takes the
        // new password before the login name, the reverse of sp_addlogin. The same five are
        // expected when each of them is refused, so one failure must not end the sequence.
        const QList<QPair<QString, QVariantList>> expected = {
            {QStringLiteral("{CALL sp_addlogin(?, ?)}"), {login, password}},
            {QStringLiteral("{CALL sp_password(NULL, ?, ?)}"), {password, login}},
            {QStringLiteral("{CALL sp_grantdbaccess(?)}"), {login}},
            {QStringLiteral("{CALL sp_addrolemember(?, ?)}"), {QStringLiteral("db_datareader"), login}},
            {QStringLiteral("{CALL sp_addrolemember(?, ?)}"), {QStringLiteral("db_datawriter"), login}},
        };
        QCOMPARE(server.statements, expected);
        // The provisioning ran on the integrated connection, then the login was tried again.
        QCOMPARE(server.opened,
                 QStringList({LoginConnectionString(), IntegratedConnectionString(), LoginConnectionString()}));
    }

    // A value the driver cannot send as written is refused before anything
    // is sent; the refusal names the setting where the user writes it, and
    // is shown whatever the Windows account's connection then does.
    void refusedValueIsNamedAsWritten_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("named");

        const QByteArray login = "[Database]\nEngine=sqlserver\nSqlLoginName=suite\n";
        // Each row spoils exactly one setting and leaves the others usable, so the name in the
        // message can only come from that one. Settings from the installation file are named by
        // their key there, while server and database are named by their entry in Feldrin.DSN.
        QTest::newRow("password with } and ;") << login + "SqlLoginPassword=Pw}x;y\n"
                                               << "db01"
                                               << "PAY"
                                               << "Feldrin.ini 的 SqlLoginPassword";
        QTest::newRow("password of 256") << login + "SqlLoginPassword=" + QByteArray(256, 'p') + "\n"
                                         << "db01"
                                         << "PAY"
                                         << "Feldrin.ini 的 SqlLoginPassword";
        // One character more than the 128 that SQL Server allows for a name; the database row at
        // the end uses the same length.
        QTest::newRow("login of 129") << "[Database]\nEngine=sqlserver\nSqlLoginName=" + QByteArray(129, 'u')
                                             + "\nSqlLoginPassword=pw\n"
                                      << "db01"
                                      << "PAY"
                                      << "Feldrin.ini 的 SqlLoginName";
        QTest::newRow("driver beyond ASCII") << login + "SqlLoginPassword=pw\nOdbcDriver=自由\n"
                                             << "db01"
                                             << "PAY"
                                             << "Feldrin.ini 的 OdbcDriver";
        QTest::newRow("server with } and ;") << login + "SqlLoginPassword=pw\n"
                                             << "db}01;x"
                                             << "PAY"
                                             << "Feldrin.DSN 的 SERVER=";
        QTest::newRow("database of 129") << login + "SqlLoginPassword=pw\n"
                                         << "db01" << QString(129, QLatin1Char('D')) << "Feldrin.DSN 的 Database=";
    }

    void refusedValueIsNamedAsWritten()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, named);
        QVERIFY(writeFile(programFolder() + InstallationFileName, ini));
        QFETCH(QString, server);
        QFETCH(QString, database);
        DbServer = server;
        DbName = database;
        ConnectMode = QStringLiteral("0");
        FakeServer fake;
        // The Windows account could connect and create the login here, so an empty statement list
        // shows that provisioning was skipped on purpose.
        fake.integratedWorks = true;
        fake.mayCreateLogins = true;
        SetSqlServerConnector(&fake);

        ConnectDatabase();

        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::last().title, QStringLiteral("資料庫設定錯誤"));
        QCOMPARE(MessageBox::last().icon, MessageBox::Critical);
        // The text must open with the setting as the user knows it, not with the general wording
        // for connection settings, and must not give the password away.
        QVERIFY2(MessageBox::last().text.startsWith(named), qPrintable(MessageBox::last().text));
        QVERIFY2(!MessageBox::last().text.contains(QStringLiteral("連線設定的")), qPrintable(MessageBox::last().text));
        QVERIFY(!MessageBox::last().text.contains(Installation.sqlLoginPassword));
        // Nothing was created on the server for a login it never saw.
        QVERIFY(fake.statements.isEmpty());
        // Despite the refusal the programs go on with the Windows account's connection.
        QCOMPARE(ConnectionString, IntegratedConnectionString());
    }
};

// Supplies main() and runs the class above. The .moc file has to be included below it because a
// Q_OBJECT class defined in a .cpp file needs its generated code in the same translation unit.
QTEST_MAIN(TestDsnFile)
#include "test_dsnfile.moc"
