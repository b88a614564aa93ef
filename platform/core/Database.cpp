#include "Database.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlRecord>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include <sys/stat.h>

#include "SystemText.h"

namespace {
QAtomicInteger<quint64> g_counter;
QString g_odbcDriver = QStringLiteral("FreeTDS");
int g_busyTimeoutMs = 10000;
int g_connectTimeoutMs = Database::DefaultConnectTimeoutMs;
QHash<QString, QString> g_settingNames;
int g_settingNamesVersion = 0;

// Splits "k=v;k=v" honouring values quoted with " or ' (a doubled quote is a quote).
QList<QPair<QString, QString>> parsePairs(const QString &text)
{
    QList<QPair<QString, QString>> pairs;
    int i = 0;
    const int n = text.size();
    while (i < n) {
        const int eq = text.indexOf(QLatin1Char('='), i);
        if (eq < 0)
            break;
        const QString key = text.mid(i, eq - i).trimmed();
        int j = eq + 1;
        QString value;
        while (j < n && text.at(j) == QLatin1Char(' '))
            ++j;
        if (j < n && (text.at(j) == QLatin1Char('"') || text.at(j) == QLatin1Char('\''))) {
            const QChar quote = text.at(j++);
            while (j < n) {
                if (text.at(j) == quote) {
                    if (j + 1 < n && text.at(j + 1) == quote) {
                        value += quote;
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                value += text.at(j++);
            }
            const int semi = text.indexOf(QLatin1Char(';'), j);
            i = semi < 0 ? n : semi + 1;
        } else {
            const int semi = text.indexOf(QLatin1Char(';'), eq + 1);
            value = text.mid(eq + 1, (semi < 0 ? n : semi) - eq - 1);
            i = semi < 0 ? n : semi + 1;
        }
        if (!key.isEmpty())
            pairs.append({key, value});
    }
    return pairs;
}
} // namespace

QString connectionStringValue(const QString &connectionString, const QString &key)
{
    for (const auto &pair : parsePairs(connectionString))
        if (pair.first.compare(key, Qt::CaseInsensitive) == 0)
            return pair.second;
    return QString();
}

namespace {
// One pair of the ODBC string as both of its readers take it, or "" when no
// form carries the value (tried with FreeTDS 1.3.17 under unixODBC 2.3.11).
// FreeTDS ends a value in braces at the first "}" followed by ";" and keeps
// "}}" as two; the driver manager, which finds the driver in the string,
// ends one at the first lone "}". So only a value without "}" goes in
// braces. One with "}" goes bare, which both read whole up to the next ";",
// blanks included, unless it begins with "{" (FreeTDS then reads it as
// braced).
QString odbcPair(const char *key, const QString &value)
{
    const QString head = QLatin1String(key) + QLatin1Char('=');
    if (!value.contains(QLatin1Char('}')))
        return head + QLatin1Char('{') + value + QLatin1Char('}');
    if (value.contains(QLatin1Char(';')) || value.startsWith(QLatin1Char('{')))
        return QString();
    return head + value;
}

// The setting a value comes from, as the user writes it.
QString settingName(const char *key)
{
    const QString odbcKey = QLatin1String(key);
    return g_settingNames.value(odbcKey, QStringLiteral("連線設定的 ") + odbcKey);
}

// The longest value of `key` the driver passes on whole.
int maxLength(const char *key)
{
    for (const char *field : {"UID", "PWD", "SERVER", "DATABASE"})
        if (qstrcmp(key, field) == 0)
            return MaxLoginFieldLength;
    return MaxOdbcValueLength;
}

// Why a value is not handed to the driver, or "". Never the value itself:
// it may be the password.
QString refusal(const char *key, const QString &value)
{
    // The login record cuts its fields short without a word, and the
    // driver manager aborts the program on some overlong values.
    if (value.size() > maxLength(key))
        return QStringLiteral("%1 過長 (最多 %2 字)").arg(settingName(key)).arg(maxLength(key));
    if (odbcPair(key, value).isEmpty())
        return QStringLiteral("%1 含「}」又含「;」或以「{」開頭，ODBC 驅動程式無法照原樣讀取").arg(settingName(key));
    // The driver manager narrows the driver's name to one byte a character.
    const auto beyondAscii = [](QChar c) { return c.unicode() < 0x20 || c.unicode() > 0x7e; };
    if (qstrcmp(key, "DRIVER") == 0 && std::any_of(value.begin(), value.end(), beyondAscii))
        return QStringLiteral("%1 只能用可列印的 ASCII 字元").arg(settingName(key));
    return QString();
}

// QODBC (checked against Qt 6.4.2) reads a database name with ".dsn" in it
// (any letter case, as Qt folds it) as a file DSN's name, and the driver
// manager then finds no such file; the user name it appends after ";UID="
// as it is. So the database name is one pair, without ".dsn", that names
// the driver or the server (QODBC wants one of them there), and the user
// name is the rest: the driver receives the string as built.
bool handOverToQodbc(QStringList pairs, qsizetype login, qsizetype server, ConnectionTarget &target)
{
    const auto fileDsnLike = [](const QString &pair) {
        return pair.contains(QLatin1String(".dsn"), Qt::CaseInsensitive);
    };
    qsizetype lead = 0;
    if (fileDsnLike(pairs.at(lead)))
        lead = server;
    if (fileDsnLike(pairs.at(lead))) {
        target.error =
            QStringLiteral("%1 與 %2 都含「.dsn」，無法交給 ODBC").arg(settingName("DRIVER"), settingName("SERVER"));
        return false;
    }
    target.databaseName = pairs.takeAt(lead);
    pairs.move(lead < login ? login - 1 : login, 0);
    target.userName = pairs.join(QLatin1Char(';')).mid(int(qstrlen("UID="))) + QLatin1Char(';');
    return true;
}
} // namespace

ConnectionTarget translateConnectionString(const QString &connectionString, const QString &odbcDriver)
{
    ConnectionTarget target;
    const QString provider = connectionStringValue(connectionString, QStringLiteral("Provider"));
    if (provider.compare(QStringLiteral("SQLite"), Qt::CaseInsensitive) == 0) {
        target.driver = QStringLiteral("QSQLITE");
        target.databaseName = connectionStringValue(connectionString, QStringLiteral("Data Source"));
        target.connectOptions = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(g_busyTimeoutMs);
        target.valid = !target.databaseName.isEmpty();
        return target;
    }
    if (!provider.startsWith(QStringLiteral("SQLOLEDB"), Qt::CaseInsensitive))
        return target;

    QStringList pairs;
    QString refused;
    const auto add = [&](const char *key, const QString &value) {
        if (refused.isEmpty())
            refused = refusal(key, value);
        pairs << odbcPair(key, value);
    };
    add("DRIVER", odbcDriver.isEmpty() ? QStringLiteral("FreeTDS") : odbcDriver);
    const qsizetype login = pairs.size();
    const QString integrated = connectionStringValue(connectionString, QStringLiteral("Integrated Security"));
    if (!integrated.isEmpty()) {
        // No login: an empty one, which Trusted_Connection overrides, still
        // leads the pairs handed over as the user name.
        add("UID", QString());
        add("Trusted_Connection", QStringLiteral("Yes"));
    } else {
        add("UID", connectionStringValue(connectionString, QStringLiteral("User ID")));
        QString password = connectionStringValue(connectionString, QStringLiteral("pwd"));
        if (password.isEmpty())
            password = connectionStringValue(connectionString, QStringLiteral("Password"));
        add("PWD", password);
    }
    // FreeTDS needs the port: SQL Server's own unless "host,port" names
    // another; a named instance ("host\name") is looked up by FreeTDS.
    const QString source = connectionStringValue(connectionString, QStringLiteral("Data Source"));
    const int comma = int(source.indexOf(QLatin1Char(',')));
    const qsizetype server = pairs.size();
    if (source.contains(QLatin1Char('\\'))) {
        add("SERVER", source);
    } else if (comma >= 0) {
        add("SERVER", source.left(comma).trimmed());
        add("PORT", source.mid(comma + 1).trimmed());
    } else {
        add("SERVER", source);
        add("PORT", QStringLiteral("1433"));
    }
    const QString catalog = connectionStringValue(connectionString, QStringLiteral("Initial Catalog"));
    if (!catalog.isEmpty())
        add("DATABASE", catalog);
    add("ClientCharset", QStringLiteral("UTF-8"));
    target.driver = QStringLiteral("QODBC");
    if (!refused.isEmpty()) {
        target.error = refused;
        return target;
    }
    if (!handOverToQodbc(pairs, login, server, target))
        return target;
    target.connectOptions = QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(qMax(1, g_connectTimeoutMs / 1000));
    target.valid = true;
    return target;
}

namespace {
// One connection attempt on a thread of its own, so that the caller can
// give up on a server that takes the connection and never answers. The
// connection is handed to the caller's thread once it is open; an attempt
// given up closes and removes its connection whenever it ends.
struct Attempt {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool abandoned = false;
    bool opened = false;
    QSqlError error;
};

QSqlError timeOutError()
{
    return QSqlError(QStringLiteral("無法連接資料庫"),
                     QStringLiteral("連接資料庫逾時 (%1 秒)").arg(g_connectTimeoutMs / 1000.0),
                     QSqlError::ConnectionError);
}

// Servers that took a connection and did not answer in time, each with the
// moment it may be asked again.
class UnansweredServers
{
public:
    bool held(const QString &server)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_until.find(server);
        if (it == m_until.end())
            return false;
        if (std::chrono::steady_clock::now() < it.value())
            return true;
        m_until.erase(it);
        return false;
    }
    void hold(const QString &server, std::chrono::milliseconds span)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_until.insert(server, std::chrono::steady_clock::now() + span);
    }

private:
    std::mutex m_mutex;
    QHash<QString, std::chrono::steady_clock::time_point> m_until;
};

UnansweredServers &unansweredServers()
{
    static UnansweredServers servers;
    return servers;
}

// False with `error` when the connection did not open; `timedOut` tells a
// server that never answered from a failure that came back.
bool openWithDeadline(const ConnectionTarget &target, const QString &name, QSqlError *error, bool *timedOut)
{
    *timedOut = false;
    auto attempt = std::make_shared<Attempt>();
    QThread *owner = QThread::currentThread();
    std::thread([attempt, target, name, owner] {
        bool kept = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(target.driver, name);
            db.setDatabaseName(target.databaseName);
            db.setUserName(target.userName);
            db.setConnectOptions(target.connectOptions);
            const bool opened = db.open();
            std::lock_guard<std::mutex> lock(attempt->mutex);
            if (!attempt->abandoned && opened) {
                db.driver()->moveToThread(owner);
                kept = true;
            }
            if (!kept)
                db.close();
            attempt->opened = opened;
            attempt->error = db.lastError();
        }
        if (!kept)
            QSqlDatabase::removeDatabase(name);
        std::lock_guard<std::mutex> lock(attempt->mutex);
        attempt->done = true;
        attempt->finished.notify_all();
    }).detach();

