/*
 * Builds a SQLite database in a temporary folder by running the schema script, and on request the
 * demo script, through the Database class. A script is read whole, cut into statements and run
 * inside one transaction. The query helpers open a Database of their own on the same connection
 * string; count() goes through value(), value() through rows(), and rows() through readRows(). A
 * failure leaves its text in m_error, which a later success does not clear.
 */
#include "TempDatabase.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>

#include "Database.h"
#include "TextFile.h"

QString sourcePath(const QString &relative)
{
    return QStringLiteral(SUITE_SOURCE_DIR) + QLatin1Char('/') + relative;
}

namespace {
// Reads the script once, character by character, as line comment, block comment, quoted text or
// plain code. Comments are dropped and quoted text is kept, so "INSERT INTO t VALUES('a;b'); --
// x;" gives one statement, without its closing semicolon.
QStringList splitStatements(const QString &script)
{
    QStringList statements;
    QString current;
    // Null outside quotes, otherwise the character that closes the quoted text, so a double quote
    // inside single quotes is ordinary text.
    QChar quote;
    bool lineComment = false;
    bool blockComment = false;
    for (int i = 0; i < script.size(); ++i) {
        const QChar c = script.at(i);
        const QChar next = i + 1 < script.size() ? script.at(i + 1) : QChar();
        if (lineComment) {
            if (c == QLatin1Char('\n'))
                lineComment = false;
            continue;
        }
        if (blockComment) {
            if (c == QLatin1Char('*') && next == QLatin1Char('/')) {
                blockComment = false;
                ++i;
            }
            continue;
        }
        // A doubled quote needs no case of its own: in 'it''s' the second quote closes the text
        // and the third opens it again, and the characters are kept either way.
        if (!quote.isNull()) {
            current += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            lineComment = true;
            continue;
        }
        if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            blockComment = true;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            current += c;
            continue;
        }
        if (c == QLatin1Char(';')) {
            // Triggers hold inner statements; keep them whole until END;
            const QString upper = current.trimmed().toUpper();
            if (upper.startsWith(QLatin1String("CREATE TRIGGER")) && !upper.endsWith(QLatin1String("END"))) {
                current += c;
                continue;
            }
            if (!current.trimmed().isEmpty())
                statements << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    // The last statement may lack its semicolon.
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}
} // namespace

bool runSqlScript(Database &db, const QString &path, QString *error)
{
    QString script;
    if (!TextFile::read(path, &script)) {
        if (error)
            *error = QStringLiteral("cannot read ") + path;
        return false;
    }
    if (!db.open()) {
        if (error)
            *error = db.errorText();
        return false;
    }
    db.transaction();
    // The first failing statement rolls back those before it; the error quotes at most 300
    // characters of it.
    for (const QString &statement : splitStatements(script)) {
        QSqlQuery query = db.prepare(statement);
        if (!db.exec(query)) {
            if (error)
                *error = db.errorText() + QStringLiteral("\n in: ") + statement.left(300);
            db.rollback();
            return false;
        }
    }
    return db.commit();
}

TempDatabase::TempDatabase(bool withDemo)
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    // The installation makes the file; an empty file is an empty database.
    QFile(file()).open(QIODevice::WriteOnly);
    Database db(connectionString());
    // The && runs the demo script only after the schema has succeeded, and a failure of either
    // leaves the object invalid.
    m_valid = runSqlScript(db, sourcePath(QStringLiteral("database/schema.sql")), &m_error)
              && (!withDemo || runSqlScript(db, sourcePath(QStringLiteral("database/demo.sql")), &m_error));
}

QString TempDatabase::file() const
{
    return m_dir.filePath(QStringLiteral("Feldrin.db"));
}

QString TempDatabase::connectionString() const
{
    return QStringLiteral("Provider=SQLite;Data Source=") + file();
}

bool TempDatabase::exec(const QString &sql, const QVariantList &values)
{
    Database db(connectionString());
    if (!db.exec(sql, values)) {
        m_error = db.errorText();
        return false;
    }
    return true;
}

// `error` must point to a string, since it is written without a null check. An empty result can
// mean no rows or a failure; the error text tells them apart.
QVector<QStringList> readRows(const QString &connectionString, const QString &sql, const QVariantList &values,
                              QString *error)
{
    QVector<QStringList> result;
    Database db(connectionString);
    if (!db.open()) {
        *error = db.errorText();
        return result;
    }
    QSqlQuery query = db.prepare(sql);
    if (!db.exec(query, values)) {
        *error = db.errorText();
        return result;
    }
    while (query.next()) {
        QStringList row;
        for (int c = 0; c < query.record().count(); ++c)
            row << Database::text(query.value(c));
        result.append(row);
    }
    return result;
}

QVector<QStringList> TempDatabase::rows(const QString &sql, const QVariantList &values)
{
    return readRows(connectionString(), sql, values, &m_error);
}

// An empty string can mean no row, a null column or a failed select.
QString TempDatabase::value(const QString &sql, const QVariantList &values)
{
    const auto all = rows(sql, values);
    return all.isEmpty() || all.first().isEmpty() ? QString() : all.first().first();
}

// The table name is put into the text because SQL cannot bind identifiers. A failed select gives
// an empty value and so counts as 0.
int TempDatabase::count(const QString &table)
{
    return value(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)).toInt();
}
