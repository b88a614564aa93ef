#include <QCryptographicHash>
#include <QFile>
#include <QHostAddress>
#include <QMessageAuthenticationCode>
#include <QSysInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include "Connection.h"
#include "Database.h"
#include "Globals.h"

#include <atomic>
#include <future>
#include <optional>
#include <memory>
#include <mutex>
#include <thread>

namespace {
// What a LOGIN7 packet carries of the connection's settings. A domain
// login ("CORP\alice") goes as Windows authentication instead: its user is
// the domain and user of the NTLM exchange that follows, joined by "\", and
// its password shows only in the NTLMv2 response to the server's challenge.
struct Login {
    QString host, user, password, app, server, database;
    QByteArray ntlmResponse; // empty for a SQL Server login

    // The NTLMv2 response proves that the client holds `candidate`.
    bool ntlmProves(const QString &candidate) const
    {
        const auto utf16 = [](const QString &text) {
            QByteArray bytes;
            for (const QChar c : text)
                bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
            return bytes;
        };
        if (ntlmResponse.size() <= 16)
            return false;
        const qsizetype slash = user.indexOf(QLatin1Char('\\'));
        const QByteArray ntHash = QCryptographicHash::hash(utf16(candidate), QCryptographicHash::Md4);
        const QByteArray key = QMessageAuthenticationCode::hash(utf16(user.mid(slash + 1).toUpper() + user.left(slash)),
                                                                ntHash, QCryptographicHash::Md5);
        const QByteArray blob = ntlmResponse.mid(16);
        return QMessageAuthenticationCode::hash(ServerChallenge + blob, key, QCryptographicHash::Md5)
               == ntlmResponse.left(16);
    }
    static inline const QByteArray ServerChallenge = QByteArray::fromHex("0123456789abcdef");
};

// A stand-in SQL Server on 127.0.0.1: it answers each client's PRELOGIN
// without encryption, writes down the LOGIN7 that follows and hangs up, so
// the client fails at once. It runs on a thread of its own, as opening a
// connection blocks the test's thread.
class LoginListener
{
public:
    LoginListener()
    {
        std::promise<quint16> listening;
        std::future<quint16> port = listening.get_future();
        m_thread = std::thread([this, &listening] { run(listening); });
        m_port = port.get();
    }
    ~LoginListener()
    {
        m_stop = true;
        m_thread.join();
    }
    quint16 port() const { return m_port; }
    // The connections taken and the logins received since the last call.
    int takeConnections() { return m_connections.exchange(0); }
    QList<Login> takeLogins()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::exchange(m_logins, {});
    }

private:
    void run(std::promise<quint16> &listening)
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost);
        listening.set_value(server.serverPort());
        while (!m_stop) {
            if (!server.waitForNewConnection(50))
                continue;
            ++m_connections;
            std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
            serve(*socket);
        }
    }

    static bool read(QTcpSocket &socket, qint64 size, QByteArray *bytes)
    {
        while (socket.bytesAvailable() < size)
            if (!socket.waitForReadyRead(5000))
                return false;
        *bytes = socket.read(size);
        return true;
    }

    // One message, which may come in several packets: its type and data.
    static bool readMessage(QTcpSocket &socket, quint8 *type, QByteArray *data)
    {
        data->clear();
        QByteArray header, part;
        do {
            if (!read(socket, 8, &header) || !read(socket, qFromBigEndian<quint16>(header.constData() + 2) - 8, &part))
                return false;
            *type = quint8(header.at(0));
            *data += part;
        } while (!(header.at(1) & 1)); // the status bit of a message's last packet
        return true;
    }

    // Answers a LOGIN7 that asks for Windows authentication with an NTLM
    // CHALLENGE (Unicode, NTLM, target information holding only its end).
    static void challenge(QTcpSocket &socket)
    {
        QByteArray message = QByteArray("NTLMSSP\0", 8)
                             + QByteArray::fromHex("02000000" // CHALLENGE
                                                   "00000000"
                                                   "38000000"  // no target name
                                                   "01828000") // flags
                             + Login::ServerChallenge + QByteArray(8, 0)
                             + QByteArray::fromHex("0400"
                                                   "0400"
                                                   "38000000") // target information
                             + QByteArray(8, 0);               // version
        message += QByteArray(4, 0);                           // MsvAvEOL
        QByteArray token = QByteArray(1, char(0xED)) + QByteArray(2, 0) + message;
        qToLittleEndian<quint16>(quint16(message.size()), token.data() + 1);
        QByteArray reply = QByteArray::fromHex("0401") + QByteArray(2, 0) + QByteArray::fromHex("00000100");
        qToBigEndian<quint16>(quint16(8 + token.size()), reply.data() + 2);
        socket.write(reply + token);
        socket.waitForBytesWritten(5000);
    }
    // The bytes an NTLM message's field at `at` (length, room, offset) names.
    static QByteArray ntlmField(const QByteArray &message, int at)
    {
        const int length = qFromLittleEndian<quint16>(message.constData() + at);
        const int offset = int(qFromLittleEndian<quint32>(message.constData() + at + 4));
        return message.mid(offset, length);
    }

    void serve(QTcpSocket &socket)
    {
        quint8 type = 0;
        QByteArray data;
        std::optional<Login> pending;
        while (readMessage(socket, &type, &data)) {
            if (type == 0x12) { // PRELOGIN: version 16.0, encryption not supported
                const QByteArray options = QByteArray::fromHex("00000b0006"
                                                               "0100110001"
                                                               "ff"
                                                               "100000000000"
                                                               "02");
                QByteArray reply = QByteArray::fromHex("0401") + QByteArray(2, 0) + QByteArray::fromHex("00000100");
                qToBigEndian<quint16>(quint16(8 + options.size()), reply.data() + 2);
                socket.write(reply + options);
                socket.waitForBytesWritten(5000);
            } else if (type == 0x10) {
                Login login = decode(data);
                if (qFromLittleEndian<quint16>(data.constData() + 80) == 0) { // no SSPI data
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_logins << login;
                    return;
                }
                pending = login;
                challenge(socket);
            } else if (type == 0x11 && pending) { // the NTLM AUTHENTICATE message
                pending->user = utf16(ntlmField(data, 28)) + QLatin1Char('\\') + utf16(ntlmField(data, 36));
                pending->ntlmResponse = ntlmField(data, 20);
                std::lock_guard<std::mutex> lock(m_mutex);
                m_logins << *pending;
                return;
            } else {
                return;
            }
        }
    }

    // The text at the offset and length (in UTF-16 units) that LOGIN7 gives
    // at `at`.
    static QByteArray field(const QByteArray &data, int at)
    {
        const int offset = qFromLittleEndian<quint16>(data.constData() + at);
        const int length = qFromLittleEndian<quint16>(data.constData() + at + 2);
        return data.mid(offset, 2 * length);
    }
    static QString utf16(const QByteArray &bytes)
    {
        QString text;
        for (int i = 0; i + 1 < bytes.size(); i += 2)
            text += QChar(quint16(quint8(bytes.at(i)) | quint8(bytes.at(i + 1)) << 8));
        return text;
    }
    static Login decode(const QByteArray &data)
    {
        // The password's bytes are nibble-swapped, then XORed with 0xA5.
        QByteArray password = field(data, 44);
        for (char &byte : password) {
            const quint8 plain = quint8(byte) ^ 0xA5;
            byte = char(quint8(plain << 4 | plain >> 4));
        }
        return {utf16(field(data, 36)), utf16(field(data, 40)), utf16(password), utf16(field(data, 48)),
                utf16(field(data, 52)), utf16(field(data, 68)), QByteArray()};
    }

    std::thread m_thread;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::mutex m_mutex;
    QList<Login> m_logins;
};