    std::unique_lock<std::mutex> lock(attempt->mutex);
    const auto deadline = std::chrono::milliseconds(g_connectTimeoutMs);
    if (!attempt->finished.wait_for(lock, deadline, [&] { return attempt->done || attempt->opened; })) {
        attempt->abandoned = true;
        *error = timeOutError();
        *timedOut = true;
        return false;
    }
    if (!attempt->opened) {
        // Failed: the thread removes the connection before it reports done.
        attempt->finished.wait(lock, [&] { return attempt->done; });
        *error = attempt->error;
        return false;
    }
    return true;
}
} // namespace

namespace {
// The words users read first for a failure of the database file itself; the
// driver's own text follows them. The schema's refusals (a trigger, a key)
// and statement errors say it in their own words and stay as they are.
QString sqliteWords(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    if (!ok)
        return QString();
    switch (code & 0xff) { // the primary result code of an extended one
    case 3:                // SQLITE_PERM
    case 23:               // SQLITE_AUTH
        return QStringLiteral("權限不足");
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        return QStringLiteral("資料庫忙碌中，請稍後再試");
    case 8: // SQLITE_READONLY
        return QStringLiteral("資料庫只能讀取，不能寫入");
    case 10: // SQLITE_IOERR
        return QStringLiteral("資料庫檔案讀寫錯誤");
    case 11: // SQLITE_CORRUPT
        return QStringLiteral("資料庫檔案已損壞");
    case 13: // SQLITE_FULL
        return QStringLiteral("磁碟空間不足");
    case 14: // SQLITE_CANTOPEN
        return QStringLiteral("無法開啟資料庫檔案");
    case 26: // SQLITE_NOTADB
        return QStringLiteral("這個檔案不是資料庫");
    default:
        return QString();
    }
}

// SQL Server's 18456: the server answered and refused the login.
QString serverConnectionWords(const QSqlError &error)
{
    return error.nativeErrorCode().split(QLatin1Char(';')).contains(QStringLiteral("18456"))
               ? QStringLiteral("無法登入資料庫伺服器")
               : QStringLiteral("無法連線到資料庫伺服器");
}

QSqlError withWords(const QSqlError &error, const QString &words)
{
    if (words.isEmpty())
        return error;
    return QSqlError(error.driverText(), withSystemText(words, Database::describe(error)), error.type(),
                     error.nativeErrorCode());
}

constexpr qint64 IdleLimitMs = 60000;

struct IdleConnection {
    QString name;
    QString key;
    quint64 fileId[2];
    QElapsedTimer idleSince;
};

// Device and inode of an SQLite file: a file replaced under the same name
// (a restored copy) must not be served by a connection to the old one. False
// when `path` is no regular file (after links).
bool regularFileIdentity(const QString &path, quint64 *id)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    id[0] = quint64(info.st_dev);
    id[1] = quint64(info.st_ino);
    return true;
}

