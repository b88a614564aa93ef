// Import runs on real files in a temporary import folder: the clock-in and
// clock-out rows a line writes, the log, bad files, and runs that fail or
// are killed part-way and are run again.
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QSysInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <filesystem>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Clock.h"
#include "Database.h"
#include "FifoWatch.h"
#include "ImportFixture.h"
#include "ImportFolderClaim.h"
#include "ImportProgress.h"
#include "ImportRun.h"
#include "ImportSchedule.h"
#include "LineChain.h"
#include "SafeFile.h"
#include "TestSupport.h"
#include "TextFile.h"

namespace {
// The child of the killed-run test: imports the folder slowly until killed.
int runImportChild(const QString &connectionString, const QString &folder)
{
    ImportRun run(contextFor(connectionString, folder, QString(), QStringLiteral("1")));
    run.betweenLines = [] {
        QThread::msleep(3);
        return true;
    };
    return run.run() == ImportRun::Result::Finished ? 0 : 1;
}

// A child of the memory test: imports the folder with no more address space
// than it holds at its start and `megabytes` more, and prints what it listed.
int runBoundedImportChild(const QString &connectionString, const QString &folder, int megabytes)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 2;
    qint64 kilobytes = 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmSize:"))
            kilobytes = line.mid(7).trimmed().split(' ').value(0).toLongLong();
    const rlim_t bytes = rlim_t(kilobytes * 1024 + qint64(megabytes) * 1024 * 1024);
    const struct rlimit limit {
        bytes, bytes
    };
    if (kilobytes == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0)
        return 2;
    ImportRun run(contextFor(connectionString, folder, QString(), QStringLiteral("1")));
    QTextStream out(stdout);
    run.onEntry = [&](ImportRun::EntryKind, const QString &text) { out << text << Qt::endl; };
    return run.run() == ImportRun::Result::Finished ? 0 : 1;
}

// A child of the second-account test: whether this process may write the
// folder and the database file it is given.
int runAccessChild(const QString &folder, const QString &databaseFile)
{
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0
                   && ::access(QFile::encodeName(databaseFile).constData(), R_OK | W_OK) == 0
               ? 0
               : 3;
}

// The umask for as long as it lives.
class UmaskFor
{
public:
    explicit UmaskFor(mode_t mask) : m_old(::umask(mask)) { }
    ~UmaskFor() { ::umask(m_old); }
    UmaskFor(const UmaskFor &) = delete;
    UmaskFor &operator=(const UmaskFor &) = delete;

private:
    const mode_t m_old;
};

// The permission bits of what stands at `path`.
int permissionsOf(const QString &path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// What a kill at a batch's edge lost in the tests of resuming there.
enum LostCommit { NoneLost, LastBatchLost, NextBatchMarked };

} // namespace

class TestImportRun : public ImportFixture
{
    Q_OBJECT

    bool seed(const QStringList &statements)
    {
        for (const QString &sql : statements)
            if (!m_db->exec(sql))
                return false;
        return true;
    }

    QStringList latenessRows()
    {
        return joined("SELECT 遲到單號, 員工代號, 員工姓名, 遲到日期, 發薪日期, 遲到時間 "
                      "FROM 遲到資料 ORDER BY 遲到單號");
    }
    QStringList clockOuts()
    {
        return joined("SELECT 流水單號, 下班日期, 下班時間, 員工代號, 狀態 FROM 下班資料 "
                      "WHERE 狀態 <> '' ORDER BY 流水單號");
    }
    QStringList audits() { return joined("SELECT PO, ID, COMPUTER, \"USER\", KIND FROM SYSEDIT ORDER BY PO"); }

    // Each overtime row: number, name, dates, 彈性加班, then every slot that
    // holds minutes, and the flexible row's rate and amount.
    QStringList overtimeRows()
    {
        QStringList result;
        Database db(m_db->connectionString());
        if (!db.open())
            return {db.errorText()};
        QSqlQuery query = db.prepare(QStringLiteral("SELECT * FROM 加班資料 ORDER BY 加班單號"));
        if (!db.exec(query))
            return {db.errorText()};
        while (query.next()) {
            const auto value = [&](const QString &column) { return Database::text(query.value(column)); };
            QString row =
                QStringLiteral("%1 %2 %3 %4 f%5")
                    .arg(value("加班單號"), value("員工姓名"), value("加班日期"), value("發薪日期"), value("彈性加班"));
            for (int n = 1; n <= 5; ++n) {
                const QString s = n == 1 ? QString() : QString::number(n);
                const QString minutes = value("加班時間" + s);
                if (minutes.isEmpty() || minutes == QLatin1String("0"))
                    continue;
                row += QStringLiteral(" %1 %2:%3-%4:%5 %6h %7m")
                           .arg(value("類別" + s), value("開始時" + s), value("開始分" + s), value("結束時" + s),
                                value("結束分" + s), value("加班工時" + s), minutes);
            }
            if (value("加班金額2") != QLatin1String("0"))
                row += QStringLiteral(" %1%2=%3").arg(value("加班費2"), value("加班費2_1"), value("加班金額2"));
            result << row;
        }
        return result;
    }

    // Every name in `path` but "." and "..", as the file system holds it
    // (Qt's own listing passes over a name that is not UTF-8), sorted by its
    // bytes.
    static QList<QByteArray> namesIn(const QString &path)
    {
        QList<QByteArray> names;
        DIR *dir = ::opendir(QFile::encodeName(path).constData());
        while (const dirent *entry = dir ? ::readdir(dir) : nullptr)
            if (qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0)
                names << QByteArray(entry->d_name);
        if (dir)
            ::closedir(dir);
        std::sort(names.begin(), names.end());
        return names;
    }

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void clockInLines_data()
    {
        QTest::addColumn<QStringList>("seedSql");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("clockIns");
        QTest::addColumn<QStringList>("lateness");

        const auto line = [](const QString &time, const QString &status, const QString &code = "E001") {
            return QStringLiteral("20240315,%1,0009876543,%2,王小明(鐘),%3").arg(time, code, status);
        };
        const QString ci = QStringLiteral("Check-In");
        const QString oi = QStringLiteral("Overtime: In");

        QTest::newRow("late first check-in") << QStringList() << QStringList{line("08:45:10", ci)} << ""
                                             << QStringList{"1130315001 1130315 08:45:10 E001 首刷 0"}
                                             << QStringList{"1130315001 E001 王小明(鐘) 1130315 1130405 15"};
        QTest::newRow("second check-in is 二刷, never late")
            << QStringList() << QStringList{line("08:20:00", ci), line("09:10:00", ci)} << ""
            << QStringList{"1130315001 1130315 08:20:00 E001 首刷 0", "1130315002 1130315 09:10:00 E001 二刷 0"}
            << QStringList();
        QTest::newRow("the station's row came first")
            << QStringList{"INSERT INTO 上班資料 VALUES ('1130315001', '1130315', '07:55:00', 'E001', NULL, '', '0')"}
            << QStringList{line("08:45:10", ci)} << "" << QStringList{"1130315002 1130315 08:45:10 E001 二刷 0"}
            << QStringList();
        QTest::newRow("the station stored this very punch")
            << QStringList{"INSERT INTO 上班資料 VALUES ('1130315001', '1130315', '08:45:10', 'E001', NULL, '', '0')"}
            << QStringList{line("08:45:10", ci)} << "" << QStringList() << QStringList();
        QTest::newRow("eleventh row of the day")
            << QStringList{"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10) "
                           "INSERT INTO 上班資料 SELECT printf('1130315%03d', i), '1130315', '07:00:00', 'E001', "
                           "NULL, '', '0' FROM n"}
            << QStringList{line("08:45:10", ci)} << "" << QStringList{"1130315011 1130315 08:45:10 E001 十一刷 0"}
            << QStringList();
        QTest::newRow("exactly at the start")
            << QStringList() << QStringList{line("08:30:00", ci)} << ""
            << QStringList{"1130315001 1130315 08:30:00 E001 首刷 0"} << QStringList();
        QTest::newRow("seconds past the start")
            << QStringList() << QStringList{line("08:30:59", ci)} << ""
            << QStringList{"1130315001 1130315 08:30:59 E001 首刷 0"} << QStringList();
        QTest::newRow("one minute late") << QStringList() << QStringList{line("08:31:00", ci)} << ""
                                         << QStringList{"1130315001 1130315 08:31:00 E001 首刷 0"}
                                         << QStringList{"1130315001 E001 王小明(鐘) 1130315 1130405 1"};
        QTest::newRow("Overtime: In is never late")
            << QStringList() << QStringList{line("09:00:00", oi)} << ""
            << QStringList{"1130315001 1130315 09:00:00 E001 首刷 0"} << QStringList();
        QTest::newRow("an existing lateness row is kept")
            << QStringList{"INSERT INTO 遲到資料 VALUES ('1130315001', 'E001', '王小明', '1130315', '1130405', '5', "
                           "'手動')"}
            << QStringList{line("08:45:10", ci)} << "" << QStringList{"1130315001 1130315 08:45:10 E001 首刷 0"}
            << QStringList{"1130315001 E001 王小明 1130315 1130405 5"};
        QTest::newRow("on leave that day")
            << QStringList{"INSERT INTO 請假資料 (員工代號, 請假日期) VALUES ('E001', '1130315')"}
            << QStringList{line("08:45:10", ci)} << "" << QStringList{"1130315001 1130315 08:45:10 E001 首刷 0"}
            << QStringList();
        QTest::newRow("unknown employee")
            << QStringList() << QStringList{line("08:45:10", ci, "E404")} << "" << QStringList() << QStringList();
        QTest::newRow("former employee") << QStringList() << QStringList{line("08:45:10", ci, "E009")} << ""
                                         << QStringList{"1130315001 1130315 08:45:10 E009 首刷 0"}
                                         << QStringList{"1130315001 E009 王小明(鐘) 1130315 1130405 15"};
        QTest::newRow("no lateness start") << QStringList() << QStringList{line("10:00:00", ci, "E002")} << ""
                                           << QStringList{"1130315001 1130315 10:00:00 E002 首刷 0"} << QStringList();
        QTest::newRow("one-digit hour") << QStringList() << QStringList{line("8:45:10", ci)} << ""
                                        << QStringList{"1130315001 1130315 08:45:10 E001 首刷 0"}
                                        << QStringList{"1130315001 E001 王小明(鐘) 1130315 1130405 15"};
        QTest::newRow("filter 1 leaves out Overtime: In")
            << QStringList() << QStringList{line("07:00:00", oi), line("08:45:10", ci)} << "1"
            << QStringList{"1130315001 1130315 08:45:10 E001 首刷 0"}
            << QStringList{"1130315001 E001 王小明(鐘) 1130315 1130405 15"};
        QTest::newRow("filter 2 leaves out Check-In")
            << QStringList() << QStringList{line("08:45:10", ci), line("19:00:00", oi)} << "2"
            << QStringList{"1130315001 1130315 19:00:00 E001 首刷 0"} << QStringList();
        QTest::newRow("any other filter takes all")
            << QStringList() << QStringList{line("07:00:00", oi), line("08:45:10", ci)} << "3"
            << QStringList{"1130315001 1130315 07:00:00 E001 首刷 0", "1130315002 1130315 08:45:10 E001 二刷 0"}
            << QStringList();
    }

    void clockInLines()
    {
        QFETCH(QStringList, seedSql);
        QFETCH(QStringList, lines);
        QFETCH(QString, filter);
        QVERIFY(seed(seedSql));
        writeFile(QStringLiteral("20240315.txt"), lines);
        QCOMPARE(run(filter), ImportRun::Result::Finished);
        QTEST(clockIns(), "clockIns");
        QTEST(latenessRows(), "lateness");
        QVERIFY(audits().isEmpty());
    }