QString quoted(QString value)
{
    return QLatin1Char('"') + value.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}
} // namespace

// What a SQL Server receives from the installed FreeTDS driver, through
// QODBC and the driver manager, for the suite's connection strings.
class TestFreeTdsLogin : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_dump; // where a value that added DumpFile would make the driver write
    std::unique_ptr<LoginListener> m_listener;

    QString withPlaces(QString text) const
    {
        return text.replace(QStringLiteral("%DUMP%"), m_dump)
            .replace(QStringLiteral("%PORT%"), QString::number(m_listener->port()));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The driver manager finds FreeTDS under the drivers' names in an
        // odbcinst.ini of the test's own.
        QFile ini(m_dir.filePath(QStringLiteral("odbcinst.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        for (const char *name : {"FreeTDS", "FreeTDS.dsn", "Free}TDS", "自由"})
            ini.write(QByteArray("[") + name + "]\nDriver=libtdsodbc.so\n");
        ini.close();
        qputenv("ODBCSYSINI", QFile::encodeName(m_dir.path()));
        qputenv("ODBCINSTINI", "odbcinst.ini");
        m_dump = m_dir.filePath(QStringLiteral("dump"));
        m_listener = std::make_unique<LoginListener>();
        QVERIFY(m_listener->port() > 0);
    }

    void cleanup()
    {
        QFile::remove(m_dump);
        Database::setOdbcDriver(QString());
        Database::setConnectionSettingNames({});
        Database::closeIdleConnections();
    }

    // Every value reaches the server as written, or the connection is
    // refused before anything is sent, naming the setting and never the
    // value. FreeTDS ends a value in braces at the first "}" followed by ";"
    // and keeps "}}" as two; the driver manager reads braces as ODBC says.
    void valuesReachTheServerAsWrittenOrNotAtAll_data()
    {
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("server");  // the port follows it
        QTest::addColumn<QString>("refused"); // the setting named; "" = arrives

        const auto row = [](const char *name, const QString &login, const QString &password, const QString &database,
                            const QString &refused = QString(), const QString &driver = QStringLiteral("FreeTDS"),
                            const QString &server = QStringLiteral("127.0.0.1")) {
            QTest::newRow(name) << driver << login << password << database << server << refused;
        };
        row("plain", "att", "secret", "PAYROLL");
        row("password holding }", "att", "Pw}x", "PAYROLL");
        row("} first, last, doubled", "}att", "Pw}}", "PAY}");
        row("; = and quotes", "a;b", "x;y=z\"q'", "P=Q;R");
        row("{ first without }", "{att", "{Pw", "{PAY");
        row("blanks at either end", " att ", "  Pw x  ", " PAY ");
        row("blanks at either end with }", " a}t ", " Pw}x ", " P}Y ");
        row("a blank, then { and }", " {att}", " {Pw}x", " {P}");
        row("Chinese", "出勤", "密碼}一", "人事");
        row(".dsn in any letter case", "ops.DSN", "x.dſn", "人事.Dsn");
        row("empty password", "att", "", "PAYROLL");
        // The login record carries 128 UTF-16 units in each of these fields;
        // FreeTDS cuts a longer value short without a word.
        const QString chinese128 = QString(128, QChar(0x4EBA));
        row("128-character password", "att", QString(127, QLatin1Char('p')) + QLatin1Char('}'), "PAYROLL");
        row("128 Chinese characters", chinese128, chinese128, chinese128);
        row("129-character password", "att", QString(129, QLatin1Char('p')), "PAYROLL", "PWD");
        row("174-character password", "att", QString(174, QLatin1Char('p')), "PAYROLL", "PWD");
        row("login of 255 Chinese characters", QString(255, QChar(0x4EBA)), "Pw9", "PAYROLL", "UID");
        row("database of 129", "att", "Pw9", QString(129, QLatin1Char('d')), "DATABASE");
        row("server of 129", "att", "Pw9", "PAYROLL", "SERVER", "FreeTDS", QString(129, QLatin1Char('h')));
        row("server's name in its own case", "att", "p", "PAYROLL", "", "FreeTDS", "LocalHost");
        row("driver holding .dsn", "a}t", "Pw;x", "PAYROLL", "", "FreeTDS.dsn");
        row("driver holding }", "att", "p", "PAYROLL", "", "Free}TDS");

        row("database adding DumpFile", "att", "Pw9", "attdb};DumpFile=%DUMP%;X={", "DATABASE");
        row("login adding a server", "sa};SERVER=127.0.0.1;PORT=%PORT%;X={", "Pw9", "PAYROLL", "UID");
        row("password adding APP", "att", "p};APP=evil;X={", "PAYROLL", "PWD");
        row("password with } and ;", "att", "Pw}x;y", "PAYROLL", "PWD");
        row("login with { first and }", "{a}WSID=evil", "Pw9", "PAYROLL", "UID");
        row("server adding DumpFile", "att", "Pw9", "PAYROLL", "SERVER", "FreeTDS", "x};DumpFile=%DUMP%;X={");
        // Under the driver's name the driver manager finds the driver: its
        // braces must not end inside a value that comes first.
        row("driver after a login with } and ;", "a}x;DRIVER=nosuch;b", "Pw9", "PAYROLL", "UID", "FreeTDS.dsn");
        row("driver beyond ASCII", "att", "Pw9", "PAYROLL", "DRIVER", "自由");
        row("driver and server both .dsn", "att", "Pw9", "PAYROLL", "DRIVER 與 連線設定的 SERVER", "FreeTDS.dsn",
            "sql.dsn-corp.local");
    }
    void valuesReachTheServerAsWrittenOrNotAtAll()
    {
        QFETCH(QString, driver);
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(QString, database);
        QFETCH(QString, server);
        QFETCH(QString, refused);
        login = withPlaces(login);
        password = withPlaces(password);
        database = withPlaces(database);
        server = withPlaces(server);
        m_listener->takeConnections();
        m_listener->takeLogins();

        Database::setOdbcDriver(driver);
        Database db(QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=False;User ID=%1;pwd=%2;"
                                   "Initial Catalog=%3;Data Source=%4")
                        .arg(quoted(login), quoted(password), quoted(database),
                             quoted(server + QLatin1Char(',') + QString::number(m_listener->port()))));
        QVERIFY(!db.open());
        const QString error = db.errorText();
        QVERIFY2(!QFile::exists(m_dump), "the driver wrote a file");
        if (!refused.isEmpty()) {
            QVERIFY2(error.contains(QStringLiteral("連線設定的 ") + refused), qPrintable(error));
            QVERIFY2(!error.contains(password) && !error.contains(login), qPrintable(error));
            QCOMPARE(m_listener->takeConnections(), 0);
            return;
        }
        const QList<Login> logins = m_listener->takeLogins();
        QVERIFY2(logins.size() == 1, qPrintable(error));
        const Login &sent = logins.first();
        QCOMPARE(sent.user, login);
        QCOMPARE(sent.password, password);
        QCOMPARE(sent.database, database);
        QCOMPARE(sent.server, server);
        QCOMPARE(sent.app, QString());
        QCOMPARE(sent.host, QSysInfo::machineHostName());
    }

    // The Windows account's own connection sends no login or password.
    void integratedSecuritySendsNoCredentials()
    {
        m_listener->takeLogins();
        Database db(QStringLiteral("Provider=SQLOLEDB.1;Integrated Security=SSPI;Persist Security Info=False;"
                                   "Initial Catalog=PAYROLL;Data Source=127.0.0.1,%1")
                        .arg(m_listener->port()));
        QVERIFY(!db.open());
        for (const Login &sent : m_listener->takeLogins())
            QVERIFY(sent.user.isEmpty() && sent.password.isEmpty());
    }

    // The login and password of Feldrin.ini reach the server as they stand
    // in the file after "=": blanks at either end dropped, double quotes
    // around the value removed, and nothing else changed.
    void installationValuesReachTheServerAsWritten_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");

        const auto row = [](const char *name, const QByteArray &lines, const QString &login, const QString &password) {
            QTest::newRow(name) << "[Database]\nEngine=sqlserver\n" + lines << login << password;
        };
        row("domain login", "SqlLoginName=CORP\\alice\nSqlLoginPassword=p\\q\n", "CORP\\alice", "p\\q");
        row("backslashes and commas", "SqlLoginName=att\nSqlLoginPassword=a\\,b\\\\c,\\x41\n", "att",
            "a\\,b\\\\c,\\x41");
        row("a comma and a blank", "SqlLoginName=att\nSqlLoginPassword=ab, cd\n", "att", "ab, cd");
        row("quotes inside", "SqlLoginName=a\"t\nSqlLoginPassword=p\"q'r\\\"\n", "a\"t", "p\"q'r\\\"");
        row("quoted, blanks kept", "SqlLoginName=\" CORP\\al ice \"\nSqlLoginPassword=\"  P,w;x  \"\n",
            " CORP\\al ice ", "  P,w;x  ");
        row("blanks dropped, CR LF", "SqlLoginName=  att \t\r\nSqlLoginPassword= p\\w \r\n", "att", "p\\w");
        row("a semicolon", "SqlLoginName=att\nSqlLoginPassword=x;y\n", "att", "x;y");
        row("Chinese", "SqlLoginName=總公司\\出勤\nSqlLoginPassword=密碼\\一,二\n", "總公司\\出勤", "密碼\\一,二");
        row("another section's keys",
            "SqlLoginName=att\nSqlLoginPassword=pw\n[Other]\nSqlLoginName=x\n; SqlLoginPassword=y\n", "att", "pw");
    }
    void installationValuesReachTheServerAsWritten()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, login);
        QFETCH(QString, password);
        QTemporaryDir program;
        QFile file(program.filePath(QStringLiteral("Feldrin.ini")));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(ini) == ini.size());
        file.close();
        ProgramFolderOverride = program.path();
        DbServer = QStringLiteral("127.0.0.1,%1").arg(m_listener->port());
        DbName = QStringLiteral("PAYROLL");
        ConnectMode = QStringLiteral("0");
        m_listener->takeLogins();

        ReadInstallationSettings();
        Database db(LoginConnectionString());
        QVERIFY(!db.open());
        ProgramFolderOverride.clear();

        const QList<Login> logins = m_listener->takeLogins();
        QVERIFY2(logins.size() == 1, qPrintable(db.errorText()));
        const Login &sent = logins.first();
        QCOMPARE(sent.user, login);
        if (login.contains(QLatin1Char('\\'))) {
            QVERIFY(sent.ntlmProves(password));
            QVERIFY(!sent.ntlmProves(password + QLatin1Char('x')));
        } else {
            QCOMPARE(sent.password, password);
            QCOMPARE(sent.database, DbName);
        }
    }
};

QTEST_GUILESS_MAIN(TestFreeTdsLogin)
#include "test_freetdslogin.moc"