bool isKeepable(const QString &sql)
{
    // Plain statements only: SQLite may run a PRAGMA while preparing it, and
    // transaction and schema statements gain nothing from being kept.
    const QStringView text = QStringView(sql).trimmed();
    for (const QLatin1String word :
         {QLatin1String("SELECT"), QLatin1String("INSERT"), QLatin1String("UPDATE"), QLatin1String("DELETE")}) {
        if (text.size() > word.size() && text.startsWith(word, Qt::CaseInsensitive)
            && !text.at(word.size()).isLetterOrNumber() && text.at(word.size()) != QLatin1Char('_'))
            return true;
    }
    return false;
}
} // namespace

struct KeptStatement {
    std::optional<QSqlQuery> query; // none after a failed use, until prepared again
    bool kept = false;              // held by its connection's cache
    bool lent = false;              // a CachedQuery uses it
    int values = -1;                // how many its last good run bound
    quint64 lastUse = 0;
};

namespace {
// The statements one connection keeps, by their SQL text.
class StatementCache
{
public:
    StatementCache() = default;
    StatementCache(const StatementCache &) = delete;
    StatementCache &operator=(const StatementCache &) = delete;
    ~StatementCache()
    {
        // A statement still lent outlives the cache, and is then dropped.
        for (const std::shared_ptr<KeptStatement> &statement : std::as_const(m_bySql))
            statement->kept = false;
    }

