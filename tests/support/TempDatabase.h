#pragma once
// A fresh SQLite database built from database/schema.sql (optionally with
// the demo company), SQL script loading and row reading. Needs no widgets,
// so the tests of the layers without them use it too.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>
#include <QVector>

class Database;

// Path of a file in the source tree.
QString sourcePath(const QString &relative);

// Runs the statements of an SQL script (";" ends a statement outside quotes
// and comments). False with `error` set on the first failure.
bool runSqlScript(Database &db, const QString &path, QString *error = nullptr);

// All rows of a select on the database `connectionString` names, each column
// as trimmed text (null as ""); none, with `error` set, when it fails.
QVector<QStringList> readRows(const QString &connectionString, const QString &sql, const QVariantList &values,
                              QString *error);

class TempDatabase
{
public:
    explicit TempDatabase(bool withDemo = false);
    bool isValid() const { return m_valid; }
    QString error() const { return m_error; }
    QString folder() const { return m_dir.path(); }
    QString file() const;
    QString connectionString() const;

    bool exec(const QString &sql, const QVariantList &values = {});
    // All rows of a select, each column as trimmed text (null as "").
    QVector<QStringList> rows(const QString &sql, const QVariantList &values = {});
    QString value(const QString &sql, const QVariantList &values = {});
    int count(const QString &table);

private:
    QTemporaryDir m_dir;
    bool m_valid = false;
    QString m_error;
};
