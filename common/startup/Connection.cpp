#include "Connection.h"

#include <QDir>
#include <QHash>
#include <QStringList>

#include <memory>

#include "Database.h"
#include "DsnText.h"
#include "Globals.h"
#include "MessageBox.h"
#include "SafeFile.h"

namespace {
// A value that could end its pair or start a quoted one is quoted, so no
// value from a file can add or replace a key.
QString quoted(const QString &value)
{
    const QString lead = value.trimmed();
    if (!value.contains(QLatin1Char(';')) && !lead.startsWith(QLatin1Char('"')) && !lead.startsWith(QLatin1Char('\'')))
        return value;
    QString inner = value;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

class DatabaseConnector : public SqlServerConnector
{
public:
    bool open(const QString &connectionString) override
    {
        m_db = std::make_unique<Database>(connectionString);
        return m_db->open();
    }
    bool exec(const QString &sql, const QVariantList &values) override
    {
        return m_db && m_db->isOpen() && m_db->exec(sql, values);
    }
    void close() override { m_db.reset(); }

private:
    std::unique_ptr<Database> m_db;
};

SqlServerConnector *g_connector = nullptr;
// The engine's name as Feldrin.ini spells it, for the message that names it.
QString g_engineAsWritten;

// The keys of the [Database] section of Feldrin.ini, each with its value as
// it stands after "=": blanks at either end dropped, double quotes around it
// removed, and nothing else changed. A domain login (CORP\alice) and a
// password with backslashes, commas or quotes in it stay as written, where
// an INI reader's escapes and lists would change them. The last of a key
// counts; lines beginning with ";" or "#" are comments.
QHash<QString, QString> installationSection(const QByteArray &bytes)
{
    QHash<QString, QString> values;
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    bool inSection = false;
    for (const QString &rawLine : text.split(QLatin1Char('\n'))) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            inSection = line.sliced(1, line.size() - 2).trimmed() == QLatin1String("Database");
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!inSection || equals <= 0)
            continue;
        QString value = line.sliced(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.sliced(1, value.size() - 2);
        values.insert(line.first(equals).trimmed(), value);
    }
    return values;
}
} // namespace

void SetSqlServerConnector(SqlServerConnector *connector)
{
    g_connector = connector;
}

void ReadInstallationSettings()
{
    // A pipe or a device in the file's place would stall or flood the read:
    // such a file counts as missing, and the defaults apply.
    const QString path = ProgramFolder() + QLatin1Char('/') + InstallationFileName;
    QByteArray bytes;
    QHash<QString, QString> section;
    if (SafeFile::readBytes(path, &bytes, SafeFile::ConfigMaxBytes))
        section = installationSection(bytes);
    const auto setting = [&section](const char *key) { return section.value(QLatin1String(key)); };
    g_engineAsWritten = setting("Engine").trimmed();
    Installation.engine = g_engineAsWritten.toLower();
    if (Installation.engine.isEmpty())
        Installation.engine = QStringLiteral("sqlite");
    Installation.databaseFile = setting("File").trimmed();
    Installation.sqlLoginName = setting("SqlLoginName");
    Installation.sqlLoginPassword = setting("SqlLoginPassword");
    Installation.odbcDriver = setting("OdbcDriver").trimmed();
    if (Installation.odbcDriver.isEmpty())
        Installation.odbcDriver = QStringLiteral("FreeTDS");
    Database::setOdbcDriver(Installation.odbcDriver);
    // A refused value is named where the user writes it.
    const QString ini = InstallationFileName + QStringLiteral(" 的 ");
    const QString dsn = DsnFileName + QStringLiteral(" 的 ");
    Database::setConnectionSettingNames({
        {QStringLiteral("DRIVER"), ini + QStringLiteral("OdbcDriver")},
        {QStringLiteral("UID"), ini + QStringLiteral("SqlLoginName")},
        {QStringLiteral("PWD"), ini + QStringLiteral("SqlLoginPassword")},
        {QStringLiteral("SERVER"), dsn + QStringLiteral("SERVER=")},
        {QStringLiteral("PORT"), dsn + QStringLiteral("SERVER=")},
        {QStringLiteral("DATABASE"), dsn + QStringLiteral("Database=")},
    });
}