    int size() const { return int(m_bySql.size()); }

    // The idle statement for `sql`, marked lent; null when there is none.
    std::shared_ptr<KeptStatement> lend(const QString &sql)
    {
        const auto found = m_bySql.find(sql);
        if (found == m_bySql.end() || found.value()->lent)
            return nullptr;
        if (!found.value()->query) { // its last use failed
            m_bySql.erase(found);
            return nullptr;
        }
        found.value()->lent = true;
        found.value()->lastUse = ++m_clock;
        return found.value();
    }

    // Keeps `query`, lent, making room by dropping the least recently used
    // idle statement. Null (and `query` left alone) while the statement kept
    // for `sql` is lent, or when every kept statement is.
    std::shared_ptr<KeptStatement> keep(const QString &sql, QSqlQuery &query)
    {
        if (m_bySql.contains(sql))
            return nullptr;
        if (m_bySql.size() >= Database::MaxCachedStatements) {
            auto oldest = m_bySql.end();
            for (auto it = m_bySql.begin(); it != m_bySql.end(); ++it)
                if (!it.value()->lent && (oldest == m_bySql.end() || it.value()->lastUse < oldest.value()->lastUse))
                    oldest = it;
            if (oldest == m_bySql.end())
                return nullptr;
            m_bySql.erase(oldest);
        }
        auto statement = std::make_shared<KeptStatement>();
        statement->query.emplace(std::move(query));
        statement->kept = true;
        statement->lent = true;
        statement->lastUse = ++m_clock;
        m_bySql.insert(sql, statement);
        return statement;
    }

private:
    QHash<QString, std::shared_ptr<KeptStatement>> m_bySql;
    quint64 m_clock = 0;
};

// This thread's connections: the idle ones, and every one's kept statements.
class Connections
{
public:
    ~Connections() { clear(); }

