#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "Database.h"

namespace {
// The pairs of an ODBC connection string as a driver reads them: a value in
// braces runs to the "}" that ends it ("}}" is one "}"), any other to the
// next ";". Sorted, so that only what the driver gets counts, not the order.
QStringList pairsAsRead(const QString &text)
{
    QStringList pairs;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype eq = text.indexOf(QLatin1Char('='), i);
        if (eq < 0)
            break;
        QString value;
        qsizetype j = eq + 1;
        if (j < text.size() && text.at(j) == QLatin1Char('{')) {
            for (++j; j < text.size(); ++j) {
                if (text.at(j) == QLatin1Char('}')) {
                    if (j + 1 < text.size() && text.at(j + 1) == QLatin1Char('}')) {
                        value += QLatin1Char('}');
                        ++j;
                        continue;
                    }
                    ++j;
                    break;
                }
                value += text.at(j);
            }
        } else {
            const qsizetype semi = text.indexOf(QLatin1Char(';'), j);
            value = text.mid(j, (semi < 0 ? text.size() : semi) - j);
            j = semi < 0 ? text.size() : semi;
        }
        pairs << text.mid(i, eq - i) + QLatin1Char('=') + value;
        i = j + 1;
    }
    pairs.sort();
    return pairs;
}
} // namespace

// What an ODBC driver is given for a SQL Server connection string. A driver
// of the test's own, registered under the drivers' names in an odbcinst.ini
// of the test's own, writes down the string it receives and connects nowhere.
class TestOdbcConnection : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_received;

    // What the driver received on opening `connectionString`; "" when
    // nothing reached it.
    QString received(const QString &connectionString, QString *error)
    {
        QFile::remove(m_received);
        Database db(connectionString);
        if (db.open())
            return QStringLiteral("opened");
        *error = db.errorText();
        QFile file(m_received);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QFile ini(m_dir.filePath(QStringLiteral("odbcinst.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        for (const char *name : {"FreeTDS", "FreeTDS.dsn"})
            ini.write(QByteArray("[") + name + "]\nDriver=" + RECORDING_ODBC_DRIVER + "\n");
        ini.close();
        m_received = m_dir.filePath(QStringLiteral("received"));
        qputenv("ODBCSYSINI", QFile::encodeName(m_dir.path()));
        qputenv("ODBCINSTINI", "odbcinst.ini");
        qputenv("RECORDING_ODBC_DRIVER_FILE", QFile::encodeName(m_received));
    }

    void cleanup() { Database::setOdbcDriver(QString()); }

    // QODBC takes a string with ".dsn" anywhere in it for a file DSN's name;
    // no value may turn the suite's string into one.
    void driverReceivesEveryValueAsWritten_data()
    {
        QTest::addColumn<QString>("odbcDriver");
        QTest::addColumn<QString>("connectionString");
        QTest::addColumn<QStringList>("pairs");

        const QString login = QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=False;User ID=%1;pwd=\"%2\";"
                                             "Initial Catalog=%3;Data Source=%4");
        const auto read = [](const QString &uid, const QString &pwd, const QString &database, const QString &server,
                             const QString &driver = QStringLiteral("FreeTDS")) {
            return QStringList{QStringLiteral("ClientCharset=UTF-8"), QStringLiteral("DATABASE=") + database,
                               QStringLiteral("DRIVER=") + driver,    QStringLiteral("PORT=1433"),
                               QStringLiteral("PWD=") + pwd,          QStringLiteral("SERVER=") + server,
                               QStringLiteral("UID=") + uid};
        };
        QTest::newRow("no .dsn anywhere") << "FreeTDS" << login.arg("att", "Pw}Z9;x", "PAYROLL", "sql.corp.local")
                                          << read("att", "Pw}Z9;x", "PAYROLL", "sql.corp.local");
        QTest::newRow("password holds .dsn")
            << "FreeTDS" << login.arg("att", "Pw}Z9;x.dsn", "PAYROLL", "sql.corp.local")
            << read("att", "Pw}Z9;x.dsn", "PAYROLL", "sql.corp.local");
        // Qt matches "." "d" "s" "n" in any letter case, and "ſ" as "s".
        QTest::newRow("password holds .dſn") << "FreeTDS" << login.arg("att", "x.dſn", "PAYROLL", "sql.corp.local")
                                             << read("att", "x.dſn", "PAYROLL", "sql.corp.local");
        QTest::newRow("login holds .DSN") << "FreeTDS" << login.arg("ops.DSN", "p", "PAYROLL", "sql.corp.local")
                                          << read("ops.DSN", "p", "PAYROLL", "sql.corp.local");
        QTest::newRow("server holds .dsn") << "FreeTDS" << login.arg("att", "p", "PAYROLL", "sql.dsn-corp.local")
                                           << read("att", "p", "PAYROLL", "sql.dsn-corp.local");
        QTest::newRow("database holds .Dsn") << "FreeTDS" << login.arg("att", "p", "人事.Dsn", "sql.corp.local")
                                             << read("att", "p", "人事.Dsn", "sql.corp.local");
        QTest::newRow("driver holds .dsn")
            << "FreeTDS.dsn" << login.arg("att", "Pw}Z9;x.dsn", "PAYROLL", "sql.corp.local")
            << read("att", "Pw}Z9;x.dsn", "PAYROLL", "sql.corp.local", QStringLiteral("FreeTDS.dsn"));
        // The Windows account's own connection has no login of its own.
        QTest::newRow("integrated, server holds .dsn")
            << "FreeTDS"
            << "Provider=SQLOLEDB.1;Integrated Security=SSPI;Persist Security Info=False;Initial Catalog=HR.dsn;"
               "Data Source=sql.dsn-corp.local"
            << QStringList{"ClientCharset=UTF-8",
                           "DATABASE=HR.dsn",
                           "DRIVER=FreeTDS",
                           "PORT=1433",
                           "SERVER=sql.dsn-corp.local",
                           "Trusted_Connection=Yes",
                           "UID="};
    }
    void driverReceivesEveryValueAsWritten()
    {
        QFETCH(QString, odbcDriver);
        QFETCH(QString, connectionString);
        QFETCH(QStringList, pairs);
        Database::setOdbcDriver(odbcDriver);
        QString error;
        const QString text = received(connectionString, &error);
        QVERIFY2(!text.isEmpty(), qPrintable(error));
        QCOMPARE(pairsAsRead(text), pairs);
    }

    // With ".dsn" in both, neither the driver's nor the server's name can
    // lead the string; it is refused, and says why.
    void driverAndServerBothHoldingDsnAreRefused()
    {
        Database::setOdbcDriver(QStringLiteral("FreeTDS.dsn"));
        QString error;
        const QString text =
            received(QStringLiteral("Provider=SQLOLEDB.1;User ID=att;pwd=p;Data Source=sql.dsn-corp.local"), &error);
        QCOMPARE(text, QString());
        QVERIFY2(error.contains(QStringLiteral(".dsn")), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TestOdbcConnection)
#include "test_odbcconnection.moc"
