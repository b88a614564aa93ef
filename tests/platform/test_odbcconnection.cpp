#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "Database.h"

namespace {
// The pairs of an ODBC connection string as FreeTDS reads them: a value that
// begins with "{" runs to the first "}" followed by ";" ("}}" stays two),
// any other to the next ";". Sorted, so that only what the driver gets
// counts, not the order.
QStringList pairsAsRead(const QString &text)
{
    QStringList pairs;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype eq = text.indexOf(QLatin1Char('='), i);
        if (eq < 0)
            break;
        const bool braced = eq + 1 < text.size() && text.at(eq + 1) == QLatin1Char('{');
        qsizetype end = text.indexOf(braced ? QStringLiteral("};") : QStringLiteral(";"), eq + 1);
        if (end < 0)
            end = text.size();
        pairs << text.mid(i, eq - i) + QLatin1Char('=') + text.mid(eq + 1 + int(braced), end - eq - 1 - int(braced));
        i = end + 1 + int(braced);
    }
    pairs.sort();
    return pairs;
}
} // namespace

// What an ODBC driver is given for a SQL Server connection string whose
// server's name no host answers to, so that test_freetdslogin's stand-in
// server cannot show it. A driver of the test's own, registered as FreeTDS
// in an odbcinst.ini of the test's own, writes down the string it receives
// and connects nowhere.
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
        ini.write(QByteArray("[FreeTDS]\nDriver=") + RECORDING_ODBC_DRIVER + "\n");
        ini.close();
        m_received = m_dir.filePath(QStringLiteral("received"));
        qputenv("ODBCSYSINI", QFile::encodeName(m_dir.path()));
        qputenv("ODBCINSTINI", "odbcinst.ini");
        qputenv("RECORDING_ODBC_DRIVER_FILE", QFile::encodeName(m_received));
    }

    // QODBC takes a string with ".dsn" anywhere in it for a file DSN's name;
    // a server's name holding it must not turn the suite's string into one.
    void driverReceivesEveryValueAsWritten_data()
    {
        QTest::addColumn<QString>("connectionString");
        QTest::addColumn<QStringList>("pairs");

        QTest::newRow("server holds .dsn")
            << "Provider=SQLOLEDB.1;Persist Security Info=False;User ID=att;pwd=\"Pw;x.dsn\";Initial Catalog=PAYROLL;"
               "Data Source=sql.dsn-corp.local"
            << QStringList{"ClientCharset=UTF-8", "DATABASE=PAYROLL",          "DRIVER=FreeTDS", "PORT=1433",
                           "PWD=Pw;x.dsn",        "SERVER=sql.dsn-corp.local", "UID=att"};
        // The Windows account's own connection has no login of its own.
        QTest::newRow("integrated, server holds .dsn")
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
        QFETCH(QString, connectionString);
        QFETCH(QStringList, pairs);
        QString error;
        const QString text = received(connectionString, &error);
        QVERIFY2(!text.isEmpty(), qPrintable(error));
        QCOMPARE(pairsAsRead(text), pairs);
    }
};

QTEST_GUILESS_MAIN(TestOdbcConnection)
#include "test_odbcconnection.moc"