    // Removing the last handle deletes the driver, which closes the
    // connection; its statements are finalized first.
    void close(const QString &name)
    {
        m_statements.erase(name);
        QSqlDatabase::removeDatabase(name);
    }

    StatementCache &statements(const QString &name) { return m_statements[name]; }

    int statementCount(const QString &name) const
    {
        const auto found = m_statements.find(name);
        return found == m_statements.end() ? 0 : found->second.size();
    }

    // The most recently used idle connection for `key` on the file `fileId`.
    std::optional<QString> take(const QString &key, const quint64 *fileId)
    {
        expire();
        for (auto it = m_idle.end(); it != m_idle.begin();) {
            --it;
            if (it->key != key)
                continue;
            const IdleConnection idle = *it;
            m_idle.erase(it);
            if (idle.fileId[0] != fileId[0] || idle.fileId[1] != fileId[1]
                || !QSqlDatabase::database(idle.name, false).isOpen()) {
                close(idle.name);
                continue;
            }
            return idle.name;
        }
        return std::nullopt;
    }

    void put(const QString &name, const QString &key, const quint64 *fileId)
    {
        registerCleanup();
        expire();
        IdleConnection idle{name, key, {fileId[0], fileId[1]}, {}};
        idle.idleSince.start();
        m_idle.push_back(idle);
        while (int(m_idle.size()) > Database::MaxIdleConnections) {
            close(m_idle.front().name);
            m_idle.erase(m_idle.begin());
        }
    }

    void clear()
    {
        while (!m_idle.empty()) {
            close(m_idle.back().name);
            m_idle.pop_back();
        }
    }

private:
    void expire()
    {
        for (auto it = m_idle.begin(); it != m_idle.end();) {
            if (it->idleSince.elapsed() < IdleLimitMs) {
                ++it;
                continue;
            }
            close(it->name);
            it = m_idle.erase(it);
        }
    }

    // The main thread's connections are closed when the application object
    // goes (so SQLite checkpoints and removes its log on a clean exit); other
    // threads' when the thread ends.
    static void registerCleanup()
    {
        static QCoreApplication *registered = nullptr;
        QCoreApplication *app = QCoreApplication::instance();
        if (!app || app == registered || app->thread() != QThread::currentThread())
            return;
        registered = app;
        qAddPostRoutine(&Database::closeIdleConnections);
    }

