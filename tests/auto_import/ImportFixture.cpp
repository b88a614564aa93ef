/*
 * Seeds a database, lays out an import folder and runs the import over them, then reads back rows,
 * listed entries and daily logs for tests to compare. Runs in the test process, in a child and for
 * reference rows get their context from contextFor, so they share identity and fixed settings.
 * setUp comes before the fixture's other methods, since it creates the database and folder they
 * use. rowsOfOneImport touches none of that state, so its rows can serve as the expected value for
 * allRows on the fixture's database.
 */
#include "ImportFixture.h"

#include <QDateTime>
#include <QDir>
#include <QTextStream>
#include <QThread>
#include <QtTest>

#include <filesystem>

#include "Clock.h"
#include "ImportSchedule.h"
#include "ImportFolderClaim.h"
#include "TextFile.h"

namespace {
const AuditIdentity kIdentity{QStringLiteral("IMPORT-PC\\clerk"), QStringLiteral("IMPORT-PC")};
} // namespace

int runImporterChild(const QString &connectionString, const QString &folder, qint64 startAt)
{
    // A start moment already past gives a negative difference; msleep takes an unsigned number, so
    // without the floor at 0 it would wait almost forever.
    QThread::msleep(qMax<qint64>(0, startAt - QDateTime::currentMSecsSinceEpoch()));
    ImportRun run(contextFor(connectionString, folder, QString(), QStringLiteral("1")));
    QTextStream out(stdout);
    run.onEntry = [&](ImportRun::EntryKind, const QString &text) { out << text << Qt::endl; };
    // Only Failed becomes exit code 1. A child that finds the folder busy still exits 0, and the
    // parent test tells it by the printed line.
    return run.run() == ImportRun::Result::Failed ? 1 : 0;
}

QStringList allRows(TempDatabase &db)
{
    QStringList result;
    const QStringList queries{"SELECT * FROM 上班資料 ORDER BY 流水單號", "SELECT * FROM 遲到資料 ORDER BY 遲到單號",
                              "SELECT * FROM 下班資料 ORDER BY 流水單號", "SELECT * FROM 加班資料 ORDER BY 加班單號",
                              "SELECT PO, ID, COMPUTER, \"USER\", KIND FROM SYSEDIT ORDER BY PO"};
    for (const QString &sql : queries)
        for (const QStringList &row : db.rows(sql))
            result << row.join(QLatin1Char('|'));
    return result;
}

QStringList rowsOfOneImport(const QStringList &lines)
{
    TempDatabase clean;
    // A step that fails returns its message as the only row, so the caller's comparison fails and
    // shows the reason.
    for (const char *sql : kSeed)
        if (!clean.exec(QString::fromUtf8(sql)))
            return {clean.error()};
    QTemporaryDir dir;
    if (!TextFile::writeLines(dir.filePath(QStringLiteral("a.txt")), lines))
        return {QStringLiteral("cannot write the file")};
    ImportRun(contextFor(clean.connectionString(), dir.path() + QLatin1Char('/'), QString(), QStringLiteral("1")))
        .run();
    return allRows(clean);
}

ImportContext contextFor(const QString &connectionString, const QString &folder, const QString &filter,
                         const QString &flex)
{
    ImportContext context;
    context.connectionString = connectionString;
    context.folder = folder;
    context.filter = recordKindFilterOf(filter);
    context.settings = AttendanceSettings::fromTexts(QStringLiteral("1"), QStringLiteral("05"), flex);
    context.identity = kIdentity;
    return context;
}

void ImportFixture::setUp()
{
    m_db = std::make_unique<TempDatabase>();
    QVERIFY2(m_db->isValid(), qPrintable(m_db->error()));
    for (const char *sql : kSeed)
        QVERIFY(m_db->exec(QString::fromUtf8(sql)));
    m_dir = std::make_unique<QTemporaryDir>();
    // The import folder is a subfolder, so a test can put things beside it, outside the import's
    // reach, that tearDown still removes.
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("clock")));
    m_entries.clear();
    m_batchLines = 0;
    Clock::setFixed(QDateTime(QDate(2024, 3, 16), QTime(2, 0, 1, 250)));
}

void ImportFixture::tearDown()
{
    Clock::reset();
    // This setting is static and outlives a test, so it is put back for the next one.
    ImportFolderClaim::judgeWithoutLocks(false);
    // Qt's own removal passes over the names that are not UTF-8.
    std::error_code ignored;
    std::filesystem::remove_all(QFile::encodeName(m_dir->path()).toStdString(), ignored);
}

void ImportFixture::writeFile(const QString &name, const QStringList &lines)
{
    QVERIFY(TextFile::writeLines(folder() + name, lines));
}

ImportRun::Result ImportFixture::run(const QString &filter, const QString &flex, std::function<bool()> betweenLines)
{
    ImportRun importRun(contextFor(m_db->connectionString(), folder(), filter, flex));
    // Entries add up over several runs in one test; clear m_entries in between to see the last run
    // alone.
    importRun.onEntry = [this](ImportRun::EntryKind, const QString &text) { m_entries << text; };
    importRun.betweenLines = std::move(betweenLines);
    if (m_batchLines > 0) {
        // Batches by their lines alone, however slow the machine.
        importRun.batchLines = m_batchLines;
        importRun.batchTime = std::chrono::hours(1);
    }
    return importRun.run();
}

QStringList ImportFixture::joined(const QString &sql)
{
    QStringList result;
    for (const QStringList &row : m_db->rows(sql))
        result << row.join(QLatin1Char(' '));
    return result;
}

QStringList ImportFixture::clockIns()
{
    // The condition drops rows with an empty 狀態, and NULL ones too, as a comparison with NULL is
    // not true.
    return joined("SELECT 流水單號, 上班日期, 上班時間, 員工代號, 狀態, 請假 FROM 上班資料 "
                  "WHERE 狀態 <> '' ORDER BY 流水單號");
}

int ImportFixture::loggedFinishes(const QString &fileName)
{
    int count = 0;
    const QDir log(folder() + LogFolderName);
    // A log folder that does not exist lists no files, so the count is 0.
    for (const QString &name : log.entryList({QStringLiteral("*.txt")}, QDir::Files)) {
        QString text;
        if (TextFile::read(log.filePath(name), &text))
            count += int(text.count(fileName + QStringLiteral("-匯入完畢")));
    }
    return count;
}
