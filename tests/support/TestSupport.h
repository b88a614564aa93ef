#pragma once
// Fixtures shared by the tests: the reset of the process-wide state, a fresh
// SQLite database built from database/schema.sql (optionally with the demo
// company), SQL script loading and row reading.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>
#include <QVector>

class Database;
class QWidget;

// The one reset of the process-wide state, for every test's init(): the
// values of Globals.h as a fresh process holds them (resetProcessValues; the
// program folder a test case made stays), no grid hooked to the wheel,
// message boxes scripted with nothing queued and a question nobody answered
// failing the test, and the clock frozen at `now` (the system clock when
// `now` is invalid).
void resetProcessState(const QDateTime &now = QDateTime());

// The texts of the scripted message boxes shown so far, in order.
QStringList shownTexts();
// Whether every text box of `window` is locked.
bool allInputsLocked(const QWidget &window);

// Path of a file in the source tree.
QString sourcePath(const QString &relative);

// Runs the statements of an SQL script (";" ends a statement outside quotes
// and comments). False with `error` set on the first failure.
bool runSqlScript(Database &db, const QString &path, QString *error = nullptr);

// A program `name` in `folder` that writes the arguments it was started
// with, one a line, into "<name>.args" beside itself, and ends.
bool writeArgumentRecorder(const QString &folder, const QString &name);
// What such a program recorded; {"<nothing recorded>"} when it has not run.
QStringList recordedArguments(const QString &folder, const QString &name);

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