    std::unordered_map<QString, StatementCache> m_statements;
    std::vector<IdleConnection> m_idle; // oldest first
};

Connections &threadConnections()
{
    thread_local Connections connections;
    return connections;
}

// What a connection was opened with: an idle one serves only the same.
QString poolKey(const ConnectionTarget &target)
{
    return target.driver + QLatin1Char('\n') + target.databaseName + QLatin1Char('\n') + target.userName
           + QLatin1Char('\n') + target.connectOptions;
}

// The translation of a connection string and its pool key. A program opens
// the one connection string of its session again and again: the last one
// translated on the thread is kept until it or a setting it depends on changes.
struct Translation {
    ConnectionTarget target;
    QString poolKey;
};

const Translation &translated(const QString &connectionString)
{
    thread_local struct {
        QString connectionString;
        QString odbcDriver;
        int busyTimeoutMs = -1;
        int connectTimeoutMs = -1;
        int settingNamesVersion = -1;
        Translation translation;
    } last;
    if (last.busyTimeoutMs != g_busyTimeoutMs || last.connectTimeoutMs != g_connectTimeoutMs
        || last.settingNamesVersion != g_settingNamesVersion || last.odbcDriver != g_odbcDriver
        || last.connectionString != connectionString) {
        last.translation.target = translateConnectionString(connectionString, g_odbcDriver);
        last.translation.poolKey = poolKey(last.translation.target);
        last.connectionString = connectionString;
        last.odbcDriver = g_odbcDriver;
        last.busyTimeoutMs = g_busyTimeoutMs;
        last.connectTimeoutMs = g_connectTimeoutMs;
        last.settingNamesVersion = g_settingNamesVersion;
    }
    return last.translation;
}
} // namespace

Database::Database(const QString &connectionString) : m_connectionString(connectionString) { }

Database::~Database()
{
    if (m_name.isEmpty())
        return;
    bool reusable = !m_failed;
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (!db.isOpen())
            reusable = false;
        else if (m_inTransaction && !db.rollback())
            reusable = false;
    }
    if (reusable)
        threadConnections().put(m_name, m_poolKey, m_fileId);
    else
        threadConnections().close(m_name);
}

void Database::closeIdleConnections()
{
    threadConnections().clear();
}

void Database::fail(const QSqlError &error)
{
    m_error = driverName() == QLatin1String("QSQLITE") ? withWords(error, sqliteWords(error)) : error;
    m_failed = true;
}