    void clockOutLines_data()
    {
        QTest::addColumn<QStringList>("seedSql");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("flex");
        QTest::addColumn<QStringList>("clockOuts");
        QTest::addColumn<QStringList>("overtime");
        QTest::addColumn<QStringList>("auditNumbers");

        const auto line = [](const QString &date, const QString &time, const QString &status,
                             const QString &code = "E001") {
            return QStringLiteral("%1,%2,0009876543,%3,王小明(鐘),%4").arg(date, time, code, status);
        };
        const auto out = [&](const QString &time, const QString &code = "E001") {
            return line("20240315", time, "Overtime: Out", code);
        };
        const QString morning =
            "INSERT INTO 上班資料 VALUES ('1130315001', '1130315', '08:00:00', 'E001', NULL, '', '0')";
        const QString ot = "1130315001 王小明(鐘) 1130315 1130405 f0";

        QTest::newRow("Check-Out: the row only")
            << QStringList{morning} << QStringList{line("20240315", "17:45:00", "Check-Out")} << "1"
            << QStringList{"1130315001 1130315 17:45:00 E001 首刷"} << QStringList() << QStringList();
        QTest::newRow("Check-Out in overtime hours derives nothing")
            << QStringList{morning} << QStringList{line("20240315", "21:00:00", "Check-Out")} << "1"
            << QStringList{"1130315001 1130315 21:00:00 E001 首刷"} << QStringList() << QStringList();
        QTest::newRow("the same line three times is one punch")
            << QStringList() << QStringList(3, line("20240315", "17:45:00", "Check-Out")) << "1"
            << QStringList{"1130315001 1130315 17:45:00 E001 首刷"} << QStringList() << QStringList();
        QTest::newRow("90 minutes") << QStringList{morning} << QStringList{out("19:30:25")} << "1"
                                    << QStringList{"1130315001 1130315 19:30:25 E001 首刷"}
                                    << QStringList{ot + " 加班費1 18:00-19:30 1.5h 90m"} << QStringList{"1130315001"};
        QTest::newRow("seconds only") << QStringList{morning} << QStringList{out("18:00:40")} << "1"
                                      << QStringList{"1130315001 1130315 18:00:40 E001 首刷"} << QStringList()
                                      << QStringList();
        QTest::newRow("before the overtime start")
            << QStringList{morning} << QStringList{out("17:30:00")} << "1"
            << QStringList{"1130315001 1130315 17:30:00 E001 首刷"} << QStringList() << QStringList();
        QTest::newRow("120 minutes") << QStringList{morning} << QStringList{out("20:00:59")} << "1"
                                     << QStringList{"1130315001 1130315 20:00:59 E001 首刷"}
                                     << QStringList{ot + " 加班費1 18:00-20:00 2h 120m"} << QStringList{"1130315001"};
        QTest::newRow("121 minutes") << QStringList{morning} << QStringList{out("20:01:00")} << "1"
                                     << QStringList{"1130315001 1130315 20:01:00 E001 首刷"}
                                     << QStringList{ot + " 加班費1 18:00-20:00 2h 120m 加班費2 20:00-20:01 0.02h 1m"}
                                     << QStringList{"1130315001"};
        QTest::newRow("240 minutes, flexible overtime on")
            << QStringList{morning} << QStringList{out("22:00:30")} << "1"
            << QStringList{"1130315001 1130315 22:00:30 E001 首刷"}
            << QStringList{ot + " 加班費1 18:00-20:00 2h 120m 加班費2 20:00-22:00 2h 120m"}
            << QStringList{"1130315001"};
        QTest::newRow("241 minutes, flexible overtime on")
            << QStringList{morning} << QStringList{out("22:01:00")} << "1"
            << QStringList{"1130315001 1130315 22:01:00 E001 首刷"}
            << QStringList{ot + " 加班費1 18:00-20:00 2h 120m 加班費2 20:00-22:00 2h 120m",
                           "1130315002 王小明(鐘) 1130315 1130405 f1 加班費2 22:00-22:01 0.02h 1m 150時=3"}
            << QStringList{"1130315001", "1130315002"};
        QTest::newRow("241 minutes, flexible overtime off")
            << QStringList{morning} << QStringList{out("22:01:00")} << "0"
            << QStringList{"1130315001 1130315 22:01:00 E001 首刷"}
            << QStringList{ot + " 加班費1 18:00-20:00 2h 120m 加班費2 20:00-22:01 2.02h 121m"}
            << QStringList{"1130315001"};
        QTest::newRow("rate by the minute")
            << QStringList{"INSERT INTO 上班資料 VALUES ('1130315001', '1130315', '08:00:00', 'E003', NULL, '', '0')"}
            << QStringList{out("21:31:00", "E003")} << "1" << QStringList{"1130315001 1130315 21:31:00 E003 首刷"}
            << QStringList{ot + " 加班費1 17:30-19:30 2h 120m 加班費2 19:30-21:30 2h 120m",
                           "1130315002 王小明(鐘) 1130315 1130405 f1 加班費2 21:30-21:31 0.02h 1m 3.5分=4"}
            << QStringList{"1130315001", "1130315002"};
        QTest::newRow("an earlier overtime line after a later one leaves the row")
            << QStringList{morning} << QStringList{out("21:20:00"), out("19:40:00")} << "1"
            << QStringList{"1130315001 1130315 21:20:00 E001 首刷", "1130315002 1130315 19:40:00 E001 二刷"}
            << QStringList{ot + " 加班費1 18:00-20:00 2h 120m 加班費2 20:00-21:20 1.33h 80m"}
            << QStringList{"1130315001"};
        QTest::newRow("no clock-in, no overtime")
            << QStringList() << QStringList{out("19:30:00")} << "1"
            << QStringList{"1130315001 1130315 19:30:00 E001 首刷"} << QStringList() << QStringList();
        QTest::newRow("holiday shift across midnight, dated by the line")
            << QStringList{"INSERT INTO 上班資料 VALUES ('1130316001', '1130316', '20:00:00', 'E001', NULL, '', '0')"}
            << QStringList{line("20240317", "02:30:00", "Overtime: Out")} << "1"
            << QStringList{"1130317001 1130317 02:30:00 E001 首刷"}
            << QStringList{"1130317001 王小明(鐘) 1130317 1130405 f0 假日加班1 20:00-26:30 6.5h 390m"}
            << QStringList{"1130317001"};
        QTest::newRow("Sunday holiday")
            << QStringList{"INSERT INTO 上班資料 VALUES ('1130317001', '1130317', '08:00:30', 'E001', NULL, '', '0')"}
            << QStringList{line("20240317", "17:30:10", "Overtime: Out")} << "1"
            << QStringList{"1130317001 1130317 17:30:10 E001 首刷"}
            << QStringList{"1130317001 王小明(鐘) 1130317 1130405 f0 假日加班2 08:00-17:30 9.5h 570m"}
            << QStringList{"1130317001"};
        QTest::newRow("holiday without an overtime start")
            << QStringList{"INSERT INTO 上班資料 VALUES ('1130316001', '1130316', '09:00:00', 'E002', NULL, '', '0')"}
            << QStringList{line("20240316", "12:00:00", "Overtime: Out", "E002")} << "1"
            << QStringList{"1130316001 1130316 12:00:00 E002 首刷"}
            << QStringList{"1130316001 王小明(鐘) 1130316 1130405 f0 假日加班1 09:00-12:00 3h 180m"}
            << QStringList{"1130316001"};
        QTest::newRow("unknown employee") << QStringList{morning} << QStringList{out("19:30:00", "E404")} << "1"
                                          << QStringList() << QStringList() << QStringList();
    }

    void clockOutLines()
    {
        QFETCH(QStringList, seedSql);
        QFETCH(QStringList, lines);
        QFETCH(QString, flex);
        QVERIFY(seed(seedSql));
        writeFile(QStringLiteral("20240315.txt"), lines);
        QCOMPARE(run(QString(), flex), ImportRun::Result::Finished);
        QTEST(clockOuts(), "clockOuts");
        QTEST(overtimeRows(), "overtime");
        QFETCH(QStringList, auditNumbers);
        QStringList expectedAudits;
        for (const QString &number : auditNumbers)
            expectedAudits << number + QStringLiteral(" IMPORT-PC\\clerk IMPORT-PC (刷卡自動產生) 加班");
        QCOMPARE(audits(), expectedAudits);
    }

    void logFileByteForByte()
    {
        const QString logPath = folder() + QStringLiteral("log/20240316.txt");
        QVERIFY(QDir(folder()).mkpath(QStringLiteral("log")));
        QVERIFY(TextFile::writeLines(logPath, {QStringLiteral("[2024-03-16 01.00.00.000] 早先.txt-匯入完畢")}));
        writeFile(QStringLiteral("20240315.txt"), {QStringLiteral("20240315,08:45:10,1,E001,王小明,Check-In")});
        writeFile(QStringLiteral("打卡.txt"), {QStringLiteral("20240315,17:45:10,1,E001,王小明,Check-Out")});
        QFile::setPermissions(folder() + QStringLiteral("打卡.txt"), QFile::ReadOwner);

        QCOMPARE(run(), ImportRun::Result::Finished);

        QFile log(logPath);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray finished = QByteArray::fromHex("b6d7a44aa7b9b2a6"); // 匯入完畢
        const QByteArray expected = "[2024-03-16 01.00.00.000] " + QByteArray::fromHex("a6ada5fd") + ".txt-" + finished
                                    + "\r\n[2024-03-16 02.00.01.250] 20240315.txt-" + finished
                                    + "\r\n[2024-03-16 02.00.01.250] " + QByteArray::fromHex("a5b4a564") + ".txt-"
                                    + finished + "\r\n";
        QCOMPARE(log.readAll(), expected);
        QCOMPARE(m_entries, (QStringList{"[2024-03-16 02.00.01.250] 20240315.txt-匯入完畢",
                                         "[2024-03-16 02.00.01.250] 打卡.txt-匯入完畢"}));
        // Copied whole, then removed (the read-only one too), with no mark left.
        QVERIFY(!exists(QStringLiteral("20240315.txt")) && !exists(QStringLiteral("打卡.txt")));
        QString copy;
        QVERIFY(TextFile::read(folder() + QStringLiteral("ok/打卡.txt"), &copy));
        QCOMPARE(copy, QStringLiteral("20240315,17:45:10,1,E001,王小明,Check-Out\r\n"));
        QCOMPARE(QDir(folder() + QStringLiteral("log")).entryList(QDir::Files), QStringList{"20240316.txt"});
    }

    void emptyFolder()
    {
        QCOMPARE(run(), ImportRun::Result::Finished);
        for (const char *sub : {"ok", "error", "log"})
            QVERIFY2(QFileInfo(folder() + QLatin1String(sub)).isDir(), sub);
        QFile log(folder() + QStringLiteral("log/20240316.txt"));
        QVERIFY(log.exists());
        QCOMPARE(log.size(), 0);
        QVERIFY(m_entries.isEmpty());
    }

    void missingFolder()
    {
        QVERIFY(QDir(folder()).removeRecursively());
        QCOMPARE(run(), ImportRun::Result::Failed);
        QCOMPARE(m_entries, QStringList{"[2024-03-16 02.00.01.250] 匯入發生錯誤 (找不到資料夾 " + folder() + ")"});
        QVERIFY(!QFileInfo::exists(folder()));
    }

    // The message names the log it could not write, once.
    void unwritableLogIsNamedOnce()
    {
        const QString logPath = folder() + QStringLiteral("log/20240316.txt");
        QVERIFY(QDir(folder()).mkpath(QStringLiteral("log/20240316.txt")));
        writeFile(QStringLiteral("20240315.txt"), {QStringLiteral("20240315,08:45:10,1,E001,王小明,Check-In")});
        QCOMPARE(run(), ImportRun::Result::Failed);
        QCOMPARE(m_entries.size(), 1);
        QVERIFY2(m_entries.first().startsWith(QStringLiteral("[2024-03-16 02.00.01.250] 匯入發生錯誤 (無法寫入檔案")),
                 qPrintable(m_entries.first()));
        QCOMPARE(m_entries.first().count(logPath), 1);
    }

    void malformedFileIsLeftWhole_data()
    {
        QTest::addColumn<QString>("badLine");
        QTest::addColumn<QString>("problem");
        QTest::newRow("five fields") << "20240315,18:00:00,1,E001,王小明"
                                     << "第3行欄位不足六個";
        QTest::newRow("no such date") << "20240230,18:00:00,1,E001,王小明,Check-Out"
                                      << "第3行日期錯誤：20240230";
        QTest::newRow("no such time") << "20240315,18:61:00,1,E001,王小明,Check-Out"
                                      << "第3行時間錯誤：18:61:00";
    }

    void malformedFileIsLeftWhole()
    {
        QFETCH(QString, badLine);
        QFETCH(QString, problem);
        const QString good = QStringLiteral("20240315,08:45:10,1,E001,王小明,Check-In");
        writeFile(QStringLiteral("a.txt"), {good, good, badLine, good});
        writeFile(QStringLiteral("b.txt"), {QStringLiteral("20240315,17:45:00,1,E003,林志強,Check-Out")});

        QCOMPARE(run(), ImportRun::Result::Finished);
        QCOMPARE(m_entries, (QStringList{"[2024-03-16 02.00.01.250] 匯入發生錯誤 (a.txt " + problem + ")",
                                         "[2024-03-16 02.00.01.250] b.txt-匯入完畢"}));
        QVERIFY(clockIns().isEmpty());
        QCOMPARE(clockOuts(), QStringList{"1130315001 1130315 17:45:00 E003 首刷"});
        QVERIFY(exists(QStringLiteral("a.txt")));
        QVERIFY(!exists(QStringLiteral("ok/a.txt")));
    }

    void blankLinesAreSkipped()
    {
        writeFile(QStringLiteral("a.txt"),
                  {QString(), QStringLiteral("20240315,08:20:00,1,E001,王小明,Check-In"), QString(),
                   QStringLiteral("   "), QStringLiteral("20240315,17:45:00,1,E001,王小明,Check-Out"), QString()});
        QCOMPARE(run(), ImportRun::Result::Finished);
        QCOMPARE(clockIns(), QStringList{"1130315001 1130315 08:20:00 E001 首刷 0"});
        QCOMPARE(clockOuts(), QStringList{"1130315001 1130315 17:45:00 E001 首刷"});
        QVERIFY(exists(QStringLiteral("ok/a.txt")));
    }

    void unimportedLinesAreListed()
    {
        writeFile(QStringLiteral("a.txt"), {QStringLiteral("20240315,08:20:00,1,E404,某甲,Check-In"),
                                            QStringLiteral("20240315,08:21:00,1,E001,王小明,Checkin"),
                                            QStringLiteral("20240315,08:22:00,1,,無名,Check-In"),
                                            QStringLiteral("20240315,17:20:00,1,E404,某甲,Check-Out"),
                                            QStringLiteral("20240315,08:25:00,1,E001,王小明,Check-In")});
        QCOMPARE(run(), ImportRun::Result::Finished);
        QCOMPARE(m_entries, (QStringList{"[2024-03-16 02.00.01.250] a.txt 未匯入 4 行：員工代號不存在 E404（2 行）、"
                                         "（空白）（1 行）；狀態無法辨識 Checkin（1 行）",
                                         "[2024-03-16 02.00.01.250] a.txt-匯入完畢"}));
        QCOMPARE(clockIns(), QStringList{"1130315001 1130315 08:25:00 E001 首刷 0"});
    }

    // The first ten codes and statuses are named, each with its lines; the
    // lines of the others are counted together, so the list costs no more
    // per line however many values a foreign or garbled file holds.
    void unimportedValuesPastTheFirstTen()
    {
        QStringList lines;
        QStringList codes;
        QStringList statuses;
        for (int n = 1; n <= 12; ++n) {
            const QString code = QStringLiteral("X%1").arg(n, 2, 10, QLatin1Char('0'));
            lines << QStringLiteral("20240315,08:20:00,1,%1,某甲,Check-In").arg(code);
            if (n <= 10)
                codes << code + (n == 1 ? QStringLiteral("（2 行）") : QStringLiteral("（1 行）"));
        }
        lines << QStringLiteral("20240315,08:20:00,1,X01,某甲,Check-In");
        for (int n = 1; n <= 11; ++n) {
            const QString status = QStringLiteral("S%1").arg(n, 2, 10, QLatin1Char('0'));
            lines << QStringLiteral("20240315,08:20:00,1,E001,王小明,%1").arg(status);
            if (n <= 10)
                statuses << status + QStringLiteral("（1 行）");
        }
        writeFile(QStringLiteral("a.txt"), lines);
        QCOMPARE(run(), ImportRun::Result::Finished);
        QCOMPARE(m_entries, (QStringList{"[2024-03-16 02.00.01.250] a.txt 未匯入 24 行：員工代號不存在 "
                                             + codes.join(QStringLiteral("、")) + "、其他代號（2 行）；狀態無法辨識 "
                                             + statuses.join(QStringLiteral("、")) + "、其他狀態（1 行）",
                                         "[2024-03-16 02.00.01.250] a.txt-匯入完畢"}));
    }

