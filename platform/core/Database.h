#pragma once
// Database access as every program does it: one operation takes a connection
// for the process-wide connection string, runs bound statements and gives the
// connection back when it goes out of scope.
//
// Connections are pooled per thread: a Database takes an idle connection of
// the same connection string from its thread's small pool, or opens one, and
// at its end gives it back (a transaction still open is rolled back first).
// Two Database objects alive at once never share a connection. A connection
// on which anything failed is closed instead of given back, and so is one
// idle for a minute. A Database is used on the thread that made it.
//
// An SQLite connection keeps the statements run through prepareCached(),
// exec(sql) and scalar() prepared while it stays open, so work that repeats
// them (an import, swipe after swipe) compiles each once.
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVector>

#include <memory>

// What Qt needs to open the database a connection string names.
struct ConnectionTarget {
    QString driver;         // "QSQLITE" or "QODBC"
    QString databaseName;   // the SQLite file, or the ODBC connection string's first pair
    QString userName;       // ODBC: the rest of the string after "UID=", which QODBC appends after ";UID="
    QString connectOptions; // driver options
    bool valid = false;
    QString error; // why it is not valid, when the reason is known
};

// The longest value passed to the ODBC driver: longer than any SQL Server
// name or password can be.
inline constexpr int MaxOdbcValueLength = 255;
// The longest login, password, server or database name: the login record
// the driver sends carries at most this many UTF-16 units in each field.
inline constexpr int MaxLoginFieldLength = 128;

// The key/value pairs of an ADO-style connection string ("k=v;k=v"). Keys are
// matched without regard to case; a value may be quoted with " or '.
QString connectionStringValue(const QString &connectionString, const QString &key);

// "Provider=SQLite;Data Source=<file>" opens SQLite (WAL, busy time-out).
// "Provider=SQLOLEDB..." becomes an ODBC string for `odbcDriver` (FreeTDS by
// default) that the driver manager and FreeTDS both read as built, every
// value whole, so no value can add a key; the server's port is 1433 unless
// "Data Source=host,port" names another. It is handed to QODBC in two parts
// (databaseName, userName), so that QODBC never takes it for a file DSN's
// name (checked against Qt 6.4.2). Not valid, with the setting named in
// `error`, when a value cannot be carried as written: a login, password,
// server or database name longer than MaxLoginFieldLength, another value
// longer than MaxOdbcValueLength, one holding "}" and either ";" or a
// leading "{", a driver's name beyond printable ASCII, or both the driver's
// and the server's names holding ".dsn". The setting is named as
// Database::setConnectionSettingNames says.
ConnectionTarget translateConnectionString(const QString &connectionString,
                                           const QString &odbcDriver = QStringLiteral("FreeTDS"));

// Rows copied out of a query, so the connection can close at once.
struct RowSnapshot {
    QStringList fields;        // the query's field names
    QVector<QStringList> rows; // each value as Database::text reads it
};

struct KeptStatement; // one statement a connection keeps prepared

// A statement from Database::prepareCached, used like a QSqlQuery through
// "->". It is lent to this object alone: when the object ends, the statement
// goes back to its connection reset (its rows let go), or is prepared afresh
// next time when its last use failed. A default one holds no statement until
// one is moved into it.
class CachedQuery
{
public:
    CachedQuery() = default;
    CachedQuery(CachedQuery &&other) noexcept = default;
    CachedQuery &operator=(CachedQuery &&other) noexcept;
    ~CachedQuery();
    CachedQuery(const CachedQuery &) = delete;
    CachedQuery &operator=(const CachedQuery &) = delete;

    QSqlQuery *operator->() const;

private:
    friend class Database;
    explicit CachedQuery(std::shared_ptr<KeptStatement> statement);
    void release();

    std::shared_ptr<KeptStatement> m_statement;
};

class Database
{
public:
    explicit Database(const QString &connectionString);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Takes an idle connection or opens one; false (with lastError) when
    // it cannot.
    bool open();
    bool isOpen() const;

