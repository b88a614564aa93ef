#pragma once
// Which database the programs use, and the connection string they open it
// with. The installation settings (Feldrin.ini in the program folder) pick the
// engine: the embedded SQLite file by default, or SQL Server through the
// suite's own login.
#include <QLatin1String>
#include <QString>
#include <QVariantList>

inline constexpr QLatin1String InstallationFileName("Feldrin.ini");

// Reads [Database] Engine, File, SqlLoginName, SqlLoginPassword and
// OdbcDriver of Feldrin.ini into Installation, each value as it stands after
// "=" (blanks at either end dropped, double quotes around it removed); a
// missing file or key gives the defaults (sqlite, Feldrin.db in DataFolder,
// FreeTDS). Names the settings for the connection's refusals.
void ReadInstallationSettings();

// The SQL Server connection strings: the suite's login (named pipes when
// ConnectMode is "1"), and the Windows account's integrated security.
QString LoginConnectionString();
QString IntegratedConnectionString();
// The embedded database's connection string for `file`.
QString SqliteConnectionString(const QString &file);

// The SQL Server steps of ConnectDatabase: open a connection, run a
// statement on it, close it. Tests put a fake in place of the real one.
class SqlServerConnector
{
public:
    virtual ~SqlServerConnector() = default;
    // Opens a connection with `connectionString` (closing any open one);
    // false when it did not open.
    virtual bool open(const QString &connectionString) = 0;
    // Runs a statement that returns no rows on the open connection.
    virtual bool exec(const QString &sql, const QVariantList &values) = 0;
    virtual void close() = 0;
};
// nullptr puts the real connector back.
void SetSqlServerConnector(SqlServerConnector *connector);

// Reads the installation settings and sets ConnectionString. SQL Server: the
// login when it connects; otherwise, on an integrated-security connection,
// creates the login as a reader and writer of DbName and tries it again;
// the integrated form when the login still fails. Shows nothing, except
// "資料庫設定錯誤" for an engine that is neither sqlite nor sqlserver (named;
// ConnectionString stays empty, so no database is used) and for a login
// the driver cannot send as written (the refusal naming the setting; the
// integrated form, with nothing created on the server).
void ConnectDatabase();
