#include "Connection.h"

#include <QDir>
#include <QSettings>
#include <QStringList>

#include <memory>

#include "Database.h"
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

// QSettings reads an unquoted value with commas as a list.
QString settingText(const QSettings &settings, const QString &key)
{
    const QVariant value = settings.value(key);
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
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
    std::unique_ptr<QSettings> settings;
    if (SafeFile::isReadableFile(path, SafeFile::ConfigMaxBytes))
        settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    const auto setting = [&settings](const char *key) {
        return settings ? settingText(*settings, QLatin1String("Database/") + QLatin1String(key)) : QString();
    };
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