    // A forward-only query on this connection, prepared with `sql`.
    QSqlQuery prepare(const QString &sql);
    // The statement for `sql` as this connection keeps it prepared, for work
    // that runs the same statements again and again: compiled at its first
    // use on the connection, then only given new values. A statement still
    // lent (its CachedQuery alive) is never lent twice: a second user of the
    // same text gets one of its own. SQLite only, and only SELECT, INSERT,
    // UPDATE and DELETE; anything else is prepared as by prepare().
    CachedQuery prepareCached(const QString &sql);
    // How many statements this connection keeps: at most MaxCachedStatements,
    // the least recently used going first; all go when the connection closes.
    int cachedStatements() const;
    static constexpr int MaxCachedStatements = 64;

    // Binds `values` by position and executes; false records lastError (the
    // prepare's own error when the statement never prepared).
    bool exec(QSqlQuery &query, const QVariantList &values = {});
    bool exec(CachedQuery &query, const QVariantList &values = {});
    // Prepares, binds and executes a statement that returns no rows; it and
    // scalar() run kept statements (prepareCached).
    bool exec(const QString &sql, const QVariantList &values = {}, int *rowsAffected = nullptr);
    // First column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString &sql, const QVariantList &values = {}, bool *ok = nullptr);

    bool transaction();
    bool commit();
    bool rollback();
    bool inTransaction() const { return m_inTransaction; }

    QSqlError lastError() const { return m_error; }
    QString errorText() const { return describe(m_error); }
    // The connection's name while this object holds one, else "".
    QString connectionName() const { return m_name; }
    QString driverName() const;

    // The ODBC driver SQL Server connections are opened through (FreeTDS
    // unless the installation names another).
    static void setOdbcDriver(const QString &driver);
    static QString odbcDriver();
    // How a refusal names each value of a SQL Server connection, by its ODBC
    // key (DRIVER, UID, PWD, SERVER, PORT, DATABASE): where the user writes
    // it. A key without a name is called "連線設定的 <key>".
    static void setConnectionSettingNames(const QHash<QString, QString> &names);
    // How long an SQLite connection waits for another program's lock.
    static void setBusyTimeout(int milliseconds);
    // How long opening a SQL Server connection may take before it fails. A
    // server that let it pass is not asked again for UnansweredHoldTimeOuts
    // times as long (a minute by default): every open of it in that time
    // fails at once with the same error.
    static constexpr int DefaultConnectTimeoutMs = 15000;
    static constexpr int UnansweredHoldTimeOuts = 4;
    static void setConnectTimeout(int milliseconds);

    // Closes this thread's idle connections: at the end of a program (done
    // by itself when the application object goes), or before a database file
    // is replaced. SQLite removes its write-ahead log with the last close.
    static void closeIdleConnections();
    // How many idle connections a thread keeps at most.
    static constexpr int MaxIdleConnections = 4;

    // The text shown to users for a database error. The errors this class
    // records for a failure of the database itself (a server that does not
    // answer, a file that is no database, a lock held too long) begin with
    // Chinese words for it, the driver's text after them.
    static QString describe(const QSqlError &error);
    // Unique or primary key violation on any engine the suite runs on.
    static bool isDuplicateKey(const QSqlError &error);
    // A column value as the programs read it: trimmed text, null as "".
    static QString text(const QVariant &value);
    // The rest of `query`'s rows, with its field names.
    static RowSnapshot snapshot(QSqlQuery &query);

private:
    void fail(const QSqlError &error);
    // `sql` as this SQLite connection keeps it prepared.
    CachedQuery keptStatement(const QString &sql);
    // A statement of its own, kept by nobody.
    static CachedQuery ownStatement(QSqlQuery query);

    QString m_connectionString;
    QString m_name;               // the connection held, "" before open
    QString m_poolKey;            // what an idle connection must match to be reused
    quint64 m_fileId[2] = {0, 0}; // SQLite: device and inode of the file opened
    QSqlError m_error;
    // Statements whose prepare failed, with that failure.
    QHash<const QSqlResult *, QSqlError> m_unprepared;
    bool m_inTransaction = false;
    bool m_failed = false;          // something failed on the connection: not reused
    bool m_keepsStatements = false; // the connection's engine may keep them
};