QString LoginConnectionString()
{
    const QString head = NamedPipesChosen() ? QStringLiteral("Provider=SQLOLEDB.1;Network Library=DBNMPNTW;")
                                            : QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=False;");
    return head + QStringLiteral("User ID=") + quoted(Installation.sqlLoginName) + QStringLiteral(";pwd=")
           + quoted(Installation.sqlLoginPassword) + QStringLiteral(";Initial Catalog=") + quoted(DbName)
           + QStringLiteral(";Data Source=") + quoted(DbServer);
}

QString IntegratedConnectionString()
{
    return QStringLiteral("Provider=SQLOLEDB.1;Integrated Security=SSPI;Persist Security Info=False;"
                          "Initial Catalog=")
           + quoted(DbName) + QStringLiteral(";Data Source=") + quoted(DbServer);
}

QString SqliteConnectionString(const QString &file)
{
    return QStringLiteral("Provider=SQLite;Data Source=") + quoted(file);
}

void ConnectDatabase()
{
    ReadInstallationSettings();

    if (Installation.engine != QLatin1String("sqlite") && Installation.engine != QLatin1String("sqlserver")) {
        // Taking the embedded database instead would let the programs work
        // on the wrong data without a word: no database is used at all.
        ConnectionString.clear();
        MessageBox::show(QStringLiteral("%1 的 [Database] Engine=%2 無法辨識：請寫 sqlite 或 sqlserver")
                             .arg(InstallationFileName, g_engineAsWritten),
                         QStringLiteral("資料庫設定錯誤"), MessageBox::Critical, MessageBox::OK);
        return;
    }

    if (Installation.engine == QLatin1String("sqlite")) {
        // The programs never create the embedded database; the scripts do.
        QString file = Installation.databaseFile;
        if (file.isEmpty())
            file = DataFolder + QStringLiteral("Feldrin.db");
        else if (QDir::isRelativePath(file))
            file = DataFolder + file;
        ConnectionString = SqliteConnectionString(file);
        return;
    }

    DatabaseConnector real;
    SqlServerConnector &server = g_connector ? *g_connector : real;

    ConnectionString = LoginConnectionString();
    // A login the driver cannot send as written never reached the server:
    // creating it there cannot help, and the user must learn which setting
    // to mend, whatever the Windows account's connection then does.
    if (const ConnectionTarget login = translateConnectionString(ConnectionString, Installation.odbcDriver);
        !login.valid) {
        ConnectionString = IntegratedConnectionString();
        MessageBox::show(login.error, QStringLiteral("資料庫設定錯誤"), MessageBox::Critical, MessageBox::OK);
        return;
    }
    if (server.open(ConnectionString)) {
        server.close();
        return;
    }
    server.close();

    // The login cannot connect: create it through the Windows account. It
    // gets no server role, only read and write in the suite's database.
    ConnectionString = IntegratedConnectionString();
    if (server.open(ConnectionString)) {
        const QString login = Installation.sqlLoginName;
        const QString password = Installation.sqlLoginPassword;
        server.exec(QStringLiteral("{CALL sp_addlogin(?, ?)}"), {login, password});
        server.exec(QStringLiteral("{CALL sp_password(NULL, ?, ?)}"), {password, login});
        server.exec(QStringLiteral("{CALL sp_grantdbaccess(?)}"), {login});
        server.exec(QStringLiteral("{CALL sp_addrolemember(?, ?)}"), {QStringLiteral("db_datareader"), login});
        server.exec(QStringLiteral("{CALL sp_addrolemember(?, ?)}"), {QStringLiteral("db_datawriter"), login});
    }
    server.close();

    ConnectionString = LoginConnectionString();
    if (!server.open(ConnectionString))
        ConnectionString = IntegratedConnectionString();
    server.close();
}
