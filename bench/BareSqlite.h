#pragma once
// The bare side's statements on the SQLite C interface, for the benchmarks
// whose floor is that interface itself: a connection kept open in the
// journal mode the project's connections use, each statement prepared the
// first time it is run and then only reset and given new values. Used as
// BareStatements is: the statement last run is read through next() and
// value() until the next run.
#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <sqlite3.h>

// Binds a value of Qt as SQLite keeps it: NULL, an integer, or UTF-8 text.
inline void bindQtValue(sqlite3_stmt *statement, int at, const QVariant &value)
{
    if (value.isNull()) {
        sqlite3_bind_null(statement, at);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        sqlite3_bind_int64(statement, at, value.toLongLong());
        return;
    default: {
        const QByteArray utf8 = value.toString().toUtf8();
        sqlite3_bind_text(statement, at, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    }
}

class CStatements
{
public:
    explicit CStatements(const QString &file)
    {
        if (sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
            || sqlite3_exec(m_db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK)
            m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
        else
            m_open = true;
    }
    ~CStatements()
    {
        for (sqlite3_stmt *statement : std::as_const(m_kept))
            sqlite3_finalize(statement);
        sqlite3_close(m_db);
    }
    CStatements(const CStatements &) = delete;
    CStatements &operator=(const CStatements &) = delete;

    bool isOpen() const { return m_open; }

    // Binds `values` and runs the statement to its first row, or to its end.
    bool run(const QString &sql, const QVariantList &values)
    {
        if (m_current)
            sqlite3_reset(m_current);
        auto found = m_kept.find(sql);
        if (found == m_kept.end()) {
            const QByteArray text = sql.toUtf8();
            sqlite3_stmt *statement = nullptr;
            if (sqlite3_prepare_v3(m_db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &statement,
                                   nullptr)
                != SQLITE_OK) {
                m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
                m_current = nullptr;
                return false;
            }
            found = m_kept.insert(sql, statement);
        }
        m_current = found.value();
        for (int i = 0; i < values.size(); ++i)
            bindQtValue(m_current, i + 1, values.at(i));
        const int rc = sqlite3_step(m_current);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
            return false;
        }
        m_rowWaiting = rc == SQLITE_ROW;
        return true;
    }
    bool next()
    {
        if (!m_current)
            return false;
        if (m_rowWaiting) {
            m_rowWaiting = false;
            return true;
        }
        return sqlite3_step(m_current) == SQLITE_ROW;
    }
    QVariant value(int i) const
    {
        if (!m_current)
            return QVariant();
        switch (sqlite3_column_type(m_current, i)) {
        case SQLITE_NULL:
            return QVariant();
        case SQLITE_INTEGER:
            return QVariant(qlonglong(sqlite3_column_int64(m_current, i)));
        default:
            return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_current, i)),
                                     sqlite3_column_bytes(m_current, i));
        }
    }
    // The rows of the statement last run are read.
    void finish()
    {
        if (m_current)
            sqlite3_reset(m_current);
        m_rowWaiting = false;
    }
    QString error() const { return m_error; }

private:
    sqlite3 *m_db = nullptr;
    bool m_open = false;
    QHash<QString, sqlite3_stmt *> m_kept;
    sqlite3_stmt *m_current = nullptr;
    bool m_rowWaiting = false;
    QString m_error;
};
