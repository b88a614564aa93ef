#pragma once
// An import folder in a temporary folder and a seeded database, with runs
// over them that gather what they list: for the tests of import runs and of
// the folder's claim.
#include <QFileInfo>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include "ImportRun.h"
#include "TestSupport.h"

// The file of the tests of finishing a file.
inline const QStringList kFinished{QStringLiteral("20240315,08:20:00,1,E001,王小明,Check-In")};

// 王小明 is late after 08:30 and in overtime from 18:00 (slot-2 rate 150 an
// hour); 陳美玲 has neither start; 林志強 is paid 3.5 a minute from 17:30;
// 周大同 has left. 1130316 is a Saturday holiday, 1130317 a Sunday one.
inline const char *const kSeed[] = {
    "INSERT INTO 人事資料 (員工代號, 員工姓名, 遲到起算時, 遲到起算分, 加班起算時, 加班起算分, 加班費2, 加班費2_1, "
    "離職日期) VALUES "
    "('E001', '王小明', '08', '30', '18', '00', '150', '時', ''), "
    "('E002', '陳美玲', '', '', '', '', '', '', NULL), "
    "('E003', '林志強', '08', '00', '17', '30', '3.5', '分', ''), "
    "('E009', '周大同', '08', '30', '18', '00', '150', '時', '1130101')",
    "INSERT INTO 假日資料 (休假日期, 休假星期) VALUES ('1130316', '六'), ('1130317', '日')",
};

ImportContext contextFor(const QString &connectionString, const QString &folder, const QString &filter,
                         const QString &flex);

// A child of the two-importer tests: waits for the moment both were started
// for, imports the folder once and prints what it listed.
int runImporterChild(const QString &connectionString, const QString &folder, qint64 startAt);

// Every attendance row the import writes, for comparing two databases (the
// audit rows without their time of writing).
QStringList allRows(TempDatabase &db);
// The rows of `lines` imported once into a database of their own.
QStringList rowsOfOneImport(const QStringList &lines);

Q_DECLARE_METATYPE(ImportRun::Result)

// The tests derive from it: their init() calls setUp(), their cleanup()
// tearDown().
class ImportFixture : public QObject
{
protected:
    // A fresh database and folder, the clock at 2024-03-16 02:00:01.250.
    void setUp();
    void tearDown();

    std::unique_ptr<TempDatabase> m_db;
    std::unique_ptr<QTemporaryDir> m_dir;
    QStringList m_entries;
    int m_batchLines = 0; // the run's own limits when 0

    QString folder() const { return m_dir->path() + QStringLiteral("/clock/"); }

    void writeFile(const QString &name, const QStringList &lines);
    ImportRun::Result run(const QString &filter = QString(), const QString &flex = QStringLiteral("1"),
                          std::function<bool()> betweenLines = {});
    QStringList joined(const QString &sql);
    QStringList clockIns();
    // The finished lines of `fileName` in every daily log.
    int loggedFinishes(const QString &fileName);
    bool exists(const QString &relative) const { return QFileInfo::exists(folder() + relative); }
};