bool Database::open()
{
    if (isOpen())
        return true;
    if (!m_name.isEmpty()) {
        // Held but closed under us: never handed on.
        threadConnections().close(m_name);
        m_name.clear();
        m_inTransaction = false;
    }
    m_failed = false;
    const Translation translation = translated(m_connectionString);
    const ConnectionTarget &target = translation.target;
    if (!target.valid) {
        m_error = QSqlError(QStringLiteral("無法連接資料庫"),
                            target.error.isEmpty() ? QStringLiteral("無法辨識的連線字串") : target.error,
                            QSqlError::ConnectionError);
        return false;
    }
    const bool sqlite = target.driver == QLatin1String("QSQLITE");
    // SQLite would make an empty database of a missing file, and every
    // program would then fail on missing tables; the file is made by the
    // installation, never by a program.
    m_fileId[0] = m_fileId[1] = 0;
    if (sqlite && !regularFileIdentity(target.databaseName, m_fileId)) {
        m_error = QSqlError(QStringLiteral("找不到資料庫檔案 %1").arg(target.databaseName),
                            QStringLiteral("找不到資料庫檔案 %1").arg(target.databaseName), QSqlError::ConnectionError);
        return false;
    }
    m_poolKey = translation.poolKey;
    m_keepsStatements = sqlite;
    if (const std::optional<QString> idle = threadConnections().take(m_poolKey, m_fileId)) {
        m_name = *idle;
        m_error = QSqlError();
        return true;
    }

    const QString name = QStringLiteral("db%1").arg(++g_counter);
    if (!sqlite) {
        // A server that let the time-out pass is not asked again until its
        // hold ends, so the steps of a start and their retries do not each
        // wait it out again; a failure that came back at once holds nothing.
        const QString server =
            g_odbcDriver + QLatin1Char('\n') + connectionStringValue(m_connectionString, QStringLiteral("Data Source"));
        QSqlError error;
        if (unansweredServers().held(server)) {
            error = timeOutError();
        } else {
            bool timedOut = false;
            if (openWithDeadline(target, name, &error, &timedOut)) {
                m_name = name;
                m_error = QSqlError();
                return true;
            }
            if (timedOut)
                unansweredServers().hold(server,
                                         UnansweredHoldTimeOuts * std::chrono::milliseconds(g_connectTimeoutMs));
        }
        m_error = withWords(error, serverConnectionWords(error));
        return false;
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(target.driver, name);
        db.setDatabaseName(target.databaseName);
        db.setConnectOptions(target.connectOptions);
        m_name = name;
        if (!db.open()) {
            fail(db.lastError());
            return false;
        }
        QSqlQuery pragma(db);
        // WAL lets several programs on one machine write at once. A file
        // that refuses it (not a database, read-only) says why at the
        // first statement; its connection is not kept.
        if (!pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL")))
            m_failed = true;
    }
    m_error = QSqlError();
    return true;
}

bool Database::isOpen() const
{
    return !m_name.isEmpty() && QSqlDatabase::database(m_name, false).isOpen();
}

QString Database::driverName() const
{
    return m_name.isEmpty() ? QString() : QSqlDatabase::database(m_name, false).driverName();
}

QSqlQuery Database::prepare(const QString &sql)
{
    QSqlQuery query(QSqlDatabase::database(m_name, false));
    query.setForwardOnly(true);
    if (query.prepare(sql)) {
        m_unprepared.remove(query.result());
    } else {
        fail(query.lastError());
        m_unprepared.insert(query.result(), m_error);
    }
    return query;
}

bool Database::exec(QSqlQuery &query, const QVariantList &values)
{
    // Running a statement that never prepared only says "No query" or
    // "Parameter count mismatch"; the prepare's error is the one to show.
    if (const auto failed = m_unprepared.constFind(query.result()); failed != m_unprepared.constEnd()) {
        m_error = failed.value();
        return false;
    }
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    if (!query.exec()) {
        fail(query.lastError());
        return false;
    }
    return true;
}

CachedQuery Database::ownStatement(QSqlQuery query)
{
    auto statement = std::make_shared<KeptStatement>();
    statement->query.emplace(std::move(query));
    return CachedQuery(std::move(statement));
}

CachedQuery Database::prepareCached(const QString &sql)
{
    if (!m_keepsStatements || m_name.isEmpty() || !isKeepable(sql))
        return ownStatement(prepare(sql));
    return keptStatement(sql);
}

CachedQuery Database::keptStatement(const QString &sql)
{
    StatementCache &cache = threadConnections().statements(m_name);
    if (std::shared_ptr<KeptStatement> kept = cache.lend(sql))
        return CachedQuery(std::move(kept));
    QSqlQuery query = prepare(sql);
    if (!m_unprepared.contains(query.result()))
        if (std::shared_ptr<KeptStatement> kept = cache.keep(sql, query))
            return CachedQuery(std::move(kept));
    return ownStatement(std::move(query));
}

int Database::cachedStatements() const
{
    return m_name.isEmpty() ? 0 : threadConnections().statementCount(m_name);
}

bool Database::exec(CachedQuery &query, const QVariantList &values)
{
    KeptStatement &statement = *query.m_statement;
    // A kept statement still holds its last run's values: run with fewer, it
    // would silently take the rest from there. A fresh one refuses.
    if (statement.values >= 0 && values.size() != statement.values) {
        fail(QSqlError(QStringLiteral("Parameter count mismatch"), QString(), QSqlError::StatementError));
        return false;
    }
    if (!exec(*statement.query, values))
        return false;
    if (statement.kept)
        statement.values = int(values.size());
    return true;
}

bool Database::exec(const QString &sql, const QVariantList &values, int *rowsAffected)
{
    if (!open())
        return false;
    CachedQuery query = prepareCached(sql);
    if (!exec(query, values))
        return false;
    if (rowsAffected)
        *rowsAffected = query->numRowsAffected();
    return true;
}

QVariant Database::scalar(const QString &sql, const QVariantList &values, bool *ok)
{
    if (ok)
        *ok = false;
    if (!open())
        return QVariant();
    CachedQuery query = prepareCached(sql);
    if (!exec(query, values))
        return QVariant();
    if (ok)
        *ok = true;
    return query->next() ? query->value(0) : QVariant();
}

CachedQuery::CachedQuery(std::shared_ptr<KeptStatement> statement) : m_statement(std::move(statement)) { }

CachedQuery &CachedQuery::operator=(CachedQuery &&other) noexcept
{
    if (this != &other) {
        release();
        m_statement = std::move(other.m_statement);
    }
    return *this;
}

CachedQuery::~CachedQuery()
{
    release();
}

QSqlQuery *CachedQuery::operator->() const
{
    return &*m_statement->query;
}

void CachedQuery::release()
{
    if (!m_statement)
        return;
    KeptStatement &statement = *m_statement;
    if (statement.kept) {
        if (statement.query->lastError().isValid()) {
            // Whatever state the failure left, the next use starts afresh.
            statement.query.reset();
            statement.values = -1;
        } else {
            // Reset now: a select left unfinished would hold its read (and
            // its view of the data) until its next run.
            statement.query->finish();
        }
        statement.lent = false;
    }
    m_statement.reset();
}

bool Database::transaction()
{
    if (!open())
        return false;
    if (m_keepsStatements) {
        // Take the write lock at once: a save reads the day's highest number
        // and then inserts, and a plain BEGIN would let another program's
        // commit in between turn the insert into "database is locked"
        // instead of waiting for it.
        // Kept like the statements the work repeats: every save, swipe and
        // batch of an import begins and ends so.
        CachedQuery begin = keptStatement(QStringLiteral("BEGIN IMMEDIATE"));
        if (!exec(begin))
            return false;
    } else {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (!db.transaction()) {
            fail(db.lastError());
            return false;
        }
    }
    m_inTransaction = true;
    return true;
}

bool Database::commit()
{
    if (m_keepsStatements && isOpen()) {
        CachedQuery commit = keptStatement(QStringLiteral("COMMIT"));
        if (!exec(commit))
            return false;
    } else {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (!db.commit()) {
            fail(db.lastError());
            return false;
        }
    }
    m_inTransaction = false;
    return true;
}

bool Database::rollback()
{
    if (!m_inTransaction)
        return true;
    m_inTransaction = false;
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    if (!db.rollback()) {
        fail(db.lastError());
        return false;
    }
    return true;
}

void Database::setOdbcDriver(const QString &driver)
{
    g_odbcDriver = driver.trimmed().isEmpty() ? QStringLiteral("FreeTDS") : driver.trimmed();
}

QString Database::odbcDriver()
{
    return g_odbcDriver;
}

void Database::setConnectionSettingNames(const QHash<QString, QString> &names)
{
    g_settingNames = names;
    ++g_settingNamesVersion;
}

void Database::setBusyTimeout(int milliseconds)
{
    g_busyTimeoutMs = milliseconds;
}

void Database::setConnectTimeout(int milliseconds)
{
    g_connectTimeoutMs = milliseconds;
}

QString Database::describe(const QSqlError &error)
{
    const QString database = error.databaseText().trimmed();
    const QString driver = error.driverText().trimmed();
    if (!database.isEmpty())
        return database;
    return driver;
}

bool Database::isDuplicateKey(const QSqlError &error)
{
    static const QStringList codes = {QStringLiteral("2627"), QStringLiteral("2601"), QStringLiteral("-105121349"),
                                      QStringLiteral("1555"), QStringLiteral("2067")};
    const QStringList native = error.nativeErrorCode().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &code : native)
        if (codes.contains(code.trimmed()))
            return true;
    return false;
}

QString Database::text(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return QString();
    return value.toString().trimmed();
}

RowSnapshot Database::snapshot(QSqlQuery &query)
{
    RowSnapshot snapshot;
    const QSqlRecord record = query.record();
    for (int c = 0; c < record.count(); ++c)
        snapshot.fields << record.fieldName(c);
    while (query.next()) {
        QStringList row;
        row.reserve(snapshot.fields.size());
        for (int c = 0; c < snapshot.fields.size(); ++c)
            row << text(query.value(c));
        snapshot.rows.append(row);
    }
    return snapshot;
}