    // A file far larger than the memory the import may take is imported
    // within it: read in pieces, line by line, keeping little of it.
    void largeFileIsImportedInBoundedMemory()
    {
        constexpr qint64 FileBytes = 48 * 1024 * 1024;
        const QByteArray refused = TextFile::encodeAnsi(QStringLiteral("20240315,08:00:00,1,E001,王小明,Checkin\r\n"));
        QByteArray block;
        while (block.size() < 64 * 1024)
            block += refused;
        const qint64 blocks = FileBytes / block.size();
        QFile file(folder() + QStringLiteral("a.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(TextFile::encodeAnsi(QStringLiteral("20240315,08:20:00,1,E001,王小明,Check-In\r\n"))) > 0);
        for (qint64 i = 0; i < blocks; ++i)
            QVERIFY(file.write(block) == block.size());
        const qint64 size = file.size();
        file.close();
        const qint64 refusedLines = blocks * (block.size() / refused.size());

        QProcess child;
        child.start(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("--bounded-import-child"), m_db->connectionString(), folder(), QStringLiteral("128")});
        QVERIFY(child.waitForFinished(300000));
        const QString said = QString::fromUtf8(child.readAllStandardOutput() + child.readAllStandardError());
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("a.txt 未匯入 %1 行：狀態無法辨識 Checkin（%1 行）").arg(refusedLines)),
                 qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("a.txt-匯入完畢")), qPrintable(said));
        QCOMPARE(clockIns(), QStringList{"1130315001 1130315 08:20:00 E001 首刷 0"});
        QVERIFY(!exists(QStringLiteral("a.txt")));
        QCOMPARE(QFileInfo(folder() + QStringLiteral("ok/a.txt")).size(), size);
    }

    // A statement failing on the third line: the run ends there, the first
    // two lines stay, and the next run goes on from the third.
    void failedRunResumesAfterItsLastCommittedLine()
    {
        QVERIFY(
            m_db->exec(QStringLiteral("CREATE TRIGGER fail_third BEFORE INSERT ON 下班資料 "
                                      "WHEN NEW.下班時間 = '19:00:00' BEGIN SELECT RAISE(ABORT, '寫入失敗'); END")));
        QStringList lines;
        for (const char *time : {"17:00:00", "18:00:00", "19:00:00", "20:00:00", "21:00:00"})
            lines << QStringLiteral("20240315,%1,1,E002,陳美玲,Check-Out").arg(QLatin1String(time));
        writeFile(QStringLiteral("a.txt"), lines);
        writeFile(QStringLiteral("b.txt"), {QStringLiteral("20240315,08:20:00,1,E001,王小明,Check-In")});

        QCOMPARE(run(), ImportRun::Result::Failed);
        QCOMPARE(m_entries, QStringList{"[2024-03-16 02.00.01.250] 匯入發生錯誤 (a.txt 第3行：寫入失敗)"});
        QCOMPARE(clockOuts(),
                 (QStringList{"1130315001 1130315 17:00:00 E002 首刷", "1130315002 1130315 18:00:00 E002 二刷"}));
        QVERIFY(clockIns().isEmpty());
        QVERIFY(exists(QStringLiteral("a.txt")) && exists(QStringLiteral("b.txt")));

        QVERIFY(m_db->exec(QStringLiteral("DROP TRIGGER fail_third")));
        m_entries.clear();
        QCOMPARE(run(), ImportRun::Result::Finished);
        QCOMPARE(clockOuts(),
                 (QStringList{"1130315001 1130315 17:00:00 E002 首刷", "1130315002 1130315 18:00:00 E002 二刷",
                              "1130315003 1130315 19:00:00 E002 三刷", "1130315004 1130315 20:00:00 E002 四刷",
                              "1130315005 1130315 21:00:00 E002 五刷"}));
        QCOMPARE(clockIns(), QStringList{"1130315001 1130315 08:20:00 E001 首刷 0"});
        QVERIFY(!exists(QStringLiteral("a.txt")) && !exists(QStringLiteral("b.txt")));
    }

    // A line failing inside a batch: the batch is rolled back and its lines
    // imported again one transaction each, so every line before the failing
    // one is stored, the failing one leaves nothing (its clock row neither,
    // when what it derives fails) and the run ends with its error. The next
    // run goes on from the failing line.
    void failingLineInABatch_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<int>("batchLines");
        QTest::addColumn<int>("failing");
        QTest::addColumn<QStringList>("nextRun");

        const QString finished = QStringLiteral("[2024-03-16 02.00.01.250] a.txt-匯入完畢");
        const QString relisted =
            QStringLiteral("[2024-03-16 02.00.01.250] a.txt 未匯入 1 行：員工代號不存在 E404（1 行）");
        const auto on = [](const QString &table, const QString &when) {
            return QStringLiteral(
                       "CREATE TRIGGER fail_line BEFORE INSERT ON %1 %2 BEGIN SELECT RAISE(ABORT, '寫入失敗'); END")
                .arg(table, when);
        };
        const QString clockOutAt18 = on("下班資料", "WHEN NEW.下班時間 = '18:00:00'");
        const QString overtime = on("加班資料", QString());
        QTest::newRow("the file's first line")
            << on("上班資料", QString()) << 500 << 1 << QStringList{relisted, finished};
        QTest::newRow("in the middle of the only batch") << clockOutAt18 << 500 << 4 << QStringList{finished};
        QTest::newRow("what a line derives, in the middle of the only batch")
            << overtime << 500 << 5 << QStringList{finished};
        QTest::newRow("the file's last line")
            << on("下班資料", "WHEN NEW.下班時間 = '21:00:00'") << 500 << 7 << QStringList{finished};
        QTest::newRow("first line of the second batch") << clockOutAt18 << 3 << 4 << QStringList{finished};
        QTest::newRow("what a line derives, in the middle of the second batch")
            << overtime << 3 << 5 << QStringList{finished};
        QTest::newRow("last line of the second batch")
            << on("下班資料", "WHEN NEW.下班時間 = '20:00:00'") << 3 << 6 << QStringList{finished};
    }

    void failingLineInABatch()
    {
        QFETCH(QString, trigger);
        QFETCH(int, batchLines);
        QFETCH(int, failing);
        const QStringList lines{QStringLiteral("20240315,08:00:00,1,E001,王小明,Check-In"),
                                QStringLiteral("20240315,12:00:00,1,E404,某甲,Check-In"),
                                QStringLiteral("20240315,17:00:00,1,E002,陳美玲,Check-Out"),
                                QStringLiteral("20240315,18:00:00,1,E002,陳美玲,Check-Out"),
                                QStringLiteral("20240315,19:30:00,1,E001,王小明,Overtime: Out"),
                                QStringLiteral("20240315,20:00:00,1,E002,陳美玲,Check-Out"),
                                QStringLiteral("20240315,21:00:00,1,E002,陳美玲,Check-Out")};
        writeFile(QStringLiteral("a.txt"), lines);
        QVERIFY(m_db->exec(trigger));
        m_batchLines = batchLines;

        QCOMPARE(run(), ImportRun::Result::Failed);
        QCOMPARE(m_entries,
                 QStringList{
                     QStringLiteral("[2024-03-16 02.00.01.250] 匯入發生錯誤 (a.txt 第%1行：寫入失敗)").arg(failing)});
        QCOMPARE(allRows(*m_db), rowsOfOneImport(lines.mid(0, failing - 1)));
        QVERIFY(exists(QStringLiteral("a.txt")));

        QVERIFY(m_db->exec(QStringLiteral("DROP TRIGGER fail_line")));
        m_entries.clear();
        QCOMPARE(run(), ImportRun::Result::Finished);
        QTEST(m_entries, "nextRun");
        QCOMPARE(allRows(*m_db), rowsOfOneImport(lines));
    }

    // A line the database refuses ends the run with the file and the line
    // named: here a day that has had its 999 clock-in numbers.
    void refusedLineIsNamedWithItsFile()
    {
        QVERIFY(
            m_db->exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 999) "
                                      "INSERT INTO 上班資料 SELECT printf('1130315%03d', i), '1130315', '07:00:00', "
                                      "'E002', NULL, '', '0' FROM n")));
        writeFile(QStringLiteral("20240315.txt"),
                  {QStringLiteral("20240314,08:20:00,1,E001,王小明,Check-In"), QString(),
                   QStringLiteral("20240315,08:45:10,1,E001,王小明,Check-In")});

        QCOMPARE(run(), ImportRun::Result::Failed);
        QCOMPARE(m_entries,
                 QStringList{"[2024-03-16 02.00.01.250] 匯入發生錯誤 (20240315.txt 第3行：當日流水單號已達999筆!)"});
        QCOMPARE(m_db->count(QStringLiteral("上班資料")), 1000);
        QVERIFY(exists(QStringLiteral("20240315.txt")));
    }

    // A failure that does not come back when its batch's lines are imported
    // again one by one (a lock given up on, say) ends nothing: the run goes
    // on, and what the batch listed before is listed once.
    void failureThatDoesNotRecurEndsNothing()
    {
        const QStringList lines{QStringLiteral("20240315,08:00:00,1,E002,陳美玲,Check-In"),
                                QStringLiteral("20240315,08:10:00,1,E404,某甲,Check-In"),
                                QStringLiteral("20240315,08:20:00,1,E001,王小明,Checkin"),
                                QStringLiteral("20240315,09:00:00,1,E002,陳美玲,Check-In"),
                                QStringLiteral("20240315,10:00:00,1,E002,陳美玲,Check-In")};
        writeFile(QStringLiteral("a.txt"), lines);
        m_batchLines = 500;
        QVERIFY(m_db->exec(QStringLiteral("CREATE TABLE gate (closed INTEGER)")));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO gate VALUES (1)")));
        QVERIFY(m_db->exec(QStringLiteral("CREATE TRIGGER fail_line BEFORE INSERT ON 上班資料 "
                                          "WHEN NEW.上班時間 = '09:00:00' AND (SELECT COUNT(*) FROM gate) > 0 "
                                          "BEGIN SELECT RAISE(ABORT, '寫入失敗'); END")));
        // Lines imported one by one are committed before the window's
        // events run: the gate opens then.
        bool opened = false;
        QCOMPARE(run(QString(), "1",
                     [&] {
                         if (!opened && !clockIns().isEmpty())
                             opened = m_db->exec(QStringLiteral("DELETE FROM gate"));
                         return true;
                     }),
                 ImportRun::Result::Finished);
        QVERIFY(opened);
        QCOMPARE(m_entries, (QStringList{"[2024-03-16 02.00.01.250] a.txt 未匯入 2 行：員工代號不存在 E404（1 行）；"
                                         "狀態無法辨識 Checkin（1 行）",
                                         "[2024-03-16 02.00.01.250] a.txt-匯入完畢"}));
        QCOMPARE(clockIns(),
                 (QStringList{"1130315001 1130315 08:00:00 E002 首刷 0", "1130315002 1130315 09:00:00 E002 二刷 0",
                              "1130315003 1130315 10:00:00 E002 三刷 0"}));
    }

    // Asked to stop in the middle of a batch, the run commits what the batch
    // holds and ends; the next run imports the rest once.
    void stopInTheMiddleOfABatch()
    {
        QStringList lines;
        for (const char *time : {"08:00:00", "09:00:00", "10:00:00", "11:00:00", "12:00:00"})
            lines << QStringLiteral("20240315,%1,1,E002,陳美玲,Check-In").arg(QLatin1String(time));
        writeFile(QStringLiteral("a.txt"), lines);
        m_batchLines = 500;
        int calls = 0;
        int visibleAtStop = -1;
        QCOMPARE(run(QString(), "1",
                     [&] {
                         if (++calls < 3)
                             return true;
                         visibleAtStop = int(clockIns().size()); // after line 2, still uncommitted
                         return false;
                     }),
                 ImportRun::Result::Stopped);
        QCOMPARE(visibleAtStop, 0);
        QCOMPARE(clockIns(),
                 (QStringList{"1130315001 1130315 08:00:00 E002 首刷 0", "1130315002 1130315 09:00:00 E002 二刷 0"}));
        QVERIFY(m_entries.isEmpty());

        QCOMPARE(run(), ImportRun::Result::Finished);
        QCOMPARE(allRows(*m_db), rowsOfOneImport(lines));
        QVERIFY(!exists(QStringLiteral("a.txt")));
    }

    // A run ended at a batch's edge, as a kill leaves it: between the
    // batch's mark and its commit (the mark names a row that never arrived,
    // and the whole batch is imported again), or after the commit of a
    // batch whose last line wrote no row (that line is read again). Nothing
    // is lost or doubled.
    void resumeAtABatchsEdge_data()
    {
        QTest::addColumn<int>("batchLines");
        QTest::addColumn<int>("stopAtCall");
        QTest::addColumn<int>("storedBefore");
        QTest::addColumn<int>("lost");
        QTest::newRow("killed between the first batch's mark and its commit") << 500 << 4 << 3 << int(LastBatchLost);
        QTest::newRow("killed between a later batch's mark and its commit") << 500 << 3 << 2 << int(NextBatchMarked);
        QTest::newRow("killed after the commit, the batch's last line without a row") << 4 << 5 << 3 << int(NoneLost);
    }

    void resumeAtABatchsEdge()
    {
        QFETCH(int, batchLines);
        QFETCH(int, stopAtCall);
        QFETCH(int, lost);
        QStringList lines;
        for (const char *time : {"08:00:00", "09:00:00", "10:00:00"})
            lines << QStringLiteral("20240315,%1,1,E002,陳美玲,Check-In").arg(QLatin1String(time));
        lines << QStringLiteral("20240315,11:00:00,1,E404,某甲,Check-In");
        for (const char *time : {"12:00:00", "13:00:00"})
            lines << QStringLiteral("20240315,%1,1,E002,陳美玲,Check-In").arg(QLatin1String(time));
        writeFile(QStringLiteral("a.txt"), lines);
        m_batchLines = batchLines;
        int calls = 0;
        QCOMPARE(run(QString(), "1", [&] { return ++calls < stopAtCall; }), ImportRun::Result::Stopped);
        QTEST(int(clockIns().size()), "storedBefore");
        if (lost == LastBatchLost) {
            // The mark as the run wrote it, the rows as the lost commit leaves them.
            QVERIFY(m_db->exec(QStringLiteral("DELETE FROM 上班資料")));
        } else if (lost == NextBatchMarked) {
            // Lines 3 to 5 marked as one batch, whose commit never came.
            QFile progress(folder() + QStringLiteral("log/a.txt.progress"));
            QVERIFY(progress.open(QIODevice::Append));
            progress.write(formatProgressMark({5, chainOfLines(lines, 5), ProgressMark::ClockIn, "1130315004", 3}));
            progress.close();
        }

        m_batchLines = 0;
        QCOMPARE(run(), ImportRun::Result::Finished);
        QCOMPARE(m_entries, (QStringList{"[2024-03-16 02.00.01.250] a.txt 未匯入 1 行：員工代號不存在 E404（1 行）",
                                         "[2024-03-16 02.00.01.250] a.txt-匯入完畢"}));
        QCOMPARE(allRows(*m_db), rowsOfOneImport(lines));
    }

    // The mark of a line is written before its commit: a run killed in
    // between leaves a mark whose row never arrived, and that line is
    // imported again; a marked row that did arrive is not.
    void markWithoutItsRowImportsTheLineAgain()
    {
        QStringList lines;
        for (const char *time : {"08:20:00", "09:00:00", "10:00:00"})
            lines << QStringLiteral("20240315,%1,1,E002,陳美玲,Check-In").arg(QLatin1String(time));
        writeFile(QStringLiteral("a.txt"), lines);
        int committed = 0;
        QCOMPARE(run(QString(), "1", [&] { return ++committed < 3; }),
                 ImportRun::Result::Stopped); // at the start, then 2 lines
        QCOMPARE(clockIns().size(), 2);

        QFile progress(folder() + QStringLiteral("log/a.txt.progress"));
        QVERIFY(progress.open(QIODevice::Append));
        progress.write(formatProgressMark({3, chainOfLines(lines, 3), ProgressMark::ClockIn, "1130315003"}));
        progress.close();

        QCOMPARE(run(), ImportRun::Result::Finished);
        QCOMPARE(clockIns(),
                 (QStringList{"1130315001 1130315 08:20:00 E002 首刷 0", "1130315002 1130315 09:00:00 E002 二刷 0",
                              "1130315003 1130315 10:00:00 E002 三刷 0"}));
        QVERIFY(!progress.exists());
    }

    void killedRunImportsEveryLineOnce()
    {
        QStringList lines;
        for (int day = 18; day <= 27; ++day) {
            const QString date = QStringLiteral("202403%1").arg(day);
            lines << date + ",08:41:00,1,E001,王小明,Check-In" << date + ",07:55:00,1,E003,林志強,Check-In"
                  << date + ",12:00:00,1,E002,陳美玲,Overtime: In" << date + ",17:45:00,1,E002,陳美玲,Check-Out"
                  << QString() << date + ",22:41:00,1,E001,王小明,Overtime: Out"
                  << date + ",19:10:00,1,E003,林志強,Overtime: Out" << date + ",08:00:00,1,E404,某甲,Check-In"
                  << date + ",23:00:00,1,E001,王小明,Overtime: Out";
        }
        // The same file imported without interruption, for comparison.
        TempDatabase clean;
        QVERIFY(clean.isValid());
        for (const char *sql : kSeed)
            QVERIFY(clean.exec(QString::fromUtf8(sql)));
        QTemporaryDir cleanDir;
        QVERIFY(TextFile::writeLines(cleanDir.filePath(QStringLiteral("a.txt")), lines));
        QCOMPARE(ImportRun(contextFor(clean.connectionString(), cleanDir.path() + "/", QString(), "1")).run(),
                 ImportRun::Result::Finished);

        writeFile(QStringLiteral("a.txt"), lines);
        QRandomGenerator random(15);
        int kills = 0;
        for (int attempt = 0; attempt < 60 && exists(QStringLiteral("a.txt")); ++attempt) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--import-child"), m_db->connectionString(), folder()});
            QVERIFY(child.waitForStarted());
            QThread::msleep(random.bounded(40, 160));
            if (child.state() == QProcess::Running) {
                child.kill();
                ++kills;
            }
            QVERIFY(child.waitForFinished());
        }
        QVERIFY2(kills > 1, "the child was never killed part-way");
        if (exists(QStringLiteral("a.txt")))
            QCOMPARE(run(), ImportRun::Result::Finished);
        QVERIFY(!exists(QStringLiteral("a.txt")));
        QCOMPARE(allRows(*m_db), allRows(clean));
    }

    void finishedFileWhoseMoveFailedIsNotImportedAgain()
    {
        writeFile(QStringLiteral("a.txt"), {QStringLiteral("20240315,08:20:00,1,E001,王小明,Check-In")});
        QVERIFY(QDir(folder()).mkpath(QStringLiteral("ok/a.txt")));
        QCOMPARE(run(), ImportRun::Result::Finished);
        QCOMPARE(m_entries.size(), 1);
        QVERIFY(m_entries.first().startsWith(QStringLiteral("[2024-03-16 02.00.01.250] 匯入發生錯誤 (")));
        QVERIFY(exists(QStringLiteral("a.txt")));

        QVERIFY(QDir(folder() + QStringLiteral("ok/a.txt")).removeRecursively());
        m_entries.clear();
        QCOMPARE(run(), ImportRun::Result::Finished);
        QCOMPARE(m_entries, QStringList{"[2024-03-16 02.00.01.250] a.txt-匯入完畢"});
        QCOMPARE(clockIns(), QStringList{"1130315001 1130315 08:20:00 E001 首刷 0"});
        QVERIFY(!exists(QStringLiteral("a.txt")) && exists(QStringLiteral("ok/a.txt")));
    }

    void fileChangedAfterAPartialImportIsLeft()
    {
        QStringList lines{QStringLiteral("20240315,08:20:00,1,E001,王小明,Check-In"),
                          QStringLiteral("20240315,09:20:00,1,E001,王小明,Check-In")};
        writeFile(QStringLiteral("a.txt"), lines);
        int calls = 0;
        QCOMPARE(run(QString(), "1", [&] { return ++calls < 2; }), ImportRun::Result::Stopped);
        lines[0] = QStringLiteral("20240315,08:25:00,1,E001,王小明,Check-In");
        writeFile(QStringLiteral("a.txt"), lines);

        m_entries.clear();
        QCOMPARE(run(), ImportRun::Result::Finished);
        QCOMPARE(m_entries,
                 QStringList{"[2024-03-16 02.00.01.250] 匯入發生錯誤 (a.txt 已匯入至第1行後內容遭變更，未再匯入)"});
        QCOMPARE(clockIns(), QStringList{"1130315001 1130315 08:20:00 E001 首刷 0"});
        QVERIFY(exists(QStringLiteral("a.txt")));

        // Its mark went with the change: the version in place is imported
        // next as a file delivered again.
        m_entries.clear();
        QCOMPARE(run(), ImportRun::Result::Finished);
        QCOMPARE(m_entries, QStringList{"[2024-03-16 02.00.01.250] a.txt-匯入完畢"});
        QCOMPARE(clockIns(),
                 (QStringList{"1130315001 1130315 08:20:00 E001 首刷 0", "1130315002 1130315 08:25:00 E001 二刷 0",
                              "1130315003 1130315 09:20:00 E001 三刷 0"}));
        QVERIFY(!exists(QStringLiteral("a.txt")));
    }

    // A time clock still writing the file: the line it adds during the run
    // is neither lost with the file nor imported twice.
    void lineAddedDuringTheRunIsImportedByTheNext()
    {
        writeFile(QStringLiteral("a.txt"), {QStringLiteral("20240315,08:20:00,1,E001,王小明,Check-In")});
        bool appended = false;
        QCOMPARE(run(QString(), "1",
                     [&] {
                         if (!appended && !clockIns().isEmpty()) {
                             QFile file(folder() + QStringLiteral("a.txt"));
                             appended = file.open(QIODevice::Append)
                                        && file.write(TextFile::encodeAnsi(
                                                          QStringLiteral("20240315,17:20:00,1,E001,王小明,Check-Out"))
                                                      + "\r\n")
                                               > 0;
                         }
                         return true;
                     }),
                 ImportRun::Result::Finished);
        QVERIFY(appended);
        QVERIFY(exists(QStringLiteral("a.txt")));
        QVERIFY(m_entries.isEmpty());

        QCOMPARE(run(), ImportRun::Result::Finished);
        QCOMPARE(clockIns(), QStringList{"1130315001 1130315 08:20:00 E001 首刷 0"});
        QCOMPARE(clockOuts(), QStringList{"1130315001 1130315 17:20:00 E001 首刷"});
        QVERIFY(!exists(QStringLiteral("a.txt")));
        QString copy;
        QVERIFY(TextFile::read(folder() + QStringLiteral("ok/a.txt"), &copy));
        QCOMPARE(copy.count(QLatin1Char('\n')), 2);
    }

    // A file rewritten in its place, at the same size, while it is imported:
    // every line stored by that run is of the version it checked, the lines
    // read after the change are not stored, the batch open then is rolled
    // back, and the file is left with its change listed, whether the change is
    // met in a piece read after it or only by the copy into ok/ once every line
    // is committed. The next run takes the version then in place as a file
    // delivered again, from its first line: the punches the first version
    // stored stay and count as already imported, whatever line of it changed.
    void fileRewrittenInItsPlaceDuringTheRunIsLeft_data()
    {
        QTest::addColumn<int>("batchLines");
        QTest::addColumn<int>("rewriteAtCall"); // the run's start is call 1, each punch's line one more
        QTest::addColumn<QList<int>>("rewritten");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<int>("storedLines"); // those of the first version stored by that run
        QTest::addColumn<QStringList>("later");
        QTest::addColumn<bool>("laterImports"); // the next run stores the version then in place

        // The punches' lines: 1 and 1000 in the file's first piece, 1202 in its second.
        const QString other = QStringLiteral("E003,林志強");
        const QString left = QStringLiteral("[2024-03-16 02.00.01.250] 匯入發生錯誤 (a.txt %1)");
        const QString done = QStringLiteral("[2024-03-16 02.00.01.250] a.txt-匯入完畢");
        const QString twoStored = QStringLiteral("[2024-03-16 02.00.01.250] a.txt 未匯入 2 行：已匯入過 2 行");
        QTest::newRow("before its first commit, met in a later piece")
            << 500 << 2 << QList<int>{0, 999, 1201} << other << 0 << QStringList{done} << true;
        QTest::newRow("after a commit, the lines marked done kept")
            << 1 << 2 << QList<int>{1201} << other << 1000 << QStringList{twoStored, done} << true;
        QTest::newRow("after a commit, a line marked done changed")
            << 1 << 2 << QList<int>{0, 999, 1201} << other << 1000 << QStringList{done} << true;
        QTest::newRow("after a commit, into a malformed line")
            << 1 << 2 << QList<int>{1201} << QStringLiteral("E001;王小明") << 1000
            << QStringList{left.arg("第1202行欄位不足六個")} << false;
        QTest::newRow("after the last commit, met only by the copy")
            << 1 << 4 << QList<int>{1201} << other << 1202 << QStringList{twoStored, done} << true;
    }

    void fileRewrittenInItsPlaceDuringTheRunIsLeft()
    {
        QFETCH(int, batchLines);
        QFETCH(int, rewriteAtCall);
        QFETCH(QList<int>, rewritten);
        QFETCH(QString, replacement);
        QFETCH(int, storedLines);
        QFETCH(QStringList, later);
        QFETCH(bool, laterImports);
        QStringList lines;
        for (int i = 0; i < 1202; ++i)
            lines << QString(60, QLatin1Char(' '));
        lines[0] = QStringLiteral("20240315,08:20:00,1,E001,王小明,Check-In");
        lines[999] = QStringLiteral("20240315,09:20:00,1,E001,王小明,Check-In");
        lines[1201] = QStringLiteral("20240315,10:20:00,1,E001,王小明,Check-In");
        writeFile(QStringLiteral("a.txt"), lines);
        QStringList second = lines;
        for (const int i : rewritten)
            second[i].replace(QStringLiteral("E001,王小明"), replacement);
        const QByteArray bytes = TextFile::encodeAnsi(second.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        QCOMPARE(bytes.size(), QFileInfo(folder() + QStringLiteral("a.txt")).size());

        m_batchLines = batchLines;
        int calls = 0;
        bool done = false;
        QCOMPARE(run(QString(), "1",
                     [&] {
                         if (++calls == rewriteAtCall) {
                             QFile file(folder() + QStringLiteral("a.txt"));
                             done = file.open(QIODevice::ReadWrite) && file.write(bytes) == bytes.size();
                         }
                         return true;
                     }),
                 ImportRun::Result::Finished);
        QVERIFY(done);
        QCOMPARE(m_entries, QStringList{"[2024-03-16 02.00.01.250] 匯入發生錯誤 (a.txt 匯入中內容遭變更，未再匯入)"});
        QCOMPARE(allRows(*m_db), rowsOfOneImport(lines.mid(0, storedLines)));
        QVERIFY(exists(QStringLiteral("a.txt")) && !exists(QStringLiteral("ok/a.txt")));
        QCOMPARE(loggedFinishes(QStringLiteral("a.txt")), 0);

        m_entries.clear();
        m_batchLines = 0;
        QCOMPARE(run(), ImportRun::Result::Finished);
        QCOMPARE(m_entries, later);
        const QStringList first = lines.mid(0, storedLines);
        QCOMPARE(allRows(*m_db), rowsOfOneImport(laterImports ? first + second : first));
        QCOMPARE(exists(QStringLiteral("a.txt")), !laterImports);
        QCOMPARE(exists(QStringLiteral("ok/a.txt")), laterImports);
        QCOMPARE(loggedFinishes(QStringLiteral("a.txt")), laterImports ? 1 : 0);
    }

    // A file renamed over, rewritten or added to while a run imports it,
    // before its copy into ok/ or between that copy and the removal of its
    // name: the name goes only while it gives the file imported, unchanged to
    // its last byte. A change is listed and drops the file's mark, so that the
    // next run takes the version then in place as delivered again (each punch
    // stored once); lines added at its end are no change, and the next run
    // imports them after those marked done.
    void fileChangedUnderTheRunIsNotLost_data()
    {
        QTest::addColumn<QString>("when"); // "line": after its first line; "copy": before the copy; "removal"
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("second");
        QTest::addColumn<bool>("copied"); // the first version in ok/ after the first run
        QTest::addColumn<QStringList>("later");

        const QString in = QStringLiteral("20240315,08:20:00,1,E001,王小明,Check-In");
        const QString other = QStringLiteral("20240315,08:25:00,1,E002,陳美玲,Check-In");
        const QString out = QStringLiteral("20240315,17:20:00,1,E001,王小明,Check-Out");
        const QString sameSize = QStringLiteral("20240315,08:21:00,1,E001,王小明,Check-In");
        const QString done = QStringLiteral("[2024-03-16 02.00.01.250] a.txt-匯入完畢");
        const auto stored = [](int lines) {
            return QStringLiteral("[2024-03-16 02.00.01.250] a.txt 未匯入 %1 行：已匯入過 %1 行").arg(lines);
        };
        QTest::newRow("renamed over during the import, another size")
            << "line"
            << "rename" << QStringList{in, other, out} << true << QStringList{stored(2), done};
        QTest::newRow("rewritten in place before the copy, another size")
            << "copy"
            << "rewrite" << QStringList{out} << false << QStringList{done};
        QTest::newRow("renamed over between the copy and the removal")
            << "removal"
            << "rename" << QStringList{in, other, out} << true << QStringList{stored(2), done};
        QTest::newRow("rewritten in place between the copy and the removal, same size")
            << "removal"
            << "rewrite" << QStringList{sameSize, other} << true << QStringList{stored(1), done};
        QTest::newRow("added to between the copy and the removal")
            << "removal"
            << "append" << QStringList{in, other, out} << true << QStringList{done};
    }

    void fileChangedUnderTheRunIsNotLost()
    {
        QFETCH(QString, when);
        QFETCH(QString, change);
        QFETCH(QStringList, second);
        QFETCH(bool, copied);
        QFETCH(QStringList, later);
        const QStringList first{QStringLiteral("20240315,08:20:00,1,E001,王小明,Check-In"),
                                QStringLiteral("20240315,08:25:00,1,E002,陳美玲,Check-In")};
        writeFile(QStringLiteral("a.txt"), first);
        const QString path = folder() + QStringLiteral("a.txt");
        bool changed = false;
        const auto makeChange = [&] {
            if (change == QLatin1String("rename")) {
                changed = TextFile::writeLines(folder() + QStringLiteral("a.new"), second)
                          && ::rename(QFile::encodeName(folder() + QStringLiteral("a.new")).constData(),
                                      QFile::encodeName(path).constData())
                                 == 0;
            } else {
                QFile file(path);
                const QStringList added = change == QLatin1String("append") ? second.mid(first.size()) : second;
                const QByteArray bytes =
                    TextFile::encodeAnsi(added.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
                changed = file.open(change == QLatin1String("append") ? QIODevice::Append : QIODevice::WriteOnly)
                          && file.write(bytes) == bytes.size();
            }
        };
        ImportRun importRun(contextFor(m_db->connectionString(), folder(), QString(), QStringLiteral("1")));
        importRun.onEntry = [&](ImportRun::EntryKind, const QString &text) { m_entries << text; };
        int calls = 0;
        importRun.betweenLines = [&] {
            ++calls;
            if ((when == QLatin1String("line") && calls == 2) || (when == QLatin1String("copy") && calls == 3))
                makeChange();
            return true;
        };
        importRun.beforeRemoval = [&](const QByteArray &) {
            if (when == QLatin1String("removal"))
                makeChange();
        };
        importRun.batchLines = 1;
        QCOMPARE(importRun.run(), ImportRun::Result::Finished);
        QVERIFY(changed);
        QCOMPARE(m_entries,
                 change == QLatin1String("append")
                     ? QStringList()
                     : QStringList{"[2024-03-16 02.00.01.250] 匯入發生錯誤 (a.txt 匯入中內容遭變更，未再匯入)"});
        QCOMPARE(allRows(*m_db), rowsOfOneImport(first));
        QString text;
        QVERIFY(TextFile::read(path, &text));
        QCOMPARE(text, second.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        QCOMPARE(exists(QStringLiteral("ok/a.txt")), copied);
        QCOMPARE(exists(QStringLiteral("log/a.txt.progress")), change == QLatin1String("append"));
        QCOMPARE(loggedFinishes(QStringLiteral("a.txt")), 0);

        m_entries.clear();
        QCOMPARE(run(), ImportRun::Result::Finished);
        QCOMPARE(m_entries, later);
        QCOMPARE(allRows(*m_db), rowsOfOneImport(first + second));
        QVERIFY(!exists(QStringLiteral("a.txt")));
        QVERIFY(TextFile::read(folder() + QStringLiteral("ok/a.txt"), &text));
        QCOMPARE(text, second.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        QCOMPARE(loggedFinishes(QStringLiteral("a.txt")), 1);
    }

    // A finished file is logged once, whichever step of finishing it a run
    // was killed at: the state that kill leaves is put down, and the next
    // run finishes the file and logs it unless its line went in.
    void finishedFileIsLoggedOnce_data()
    {
        QTest::addColumn<bool>("inputLeft");
        QTest::addColumn<QStringList>("okFiles");
        QTest::addColumn<QByteArray>("progress");
        QTest::addColumn<QStringList>("logs"); // "<yyyyMMdd> <line>" each
        QTest::addColumn<bool>("loggedNow");

        const QByteArray end = formatProgressMark({1, chainOfLines(kFinished, 1), ProgressMark::End, QString()});
        const QString earlier = QStringLiteral("2024-03-16 01.59.00.000");
        const QByteArray logMark = formatLogMark({QDate(2024, 3, 16), earlier});
        const QString line = "20240316 [" + earlier + "] a.txt-匯入完畢";
        QTest::newRow("killed while copying the file into ok/")
            << true << QStringList{".Feldrin-copy.QwErTy"} << end << QStringList() << true;
        QTest::newRow("killed before removing the file")
            << true << QStringList{"a.txt"} << end << QStringList() << true;
        QTest::newRow("killed before its log mark") << false << QStringList{"a.txt"} << end << QStringList() << true;
        QTest::newRow("killed between its log mark and its log line")
            << false << QStringList{"a.txt"} << end + logMark << QStringList() << true;
        QTest::newRow("killed between its log line and the end of its progress file")
            << false << QStringList{"a.txt"} << end + logMark << QStringList{line} << false;
        QTest::newRow("killed the same way just before midnight")
            << false << QStringList{"a.txt"}
            << end + formatLogMark({QDate(2024, 3, 15), QStringLiteral("2024-03-15 23.59.59.900")})
            << QStringList{"20240315 [2024-03-15 23.59.59.900] a.txt-匯入完畢"} << false;
        QTest::newRow("the log mark of an earlier delivery, logged")
            << false << QStringList{"a.txt"} << end + logMark + end << QStringList{line} << true;
    }

    void finishedFileIsLoggedOnce()
    {
        QFETCH(bool, inputLeft);
        QFETCH(QStringList, okFiles);
        QFETCH(QByteArray, progress);
        QFETCH(QStringList, logs);
        QFETCH(bool, loggedNow);
        if (inputLeft)
            writeFile(QStringLiteral("a.txt"), kFinished);
        QVERIFY(QDir(folder()).mkpath(QStringLiteral("ok")) && QDir(folder()).mkpath(QStringLiteral("log")));
        for (const QString &name : okFiles)
            QVERIFY(TextFile::writeLines(folder() + QStringLiteral("ok/") + name, kFinished));
        QFile mark(folder() + QStringLiteral("log/a.txt.progress"));
        QVERIFY(mark.open(QIODevice::WriteOnly) && mark.write(progress) == progress.size());
        mark.close();
        QStringList before;
        for (const QString &entry : logs) {
            QVERIFY(TextFile::writeLines(folder() + QStringLiteral("log/%1.txt").arg(entry.left(8)), {entry.mid(9)}));
            before << entry.mid(9);
        }

        QCOMPARE(run(), ImportRun::Result::Finished);
        const QString now = QStringLiteral("[2024-03-16 02.00.01.250] a.txt-匯入完畢");
        QCOMPARE(m_entries, loggedNow ? QStringList{now} : QStringList());
        QCOMPARE(loggedFinishes(QStringLiteral("a.txt")), int(before.size()) + (loggedNow ? 1 : 0));
        QString today;
        QVERIFY(TextFile::read(folder() + QStringLiteral("log/20240316.txt"), &today));
        QCOMPARE(today.count(now), loggedNow ? 1 : 0);
        QVERIFY(!mark.exists());
        QVERIFY(!exists(QStringLiteral("a.txt")));
        QCOMPARE(QDir(folder() + QStringLiteral("ok")).entryList(QDir::Files | QDir::Hidden), QStringList{"a.txt"});
        QVERIFY(clockIns().isEmpty());
    }

    // The same kill in a real run: its progress file as it stood when the
    // file's line had gone into the log.
    void killedAfterTheLogLineLogsOnce()
    {
        writeFile(QStringLiteral("a.txt"), kFinished);
        const QString progressPath = folder() + QStringLiteral("log/a.txt.progress");
        QByteArray progress;
        ImportRun importRun(contextFor(m_db->connectionString(), folder(), QString(), QStringLiteral("1")));
        importRun.onEntry = [&](ImportRun::EntryKind kind, const QString &) {
            QFile file(progressPath);
            if (kind == ImportRun::EntryKind::Finished && file.open(QIODevice::ReadOnly))
                progress = file.readAll();
        };
        QCOMPARE(importRun.run(), ImportRun::Result::Finished);
        QVERIFY(!progress.isEmpty());
        QFile file(progressPath);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(progress) == progress.size());
        file.close();

        Clock::advance(60000);
        QCOMPARE(run(), ImportRun::Result::Finished);
        QVERIFY(m_entries.isEmpty());
        QCOMPARE(loggedFinishes(QStringLiteral("a.txt")), 1);
        QVERIFY(!file.exists());
    }

    // Anyone who may write the folder may write log/: a progress mark is
    // taken only for a plain name of a file of the folder, under the name the
    // import gives that file's mark. Any other is listed by its own path and
    // left; it touches nothing, logs nothing and stops no file after it.
    void markNamingNoFileOfTheFolderIsPassedOver_data()
    {
        QTest::addColumn<QByteArray>("named"); // its first entry's name, percent-encoded
        QTest::newRow("a path out of the folder") << QByteArray("..%2F..%2Felsewhere%2Fother.txt");
        QTest::newRow("a path out of the folder, one step") << QByteArray("..%2Felsewhere.txt");
        // Not UTF-8, so its mark's name is the hash its own name gives.
        QTest::newRow("a path out of the folder, not UTF-8") << QByteArray("..%2Felsewhere%2F%FF.txt");
        QTest::newRow("a folder that does not exist") << QByteArray("nowhere%2Fx.txt");
        QTest::newRow("an absolute path") << QByteArray("%2Fx.txt");
        QTest::newRow("the parent folder") << QByteArray("..");
        QTest::newRow("the folder itself") << QByteArray(".");
        QTest::newRow("no name") << QByteArray();
        QTest::newRow("a NUL") << QByteArray("x%00.txt");
        QTest::newRow("a file whose mark has another name") << QByteArray("20240101.txt");
    }

    void markNamingNoFileOfTheFolderIsPassedOver()
    {
        QFETCH(QByteArray, named);
        // The mark of a file someone else imports, outside the folder.
        const QString elsewhere = m_dir->path() + QStringLiteral("/elsewhere/");
        QVERIFY(QDir().mkpath(elsewhere) && QDir(folder()).mkpath(QStringLiteral("log")));
        const QByteArray end = formatProgressMark({1, chainOfLines(kFinished, 1), ProgressMark::End, QString()});
        for (const QString &outside : {QStringLiteral("other.txt.progress"), QStringLiteral("x.txt.progress")}) {
            QFile file(elsewhere + outside);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(end) == end.size());
        }
        const QByteArray markName =
            QCryptographicHash::hash(QByteArray::fromPercentEncoding(named), QCryptographicHash::Sha1).toHex()
            + ".progress";
        const QString markPath = folder() + QStringLiteral("log/") + QString::fromLatin1(markName);
        const QByteArray mark = "name " + named + '\n' + end;
        QFile file(markPath);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(mark) == mark.size());
        file.close();
        writeFile(QStringLiteral("20240315.txt"), kFinished);

        for (int run = 0; run < 2; ++run) {
            m_entries.clear();
            QCOMPARE(this->run(), ImportRun::Result::Finished);
            QCOMPARE(m_entries.value(0),
                     "[2024-03-16 02.00.01.250] 匯入發生錯誤 (" + markPath + " 不是本資料夾檔案的匯入進度，略過)");
        }
        QCOMPARE(m_entries.size(), 1);
        QCOMPARE(clockIns(), QStringList{"1130315001 1130315 08:20:00 E001 首刷 0"});
        QCOMPARE(loggedFinishes(QStringLiteral("20240315.txt")), 1);
        QCOMPARE(namesIn(folder() + LogFolderName), (QList<QByteArray>{"20240316.txt", markName}));
        QCOMPARE(namesIn(elsewhere), (QList<QByteArray>{"other.txt.progress", "x.txt.progress"}));
        for (const QString &outside : {QStringLiteral("other.txt.progress"), QStringLiteral("x.txt.progress")}) {
            QFile kept(elsewhere + outside);
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), end);
        }
        QCOMPARE(namesIn(m_dir->path()), (QList<QByteArray>{"clock", "elsewhere"}));
        QCOMPARE(namesIn(folder()), (QList<QByteArray>{"error", "log", "ok"}));
    }

    // A time clock delivering a file again, as it was or grown: the punches
    // already stored are counted, not stored again, and derive nothing again.
    void fileDeliveredAgain_data()
    {
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QStringList>("second");
        QTest::addColumn<QString>("summary");

        const QStringList day{QStringLiteral("20240315,08:45:10,1,E001,王小明,Check-In"),
                              QStringLiteral("20240315,08:10:00,1,E003,林志強,Check-In"),
                              QStringLiteral("20240315,21:20:00,1,E001,王小明,Overtime: Out")};
        const QStringList more{QStringLiteral("20240315,19:40:00,1,E001,王小明,Overtime: Out"),
                               QStringLiteral("20240315,17:45:00,1,E003,林志強,Check-Out")};
        QTest::newRow("unchanged") << day << day << "a.txt 未匯入 3 行：已匯入過 3 行";
        QTest::newRow("grown") << day << day + more << "a.txt 未匯入 3 行：已匯入過 3 行";
        QTest::newRow("grown, with an unknown employee")
            << day << day + more + QStringList{QStringLiteral("20240315,09:00:00,1,E404,某甲,Check-In")}
            << "a.txt 未匯入 4 行：員工代號不存在 E404（1 行）；已匯入過 3 行";
    }

    void fileDeliveredAgain()
    {
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);
        QFETCH(QString, summary);
        writeFile(QStringLiteral("a.txt"), first);
        QCOMPARE(run(), ImportRun::Result::Finished);
        writeFile(QStringLiteral("a.txt"), second);
        m_entries.clear();

        QCOMPARE(run(), ImportRun::Result::Finished);
        QCOMPARE(m_entries,
                 (QStringList{"[2024-03-16 02.00.01.250] " + summary, "[2024-03-16 02.00.01.250] a.txt-匯入完畢"}));
        QCOMPARE(allRows(*m_db), rowsOfOneImport(second));
        QVERIFY(!exists(QStringLiteral("a.txt")));
        QString copy;
        QVERIFY(TextFile::read(folder() + QStringLiteral("ok/a.txt"), &copy));
        QCOMPARE(copy, second.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        QCOMPARE(loggedFinishes(QStringLiteral("a.txt")), 2);
    }

    // A run stopped right after a line whose punch was stored already: that
    // line left no mark, so the next run reads it again and counts it again,
    // neither storing it nor losing the line after it.
    void resumeAfterAStoredPunch()
    {
        const QStringList lines{QStringLiteral("20240315,08:20:00,1,E001,王小明,Check-In"),
                                QStringLiteral("20240315,08:20:00,1,E001,王小明,Check-In"),
                                QStringLiteral("20240315,09:00:00,1,E002,陳美玲,Check-In")};
        writeFile(QStringLiteral("a.txt"), lines);
        int calls = 0;
        QCOMPARE(run(QString(), "1", [&] { return ++calls < 3; }), ImportRun::Result::Stopped); // after line 2
        QVERIFY(m_entries.isEmpty());

        QCOMPARE(run(), ImportRun::Result::Finished);
        QCOMPARE(m_entries, (QStringList{"[2024-03-16 02.00.01.250] a.txt 未匯入 1 行：已匯入過 1 行",
                                         "[2024-03-16 02.00.01.250] a.txt-匯入完畢"}));
        QCOMPARE(allRows(*m_db), rowsOfOneImport(lines));
    }

    void linkedFileIsLeftAlone()
    {
        const QString target = m_dir->path() + QStringLiteral("/elsewhere.txt");
        QVERIFY(TextFile::writeLines(target, {QStringLiteral("20240315,08:20:00,1,E001,王小明,Check-In")}));
        QVERIFY(QFile::link(target, folder() + QStringLiteral("a.txt")));
        writeFile(QStringLiteral("b.txt"), {QStringLiteral("20240315,08:45:10,1,E003,林志強,Check-In")});

        QCOMPARE(run(), ImportRun::Result::Finished);
        QCOMPARE(m_entries, (QStringList{"[2024-03-16 02.00.01.250] 匯入發生錯誤 (a.txt 是符號連結，未匯入)",
                                         "[2024-03-16 02.00.01.250] b.txt-匯入完畢"}));
        QCOMPARE(clockIns(), QStringList{"1130315001 1130315 08:45:10 E003 首刷 0"});
        QVERIFY(QFileInfo(folder() + QStringLiteral("a.txt")).isSymLink());
        QVERIFY(QFileInfo::exists(target));
        QVERIFY(!exists(QStringLiteral("ok/a.txt")));
    }

    // A link in place of a subfolder of the run, or of the day's log:
    // nothing is read or written through it.
    void linkInTheRunsPlaceIsNotFollowed_data()
    {
        QTest::addColumn<QString>("link");
        QTest::newRow("ok") << "ok";
        QTest::newRow("error") << "error";
        QTest::newRow("log") << "log";
        QTest::newRow("the day's log") << "log/20240316.txt";
    }

    void linkInTheRunsPlaceIsNotFollowed()
    {
        QFETCH(QString, link);
        const QString elsewhere = m_dir->path() + QStringLiteral("/elsewhere");
        QVERIFY(QDir().mkpath(elsewhere));
        const bool toFile = link.contains(QLatin1Char('/'));
        const QString target = toFile ? elsewhere + QStringLiteral("/mark") : elsewhere;
        if (toFile) {
            QVERIFY(QDir(folder()).mkpath(QStringLiteral("log")));
            QVERIFY(TextFile::writeLines(target, {QStringLiteral("x")}));
        }
        QVERIFY(QFile::link(target, folder() + link));
        writeFile(QStringLiteral("a.txt"), {QStringLiteral("20240315,08:20:00,1,E001,王小明,Check-In")});

        QCOMPARE(run(), ImportRun::Result::Failed);
        QCOMPARE(m_entries,
                 QStringList{"[2024-03-16 02.00.01.250] 匯入發生錯誤 (" + folder() + link + " 是符號連結，不寫入)"});
        QVERIFY(clockIns().isEmpty());
        QVERIFY(exists(QStringLiteral("a.txt")));
        QCOMPARE(QDir(elsewhere).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 toFile ? QStringList{"mark"} : QStringList());
        if (toFile)
            QCOMPARE(QFileInfo(target).size(), 3);
    }

    // In a folder every account may write, another may swap ok/ or log/
    // for a link once the run has looked at them (when its first progress
    // mark appears): what the run does after that still lands in the folder
    // it opened, never through the link.
    void subFolderSwappedForALinkDuringTheRun_data()
    {
        QTest::addColumn<QString>("sub");
        QTest::newRow("ok") << "ok";
        QTest::newRow("log") << "log";
    }

    void subFolderSwappedForALinkDuringTheRun()
    {
        QFETCH(QString, sub);
        writeFile(QStringLiteral("a.txt"), {QStringLiteral("20240315,08:20:00,1,E001,王小明,Check-In"),
                                            QStringLiteral("20240315,08:25:00,1,E002,陳美玲,Check-In")});
        const QString elsewhere = m_dir->path() + QStringLiteral("/elsewhere/");
        QVERIFY(QDir().mkpath(elsewhere));
        QVERIFY(TextFile::writeLines(elsewhere + QStringLiteral("a.txt"), {QStringLiteral("private")}));
        QVERIFY(::chmod(QFile::encodeName(elsewhere + QStringLiteral("a.txt")).constData(), 0600) == 0);
        bool swapped = false;
        QCOMPARE(run(QString(), "1",
                     [&] {
                         if (!swapped && exists(QStringLiteral("log/a.txt.progress")))
                             swapped = QFile::rename(folder() + sub, folder() + sub + QStringLiteral(".real"))
                                       && QFile::link(elsewhere, folder() + sub);
                         return true;
                     }),
                 ImportRun::Result::Finished);
        QVERIFY(swapped);
        QCOMPARE(m_entries, QStringList{"[2024-03-16 02.00.01.250] a.txt-匯入完畢"});
        QCOMPARE(clockIns().size(), 2);
        QCOMPARE(namesIn(elsewhere), QList<QByteArray>{"a.txt"});
        QCOMPARE(permissionsOf(elsewhere + QStringLiteral("a.txt")), 0600);
        QString kept;
        QVERIFY(TextFile::read(elsewhere + QStringLiteral("a.txt"), &kept));
        QCOMPARE(kept, QStringLiteral("private\r\n"));
        const QString ok = folder() + (sub == QLatin1String("ok") ? QStringLiteral("ok.real/") : QStringLiteral("ok/"));
        const QString log =
            folder() + (sub == QLatin1String("log") ? QStringLiteral("log.real/") : QStringLiteral("log/"));
        QCOMPARE(namesIn(ok), QList<QByteArray>{"a.txt"});
        QCOMPARE(namesIn(log), QList<QByteArray>{"20240316.txt"});
        QString logged;
        QVERIFY(TextFile::read(log + QStringLiteral("20240316.txt"), &logged));
        QCOMPARE(logged, QStringLiteral("[2024-03-16 02.00.01.250] a.txt-匯入完畢\r\n"));
        QVERIFY(!exists(QStringLiteral("a.txt")));
    }

    // A named pipe in place of a file the run reads or adds to: the run
    // says so and ends, without opening it (an open would wait for the
    // pipe's other end).
    void pipeInTheRunsPlaceBlocksNothing_data()
    {
        QTest::addColumn<QString>("pipe");
        QTest::addColumn<int>("opener");
        QTest::newRow("the day's log") << "log/20240316.txt" << int(FifoWatch::Writers);
    }

    void pipeInTheRunsPlaceBlocksNothing()
    {
        QFETCH(QString, pipe);
        QFETCH(int, opener);
        writeFile(QStringLiteral("a.txt"), {QStringLiteral("20240315,08:20:00,1,E001,王小明,Check-In")});
        QVERIFY(QDir(folder()).mkpath(QStringLiteral("log")));
        FifoWatch watch(folder() + pipe, FifoWatch::Side(opener));
        QVERIFY(watch.isMade());

        QCOMPARE(run(), ImportRun::Result::Failed);
        QCOMPARE(watch.opened(), 0);
        QCOMPARE(m_entries, QStringList{"[2024-03-16 02.00.01.250] 匯入發生錯誤 (" + folder() + pipe
                                        + " 是具名管道，不是一般檔案)"});
        QVERIFY(clockIns().isEmpty());
        QVERIFY(exists(QStringLiteral("a.txt")));
    }

    // Anyone who may write log/ may put something at a file's progress mark:
    // that file waits, listed with what stands there, which is neither
    // opened nor followed; the files after it are imported, and the file is
    // once the entry is gone.
    void entryAtAMarksPlaceLeavesItsFileAlone_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("kind");
        QTest::newRow("a folder") << "folder"
                                  << "資料夾";
        QTest::newRow("a dangling link") << "dangling"
                                         << "符號連結";
        QTest::newRow("a link to a file") << "link"
                                          << "符號連結";
        QTest::newRow("a named pipe") << "pipe"
                                      << "具名管道";
    }

    void entryAtAMarksPlaceLeavesItsFileAlone()
    {
        QFETCH(QString, entry);
        QFETCH(QString, kind);
        writeFile(QStringLiteral("a.txt"), kFinished);
        writeFile(QStringLiteral("b.txt"), {QStringLiteral("20240315,08:45:10,1,E003,林志強,Check-In")});
        QVERIFY(QDir(folder()).mkpath(QStringLiteral("log")));
        const QString mark = folder() + QStringLiteral("log/a.txt.progress");
        const QString target = m_dir->path() + QStringLiteral("/elsewhere");
        std::unique_ptr<FifoWatch> watch;
        if (entry == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(mark));
        else if (entry == QLatin1String("pipe"))
            watch = std::make_unique<FifoWatch>(mark, FifoWatch::Readers);
        else
            QVERIFY(QFile::link(target, mark));
        if (watch)
            QVERIFY(watch->isMade());
        if (entry == QLatin1String("link"))
            QVERIFY(TextFile::writeLines(target, {QStringLiteral("x")}));

        QCOMPARE(run(), ImportRun::Result::Finished);
        QCOMPARE(m_entries,
                 (QStringList{"[2024-03-16 02.00.01.250] 匯入發生錯誤 (a.txt：" + mark + " 是" + kind + "，未匯入)",
                              "[2024-03-16 02.00.01.250] b.txt-匯入完畢"}));
        QCOMPARE(clockIns(), QStringList{"1130315001 1130315 08:45:10 E003 首刷 0"});
        QVERIFY(exists(QStringLiteral("a.txt")));
        if (watch)
            QCOMPARE(watch->opened(), 0);
        if (entry == QLatin1String("link"))
            QCOMPARE(QFileInfo(target).size(), 3);
        else
            QVERIFY(!QFileInfo::exists(target));

        watch.reset();
        QVERIFY(std::filesystem::remove_all(QFile::encodeName(mark).toStdString()) > 0);
        m_entries.clear();
        QCOMPARE(run(), ImportRun::Result::Finished);
        QCOMPARE(m_entries, QStringList{"[2024-03-16 02.00.01.250] a.txt-匯入完畢"});
        QCOMPARE(clockIns().size(), 2);
    }

    // Anyone who may write ok/ may put a folder where a finished file's copy
    // goes: that file stays, listed, its lines stored once, and the files
    // after it are imported, at this run and the next.
    void entryAtACopysPlaceStopsNoRun()
    {
        writeFile(QStringLiteral("a.txt"), kFinished);
        writeFile(QStringLiteral("b.txt"), {QStringLiteral("20240315,08:45:10,1,E003,林志強,Check-In")});
        QVERIFY(QDir(folder()).mkpath(QStringLiteral("ok/a.txt")));

        for (int run = 1; run <= 2; ++run) {
            m_entries.clear();
            const ImportRun::Result result = this->run();
            const QString said = m_entries.join(QLatin1Char('\n'));
            QVERIFY2(result == ImportRun::Result::Finished, qPrintable(said));
            QVERIFY2(said.contains(QStringLiteral("a.txt")) && !said.contains(QStringLiteral("a.txt-匯入完畢")),
                     qPrintable(said));
            QCOMPARE(clockIns(), (QStringList{"1130315001 1130315 08:20:00 E001 首刷 0",
                                              "1130315002 1130315 08:45:10 E003 首刷 0"}));
            QVERIFY(exists(QStringLiteral("a.txt")));
            QVERIFY(!exists(QStringLiteral("b.txt")));
            QVERIFY(QFileInfo(folder() + QStringLiteral("ok/a.txt")).isDir());
        }
        QCOMPARE(loggedFinishes(QStringLiteral("b.txt")), 1);
    }

    // The import hashes a name that is not UTF-8 into its mark's name, so a
    // mark whose own name is not UTF-8 is none of its own, whatever it holds:
    // listed and left at every run, it logs no file as imported.
    void markWhoseNameIsNotUtf8IsPassedOver()
    {
        QVERIFY(QDir(folder()).mkpath(QStringLiteral("log")));
        const QByteArray markName("\xff.txt.progress");
        const QByteArray end = formatProgressMark({1, chainOfLines(kFinished, 1), ProgressMark::End, QString()});
        const QByteArray markPath = QFile::encodeName(folder() + QStringLiteral("log/")) + markName;
        const int fd = ::open(markPath.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, end.constData(), size_t(end.size())), ssize_t(end.size()));
        ::close(fd);

        for (int run = 1; run <= 2; ++run) {
            m_entries.clear();
            QCOMPARE(this->run(), ImportRun::Result::Finished);
            QCOMPARE(m_entries.size(), 1);
            QVERIFY2(m_entries.value(0).endsWith(QStringLiteral(" 不是本資料夾檔案的匯入進度，略過)")),
                     qPrintable(m_entries.value(0)));
        }
        QCOMPARE(namesIn(folder() + LogFolderName), (QList<QByteArray>{"20240316.txt", markName}));
        QString log;
        QVERIFY(TextFile::read(folder() + QStringLiteral("log/20240316.txt"), &log));
        QVERIFY2(!log.contains(QStringLiteral("匯入完畢")), qPrintable(log));
    }

    // A huge file at a mark's place (a sparse one costs its maker nothing)
    // is not read whole: the run ends well within the memory it may take,
    // and the files beside it are imported.
    void hugeEntryAtAMarksPlaceIsNotReadWhole()
    {
        writeFile(QStringLiteral("a.txt"), kFinished);
        writeFile(QStringLiteral("b.txt"), {QStringLiteral("20240315,08:45:10,1,E003,林志強,Check-In")});
        QVERIFY(QDir(folder()).mkpath(QStringLiteral("log")));
        QFile mark(folder() + QStringLiteral("log/a.txt.progress"));
        QVERIFY(mark.open(QIODevice::WriteOnly) && mark.resize(qint64(1) << 30));
        mark.close();

        QProcess child;
        child.start(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("--bounded-import-child"), m_db->connectionString(), folder(), QStringLiteral("128")});
        QVERIFY(child.waitForFinished(300000));
        const QString said = QString::fromUtf8(child.readAllStandardOutput() + child.readAllStandardError());
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("b.txt-匯入完畢")), qPrintable(said));
        QVERIFY(clockIns().contains(QStringLiteral("1130315001 1130315 08:45:10 E003 首刷 0"))
                || clockIns().contains(QStringLiteral("1130315002 1130315 08:45:10 E003 首刷 0")));
    }

    // What a run killed while it copied a finished file left in ok/ under
    // its copy's temporary name goes; a clerk's files there stay, however
    // they are named, and so do a copy still being written, a link (never
    // followed) and a folder.
    void temporaryCopiesLeftInOkAreRemoved()
    {
        const QString ok = folder() + OkFolderName + QLatin1Char('/');
        QVERIFY(QDir(folder()).mkpath(OkFolderName));
        for (const char *name : {"a.txt", "20240317.txt.edited", "notes.txt.backup", "old.TXT.ZzZzZz", "a.txt.QwErTy",
                                 ".Feldrin-copy.QwErTy", ".Feldrin-copy.Ab12Cd", ".Feldrin-copy.AbCdEfG",
                                 ".Feldrin-copy.LoCkEd", ".Zandrel-copy.QwErTy"})
            QVERIFY(TextFile::writeLines(ok + QLatin1String(name), {QStringLiteral("x")}));
        QFile held(ok + QStringLiteral(".Feldrin-copy.LoCkEd"));
        QVERIFY(held.open(QIODevice::ReadOnly) && ::flock(held.handle(), LOCK_EX | LOCK_NB) == 0);
        const QString target = m_dir->path() + QStringLiteral("/elsewhere");
        QVERIFY(TextFile::writeLines(target, {QStringLiteral("x")}));
        QVERIFY(QFile::link(target, ok + QStringLiteral(".Feldrin-copy.LiNkEd")));
        QVERIFY(QDir(ok).mkdir(QStringLiteral(".Feldrin-copy.FoLdEr")));

        QCOMPARE(run(), ImportRun::Result::Finished);
        QCOMPARE(QDir(ok).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden, QDir::Name),
                 (QStringList{".Feldrin-copy.AbCdEfG", ".Feldrin-copy.FoLdEr", ".Feldrin-copy.LiNkEd",
                              ".Feldrin-copy.LoCkEd", ".Zandrel-copy.QwErTy", "20240317.txt.edited", "a.txt",
                              "a.txt.QwErTy", "notes.txt.backup", "old.TXT.ZzZzZz"}));
        QVERIFY(QFileInfo::exists(target));
    }

    // A name of up to the file system's 255 bytes is imported as any other,
    // whatever its bytes (a share mounted with another character set gives
    // code page 950 names): the names the run derives from it (its progress
    // mark, its copy's temporary name) fit, a stopped run resumes it, and a
    // run killed after logging it finds it logged; the list and the log show
    // it readably. The files after it run too.
    void unusualNameIsImported_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("shown");
        const auto named = [](qsizetype bytes) {
            const QString name = QString(bytes - 4, QLatin1Char('x')) + QStringLiteral(".txt");
            return std::make_pair(name.toUtf8(), name);
        };
        const auto row = [](const char *title, const std::pair<QByteArray, QString> &name) {
            QTest::newRow(title) << name.first << name.second;
        };
        row("246 bytes, the longest whose mark took its suffix", named(246));
        row("247 bytes", named(247));
        row("249 bytes", named(249));
        row("255 bytes", named(255));
        const QString chinese = QString(82, QChar(0x6253)) + QStringLiteral("a.txt");
        row("251 bytes in 82 Chinese characters", {chinese.toUtf8(), chinese});
        row("code page 950", {QByteArray("\xA5\xB4\xA5\x64"
                                         "0318.txt"),
                              QStringLiteral("打卡0318.txt")});
        row("a byte no encoding reads", {QByteArray("z\xFF"
                                                    "0318.txt"),
                                         QStringLiteral("z\\xFF0318.txt")});
        row("255 bytes in code page 950",
            {QByteArray("\xA5\xB4").repeated(125) + "a.txt", QString(125, QChar(0x6253)) + QStringLiteral("a.txt")});
    }

    void unusualNameIsImported()
    {
        QFETCH(QByteArray, name);
        QFETCH(QString, shown);
        QVERIFY(name.size() <= NAME_MAX);
        const QByteArray native = QFile::encodeName(folder());
        writeFile(QStringLiteral("a.txt"), {QStringLiteral("20240315,08:20:00,1,E001,王小明,Check-In")});
        QFile named;
        QVERIFY(named.open(::open((native + name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644),
                           QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
        QVERIFY(named.write(TextFile::encodeAnsi(QStringLiteral("20240315,08:25:00,1,E002,陳美玲,Check-In\r\n"
                                                                "20240315,08:45:10,1,E003,林志強,Check-In\r\n")))
                > 0);
        named.close();
        writeFile(QStringLiteral("龘.txt"), {QStringLiteral("20240315,17:20:00,1,E001,王小明,Check-Out")});
        QCOMPARE(listImportFiles(folder()), (QList<QByteArray>{"a.txt", name, "龘.txt"}));
        // Stopped after the named file's first line.
        int calls = 0;
        QCOMPARE(run(QString(), "1", [&] { return ++calls < 4; }), ImportRun::Result::Stopped);
        QCOMPARE(m_entries, QStringList{"[2024-03-16 02.00.01.250] a.txt-匯入完畢"});
        QCOMPARE(clockIns().size(), 2);

        // A kill after its log line leaves its progress file as it stood then.
        const QString progressPath = folder() + QStringLiteral("log/") + progressFileName(name);
        QByteArray progress;
        m_entries.clear();
        ImportRun importRun(contextFor(m_db->connectionString(), folder(), QString(), QStringLiteral("1")));
        importRun.onEntry = [&](ImportRun::EntryKind kind, const QString &text) {
            m_entries << text;
            QFile file(progressPath);
            if (kind == ImportRun::EntryKind::Finished && text.contains(shown) && file.open(QIODevice::ReadOnly))
                progress = file.readAll();
        };
        QCOMPARE(importRun.run(), ImportRun::Result::Finished);
        QCOMPARE(m_entries, (QStringList{"[2024-03-16 02.00.01.250] " + shown + "-匯入完畢",
                                         "[2024-03-16 02.00.01.250] 龘.txt-匯入完畢"}));
        QCOMPARE(clockIns(),
                 (QStringList{"1130315001 1130315 08:20:00 E001 首刷 0", "1130315002 1130315 08:25:00 E002 首刷 0",
                              "1130315003 1130315 08:45:10 E003 首刷 0"}));
        QCOMPARE(clockOuts().size(), 1);
        QVERIFY(::access((native + name).constData(), F_OK) != 0);
        QCOMPARE(namesIn(folder() + OkFolderName), (QList<QByteArray>{"a.txt", name, "龘.txt"}));
        QVERIFY(!progress.isEmpty());
        QFile file(progressPath);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(progress) == progress.size());
        file.close();

        m_entries.clear();
        QCOMPARE(run(), ImportRun::Result::Finished);
        QVERIFY(m_entries.isEmpty());
        QCOMPARE(loggedFinishes(shown), 1);
        QCOMPARE(namesIn(folder() + LogFolderName), QList<QByteArray>{"20240316.txt"});
    }

    // A name the run cannot handle (here, with its folder, past the
    // system's limit on a path) is listed and passed over; the files after
    // it are imported in the same run.
    void nameTheRunCannotHandleIsPassedOver()
    {
        // A folder whose own files still fit, the copies in its ok/ too.
        QString deep = m_dir->path();
        constexpr qsizetype Depth = PATH_MAX - 120;
        while (deep.size() + 121 < Depth)
            deep += QLatin1Char('/') + QString(120, QLatin1Char('d'));
        deep += QLatin1Char('/') + QString(Depth - deep.size() - 1, QLatin1Char('d'));
        QVERIFY(QDir().mkpath(deep));
        const QString importFolder = deep + QLatin1Char('/');
        const QString name = QString(200, QLatin1Char('m')) + QStringLiteral(".txt");
        QVERIFY(QFile::encodeName(importFolder + name).size() >= PATH_MAX);
        const int folderHandle = ::open(QFile::encodeName(deep).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        QVERIFY(folderHandle >= 0);
        const QByteArray line = TextFile::encodeAnsi(QStringLiteral("20240315,08:25:00,1,E002,陳美玲,Check-In\r\n"));
        const int fileHandle =
            ::openat(folderHandle, QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        QVERIFY(fileHandle >= 0);
        QCOMPARE(::write(fileHandle, line.constData(), size_t(line.size())), ssize_t(line.size()));
        ::close(fileHandle);
        QVERIFY(TextFile::writeLines(importFolder + QStringLiteral("a.txt"),
                                     {QStringLiteral("20240315,08:20:00,1,E001,王小明,Check-In")}));
        QVERIFY(TextFile::writeLines(importFolder + QStringLiteral("z.txt"),
                                     {QStringLiteral("20240315,17:20:00,1,E001,王小明,Check-Out")}));

        ImportRun importRun(contextFor(m_db->connectionString(), importFolder, QString(), QStringLiteral("1")));
        importRun.onEntry = [&](ImportRun::EntryKind, const QString &text) { m_entries << text; };
        const ImportRun::Result result = importRun.run();
        const bool left = ::faccessat(folderHandle, QFile::encodeName(name).constData(), F_OK, 0) == 0;
        ::unlinkat(folderHandle, QFile::encodeName(name).constData(), 0);
        ::close(folderHandle);
        QCOMPARE(result, ImportRun::Result::Finished);
        QCOMPARE(m_entries, (QStringList{"[2024-03-16 02.00.01.250] a.txt-匯入完畢",
                                         "[2024-03-16 02.00.01.250] 匯入發生錯誤 (" + name + "：檔名太長，未匯入)",
                                         "[2024-03-16 02.00.01.250] z.txt-匯入完畢"}));
        QVERIFY(left);
        QCOMPARE(clockIns(), QStringList{"1130315001 1130315 08:20:00 E001 首刷 0"});
        QCOMPARE(clockOuts().size(), 1);
    }

    // A file the run cannot write, cut short by the system (a full disk,
    // here a limit on a file's size): the run says what the system said,
    // with the file's name, and leaves nothing half-written in ok/.
    void failedWriteSaysWhy_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("inOk");
        QTest::newRow("the copy into ok/") << "ok/a.txt" << QStringList();
        QTest::newRow("the progress mark") << "log/a.txt.progress" << QStringList();
        QTest::newRow("the day's log") << "log/20240316.txt" << QStringList{"a.txt"};
    }

    void failedWriteSaysWhy()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, inOk);
        constexpr qint64 Limit = 4 << 20;
        QStringList lines{QStringLiteral("20240315,08:20:00,1,E001,王小明,Check-In")};
        // Blank lines past the limit, which the import passes over.
        if (file.startsWith(QLatin1String("ok/")))
            for (qint64 size = 0; size <= Limit; size += 1024)
                lines << QString(1022, QLatin1Char(' '));
        writeFile(QStringLiteral("a.txt"), lines);
        if (file.startsWith(QLatin1String("log/"))) {
            // Room left for a few bytes of what the run adds.
            QVERIFY(QDir(folder()).mkpath(LogFolderName));
            QFile full(folder() + file);
            QVERIFY(full.open(QIODevice::WriteOnly) && full.resize(Limit - 10));
        }
        const auto handler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit before;
        QVERIFY(::getrlimit(RLIMIT_FSIZE, &before) == 0);
        struct rlimit limited = before;
        limited.rlim_cur = Limit;
        QVERIFY(::setrlimit(RLIMIT_FSIZE, &limited) == 0);
        const ImportRun::Result result = run();
        ::setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, handler);

        QCOMPARE(result, ImportRun::Result::Failed);
        QCOMPARE(m_entries.last(), "[2024-03-16 02.00.01.250] 匯入發生錯誤 (無法寫入檔案：" + folder() + file + ": "
                                       + qt_error_string(EFBIG) + ")");
        QCOMPARE(QDir(folder() + OkFolderName).entryList(QDir::Files | QDir::Hidden), inOk);
    }

    // A line whose bytes are no text in the file's encoding keeps the whole
    // file out, named by its line as the file counts them.
    void unreadableLineKeepsTheFileOut_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("problem");
        const QString good = QStringLiteral("20240315,08:45:10,1,E001,王小明,Check-In\r\n");
        const QByteArray ansi = TextFile::encodeAnsi(good);
        QTest::newRow("a name outside code page 950")
            << ansi + QByteArray("20240315,09:00:00,1,E001,\x81\x30\xA4\xA4,Check-In\r\n") + ansi
            << "第2行文字無法辨識";
        QTest::newRow("a NUL in a line") << ansi + QByteArray("20240315,09:00:00,1,E001,X") + '\0' + "Y,Check-In\r\n"
                                         << "第2行文字無法辨識";
        // Not held whole, whatever it holds: a file without line ends is one line.
        QTest::newRow("a line past 1 MB")
            << ansi + "20240315,09:00:00,1,E001," + QByteArray(1024 * 1024, 'X') + ",Check-In\r\n" + ansi
            << "第2行長度超過 1 MB";
        // One stray byte does not make a UTF-8 file code page 950: its own
        // line is named, not the first.
        const QByteArray utf8 = good.toUtf8();
        QTest::newRow("UTF-8, a stray byte on line 4")
            << utf8 + utf8 + utf8 + QByteArray("20240315,09:00:00,1,E001,\xE7\x8E\x8B\xB1,Check-In\r\n") + utf8
            << "第4行文字無法辨識";
        QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        QTest::newRow("UTF-16, a short third line")
            << QByteArray(utf16.encode(good + good + QStringLiteral("20240315,18:00:00,1,E001\r\n")))
            << "第3行欄位不足六個";
    }

    void unreadableLineKeepsTheFileOut()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, problem);
        QVERIFY(SafeFile::writeBytes(folder() + QStringLiteral("a.txt"), bytes));
        QCOMPARE(run(), ImportRun::Result::Finished);
        QCOMPARE(m_entries, QStringList{"[2024-03-16 02.00.01.250] 匯入發生錯誤 (a.txt " + problem + ")"});
        QVERIFY(clockIns().isEmpty());
        QVERIFY(exists(QStringLiteral("a.txt")));
    }

    // A Windows "Unicode" file is read line by line as it was written.
    void utf16FileIsImported_data()
    {
        QTest::addColumn<int>("encoding");
        QTest::addColumn<bool>("bom");
        QTest::newRow("little-endian with its mark") << int(QStringConverter::Utf16LE) << true;
        QTest::newRow("big-endian with its mark") << int(QStringConverter::Utf16BE) << true;
        QTest::newRow("little-endian without a mark") << int(QStringConverter::Utf16LE) << false;
    }

    void utf16FileIsImported()
    {
        QFETCH(int, encoding);
        QFETCH(bool, bom);
        QStringEncoder encoder(QStringConverter::Encoding(encoding),
                               bom ? QStringEncoder::Flag::WriteBom : QStringEncoder::Flag::Default);
        const QByteArray bytes = encoder.encode(QStringLiteral("20240315,08:45:10,1,E001,王小明,Check-In\r\n"));
        QVERIFY(SafeFile::writeBytes(folder() + QStringLiteral("a.txt"), bytes));
        QCOMPARE(run(), ImportRun::Result::Finished);
        QCOMPARE(m_entries, QStringList{"[2024-03-16 02.00.01.250] a.txt-匯入完畢"});
        QCOMPARE(latenessRows(), QStringList{"1130315001 E001 王小明 1130315 1130405 15"});
    }

    // What a run makes in the folder takes the folder's group and other
    // permissions whatever the umask: the sub-folders, the day's log, the
    // copy in ok/, a progress mark and the claim.
    void whatARunMakesTakesTheFoldersPermissions_data()
    {
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<int>("mask");
        QTest::addColumn<int>("fileMode");
        QTest::addColumn<int>("subFolderMode");
        QTest::newRow("shared with every account, umask 022") << 0777 << 022 << 0666 << 0777;
        QTest::newRow("shared with every account, umask 077") << 0777 << 077 << 0666 << 0777;
        QTest::newRow("shared with its group, umask 027") << 0770 << 027 << 0660 << 0770;
        QTest::newRow("others may read it, umask 0") << 0755 << 0 << 0644 << 0755;
        QTest::newRow("others may pass through it") << 0711 << 022 << 0600 << 0711;
        QTest::newRow("private to its owner, umask 0") << 0700 << 0 << 0600 << 0700;
    }

    void whatARunMakesTakesTheFoldersPermissions()
    {
        QFETCH(int, folderMode);
        QFETCH(int, mask);
        QFETCH(int, fileMode);
        QFETCH(int, subFolderMode);
        writeFile(QStringLiteral("a.txt"), kFinished);
        writeFile(QStringLiteral("b.txt"), {QStringLiteral("20240315,08:25:00,1,E002,陳美玲,Check-In"),
                                            QStringLiteral("20240315,08:26:00,1,E003,林志強,Check-In")});
        QVERIFY(::chmod(QFile::encodeName(folder()).constData(), mode_t(folderMode)) == 0);
        const UmaskFor umask{mode_t(mask)};
        const QDir log(folder() + LogFolderName);
        int claimMode = -1;
        // Stopped within b.txt, once a.txt is in ok/, so that b.txt's
        // progress mark stays.
        QCOMPARE(run(QString(), "1",
                     [&] {
                         if (claimMode < 0)
                             claimMode = permissionsOf(folder() + ClaimFileName);
                         return !exists(QStringLiteral("ok/a.txt")) || log.entryList({"*.progress"}).isEmpty();
                     }),
                 ImportRun::Result::Stopped);
        QCOMPARE(claimMode, fileMode);
        for (const QString &made : {QStringLiteral("ok"), QStringLiteral("error"), QStringLiteral("log")})
            QCOMPARE(permissionsOf(folder() + made), subFolderMode);
        const QStringList marks = log.entryList({"*.progress"});
        QCOMPARE(marks.size(), 1);
        for (const QString &made :
             {QStringLiteral("log/20240316.txt"), QStringLiteral("ok/a.txt"), QStringLiteral("log/") + marks.first()})
            QCOMPARE(permissionsOf(folder() + made), fileMode);
    }

    // What a run makes takes the folder's group, also where the folder does
    // not pass it on by itself (no setgid bit), whichever account runs it.
    void whatARunMakesTakesTheFoldersGroup()
    {
        gid_t group = 65534;
        if (::geteuid() != 0) {
            QList<gid_t> groups(::getgroups(0, nullptr));
            groups.resize(::getgroups(int(groups.size()), groups.data()));
            groups.removeAll(::getegid());
            if (groups.isEmpty())
                QSKIP("the test's account has no group but its own");
            group = groups.first();
        }
        const QByteArray native = QFile::encodeName(folder());
        QVERIFY(::chown(native.constData(), uid_t(-1), group) == 0 && ::chmod(native.constData(), 0775) == 0);
        writeFile(QStringLiteral("a.txt"), kFinished);
        writeFile(QStringLiteral("b.txt"), {QStringLiteral("20240315,08:25:00,1,E002,陳美玲,Check-In"),
                                            QStringLiteral("20240315,08:26:00,1,E003,林志強,Check-In")});
        const auto groupOf = [](const QString &path) {
            struct stat info;
            return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_gid : gid_t(-1);
        };
        gid_t claimGroup = gid_t(-1);
        const QDir log(folder() + LogFolderName);
        // Stopped within b.txt, once a.txt is in ok/, so that b.txt's
        // progress mark stays.
        QCOMPARE(run(QString(), "1",
                     [&] {
                         if (claimGroup == gid_t(-1))
                             claimGroup = groupOf(folder() + ClaimFileName);
                         return !exists(QStringLiteral("ok/a.txt")) || log.entryList({"*.progress"}).isEmpty();
                     }),
                 ImportRun::Result::Stopped);
        QCOMPARE(claimGroup, group);
        for (const QString &made :
             {QStringLiteral("ok"), QStringLiteral("error"), QStringLiteral("log"), QStringLiteral("log/20240316.txt"),
              QStringLiteral("ok/a.txt"), QStringLiteral("log/b.txt.progress")})
            QVERIFY2(groupOf(folder() + made) == group, qPrintable(made));
    }

    // What this account made short of the folder's permissions (before the
    // run gave them, or by an older run) gets them at the next run.
    void ownFoldersAndMarksShortOfTheModesGetThem()
    {
        QVERIFY(::chmod(QFile::encodeName(folder()).constData(), 0777) == 0);
        const UmaskFor umask{022};
        for (const QString &sub : {QStringLiteral("ok"), QStringLiteral("error"), QStringLiteral("log")})
            QVERIFY(QDir(folder()).mkdir(sub) && ::chmod(QFile::encodeName(folder() + sub).constData(), 0700) == 0);
        for (const QString &file : {QStringLiteral("log/20240316.txt"), QStringLiteral("log/b.txt.progress")}) {
            QFile made(folder() + file);
            QVERIFY(made.open(QIODevice::WriteOnly));
            QVERIFY(::chmod(QFile::encodeName(folder() + file).constData(), 0600) == 0);
        }
        writeFile(QStringLiteral("b.txt"), {QStringLiteral("20240315,08:25:00,1,E002,陳美玲,Check-In"),
                                            QStringLiteral("20240315,08:26:00,1,E003,林志強,Check-In")});
        int calls = 0;
        QCOMPARE(run(QString(), "1", [&] { return ++calls < 2; }), ImportRun::Result::Stopped);
        for (const QString &sub : {QStringLiteral("ok"), QStringLiteral("error"), QStringLiteral("log")})
            QCOMPARE(permissionsOf(folder() + sub), 0777);
        QCOMPARE(permissionsOf(folder() + QStringLiteral("log/20240316.txt")), 0666);
        QCOMPARE(permissionsOf(folder() + QStringLiteral("log/b.txt.progress")), 0666);
    }

    // In a folder every account may write with the sticky bit (1777), only a
    // file's owner may remove it: a claim that another account's killed run
    // left is taken over where it stands, and the run imports.
    void claimOfAnotherAccountInAStickyFolderIsTakenOver()
    {
        Clock::reset();
        const UmaskFor umask{022};
        if (!shareWithNobody())
            QSKIP("the test may not run a process as nobody, or nobody may not reach the folder or the database");
        QVERIFY(::chmod(QFile::encodeName(folder()).constData(), 01777) == 0);
        // This account's importer, killed: a number no process has.
        QFile limit(QStringLiteral("/proc/sys/kernel/pid_max"));
        QVERIFY(limit.open(QIODevice::ReadOnly));
        const QByteArray dead = limit.readAll().trimmed();
        QFile claim(folder() + ClaimFileName);
        QVERIFY(claim.open(QIODevice::WriteOnly));
        QVERIFY(claim.write(dead + "\nZandrel\n" + QSysInfo::machineHostName().toUtf8() + '\n'
                            + QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() + '\n')
                > 0);
        claim.close();
        QVERIFY(::chmod(QFile::encodeName(claim.fileName()).constData(), 0666) == 0);
        // Delivered by the account that imports it, which may then remove it.
        writeFile(QStringLiteral("a.txt"), kFinished);
        QVERIFY(::chown(QFile::encodeName(folder() + QStringLiteral("a.txt")).constData(), 65534, 65534) == 0);

        const QString said = importAsNobody();
        QVERIFY2(said.contains(QStringLiteral("] a.txt-匯入完畢")), qPrintable(said));
        QCOMPARE(clockIns(), QStringList{"1130315001 1130315 08:20:00 E001 首刷 0"});
        // Left naming no one, its lock free: the next run takes it at once.
        QCOMPARE(QFileInfo(claim.fileName()).size(), 0);
        writeFile(QStringLiteral("b.txt"), {QStringLiteral("20240315,08:25:00,1,E002,陳美玲,Check-In")});
        QCOMPARE(run(), ImportRun::Result::Finished);
        QCOMPARE(clockIns().size(), 2);
    }

    // In a sticky folder the importing account may not remove a file another
    // account delivered: its lines go in and its copy into ok/, it stays
    // listed with the reason, every later run lists it again without storing
    // a punch twice, and the files after it are imported all the same.
    void fileAnotherAccountOwnsInAStickyFolderStopsNothing()
    {
        Clock::reset();
        const UmaskFor umask{022};
        if (!shareWithNobody())
            QSKIP("the test may not run a process as nobody, or nobody may not reach the folder or the database");
        QVERIFY(::chmod(QFile::encodeName(folder()).constData(), 01777) == 0);
        // Delivered by this account (root), readable by every account.
        writeFile(QStringLiteral("a.txt"), kFinished);
        writeFile(QStringLiteral("b.txt"), {QStringLiteral("20240315,08:25:00,1,E002,陳美玲,Check-In")});
        for (const QString &name : {QStringLiteral("a.txt"), QStringLiteral("b.txt")})
            QVERIFY(::chmod(QFile::encodeName(folder() + name).constData(), 0644) == 0);

        for (int run = 1; run <= 2; ++run) {
            const QString said = importAsNobody();
            QVERIFY2(!said.startsWith(QStringLiteral("failed: ")), qPrintable(said));
            QVERIFY2(said.contains(QStringLiteral("a.txt："))
                         && said.contains(QStringLiteral("Operation not permitted")),
                     qPrintable(said));
            QVERIFY2(!said.contains(QStringLiteral("] a.txt-匯入完畢")), qPrintable(said));
            QCOMPARE(clockIns(), (QStringList{"1130315001 1130315 08:20:00 E001 首刷 0",
                                              "1130315002 1130315 08:25:00 E002 首刷 0"}));
            QVERIFY(exists(QStringLiteral("a.txt")));
            QVERIFY(exists(QStringLiteral("ok/a.txt")));
            QVERIFY(exists(QStringLiteral("ok/b.txt")));
        }
    }

    // A file another account made that this one may not read (a delivery,
    // or a file's mark), or a mark it may read but not add to (as a run
    // killed before it gave its new mark the shared permissions leaves it),
    // keeps only that file waiting: the run ends well and the files after it
    // are imported.
    void entryOfAnotherAccountStopsOnlyItsFile_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("mode");
        QTest::newRow("an unreadable mark") << "log/a.txt.progress" << 0600;
        QTest::newRow("a read-only mark, left by a killed run") << "log/a.txt.progress" << 0644;
        QTest::newRow("an unreadable delivery") << "a.txt" << 0600;
    }

    void entryOfAnotherAccountStopsOnlyItsFile()
    {
        QFETCH(QString, entry);
        QFETCH(int, mode);
        Clock::reset();
        const UmaskFor umask{022};
        if (!shareWithNobody())
            QSKIP("the test may not run a process as nobody, or nobody may not reach the folder or the database");
        writeFile(QStringLiteral("a.txt"), kFinished);
        writeFile(QStringLiteral("b.txt"), {QStringLiteral("20240315,08:25:00,1,E002,陳美玲,Check-In")});
        QVERIFY(QDir(folder()).mkpath(QStringLiteral("log")));
        QVERIFY(::chmod(QFile::encodeName(folder() + QStringLiteral("log")).constData(), 0777) == 0);
        const QByteArray path = QFile::encodeName(folder() + entry);
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT, 0600);
        QVERIFY(fd >= 0);
        ::close(fd);
        QVERIFY(::chmod(path.constData(), mode_t(mode)) == 0);

        const QString said = importAsNobody();
        QVERIFY2(!said.startsWith(QStringLiteral("failed: ")), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("] b.txt-匯入完畢")), qPrintable(said));
        QVERIFY(clockIns().contains(QStringLiteral("1130315001 1130315 08:25:00 E002 首刷 0"))
                || clockIns().contains(QStringLiteral("1130315002 1130315 08:25:00 E002 首刷 0")));
        QVERIFY(exists(QStringLiteral("a.txt")));
    }

    // The folder, its parent and the database shared with every account, for
    // a run as nobody; false when this test may not run one.
    bool shareWithNobody()
    {
        if (::geteuid() != 0)
            return false;
        for (const QString &shared : {m_dir->path(), folder(), m_db->folder()})
            if (::chmod(QFile::encodeName(shared).constData(), 0777) != 0)
                return false;
        // The database with its write-ahead log.
        const QDir database(m_db->folder());
        for (const QString &name : database.entryList(QDir::Files))
            if (::chmod(QFile::encodeName(database.filePath(name)).constData(), 0666) != 0)
                return false;
        QProcess probe;
        asNobody(probe);
        probe.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--access-child"), folder(), m_db->file()});
        return probe.waitForFinished(60000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
    }

    static void asNobody(QProcess &child)
    {
        child.setChildProcessModifier([] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(126);
        });
    }

    // One import of the folder as nobody: what it printed, once it ended well.
    QString importAsNobody()
    {
        QProcess child;
        asNobody(child);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--importer-child"), m_db->connectionString(), folder(), QStringLiteral("0")});
        if (!child.waitForFinished(60000))
            return QStringLiteral("the child did not end");
        const QString said = QString::fromUtf8(child.readAllStandardOutput() + child.readAllStandardError());
        return child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 ? said
                                                                                   : QStringLiteral("failed: ") + said;
    }

    // One account's run does not lock another out: after a run as this
    // account with umask 022, a run as another account (nobody) on the
    // folder and the database that both share imports its file.
    void anotherAccountImportsAfterThisOne()
    {
        // Both runs write the day's log of the real date.
        Clock::reset();
        const UmaskFor umask{022};
        if (!shareWithNobody())
            QSKIP("the test may not run a process as nobody, or nobody may not reach the folder or the database");

        writeFile(QStringLiteral("a.txt"), kFinished);
        QCOMPARE(run(), ImportRun::Result::Finished);
        writeFile(QStringLiteral("b.txt"), {QStringLiteral("20240315,08:25:00,1,E002,陳美玲,Check-In")});
        const QString said = importAsNobody();
        QVERIFY2(said.contains(QStringLiteral("] b.txt-匯入完畢")), qPrintable(said));
        QCOMPARE(clockIns(),
                 (QStringList{"1130315001 1130315 08:20:00 E001 首刷 0", "1130315002 1130315 08:25:00 E002 首刷 0"}));
        QVERIFY(exists(QStringLiteral("ok/b.txt")));
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args.at(1) == QLatin1String("--import-child"))
        return runImportChild(args.at(2), args.at(3));
    if (args.size() == 5 && args.at(1) == QLatin1String("--importer-child"))
        return runImporterChild(args.at(2), args.at(3), args.at(4).toLongLong());
    if (args.size() == 4 && args.at(1) == QLatin1String("--access-child"))
        return runAccessChild(args.at(2), args.at(3));
    if (args.size() == 5 && args.at(1) == QLatin1String("--bounded-import-child"))
        return runBoundedImportChild(args.at(2), args.at(3), args.at(4).toInt());
    TestImportRun test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_importrun.moc"
