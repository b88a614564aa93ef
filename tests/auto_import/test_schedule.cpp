// When the import runs, the caption it shows, its timestamps, its folder and
// the files it takes.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

#include "ImportSchedule.h"

// Checks the decisions around an import run with times and settings passed in, so the results do
// not depend on the real clock. ImportSettings::fromColumns turns the stored texts into settings,
// which then decide both whether a minute is due and what the caption says. The timestamp, folder
// and log entry tests compare finished texts exactly, blanks and punctuation included. Only the
// folder listing touches the disk, in a temporary directory of its own.
class TestSchedule : public QObject
{
    Q_OBJECT

private slots:
    void importMinute_data()
    {
        QTest::addColumn<QString>("hourly");
        QTest::addColumn<QString>("dailyTime");
        QTest::addColumn<QTime>("now");
        QTest::addColumn<bool>("due");
        // A due time lasts the whole minute: 09:00:00 and 09:00:59 are both due, 09:01:00 is not.
        // Keeping it to one run in that minute is a matter for scheduleMinute, tested below.
        QTest::newRow("hourly at 09:00:00") << "1"
                                            << "" << QTime(9, 0, 0) << true;
        QTest::newRow("hourly at 09:00:59") << "1"
                                            << "" << QTime(9, 0, 59) << true;
        QTest::newRow("hourly at 09:01:00") << "1"
                                            << "" << QTime(9, 1, 0) << false;
        QTest::newRow("hourly at midnight") << "1"
                                            << "" << QTime(0, 0, 30) << true;
        // With the hourly flag at "1" the daily time has no say, so 08:30 is not due although
        // "0830" is set.
        QTest::newRow("hourly ignores the daily time") << "1"
                                                       << "0830" << QTime(8, 30, 0) << false;
        QTest::newRow("daily 0830 at 08:30:00") << "0"
                                                << "0830" << QTime(8, 30, 0) << true;
        QTest::newRow("daily 0830 at 08:30:59") << "0"
                                                << "0830" << QTime(8, 30, 59) << true;
        QTest::newRow("daily 0830 at 08:29:59") << "0"
                                                << "0830" << QTime(8, 29, 59) << false;
        QTest::newRow("daily 0830 at 20:30") << "0"
                                             << "0830" << QTime(20, 30, 0) << false;
        // An empty hourly flag counts as daily, just as "0" does.
        QTest::newRow("daily 2030 at 20:30") << ""
                                             << "2030" << QTime(20, 30, 0) << true;
        // The daily time must have four digits; "830" is not read as 08:30.
        QTest::newRow("daily 830 never") << "0"
                                         << "830" << QTime(8, 30, 0) << false;
        // An empty daily time must not be taken for 00:00, or an unset schedule would run at
        // midnight.
        QTest::newRow("no time never") << ""
                                       << "" << QTime(0, 0, 0) << false;
    }

    void importMinute()
    {
        QFETCH(QString, hourly);
        QFETCH(QString, dailyTime);
        QFETCH(QTime, now);
        // The daily time comes before the hourly flag. Both are QStrings, so swapping them would
        // still compile.
        const ImportSettings settings = ImportSettings::fromColumns(QString(), QString(), dailyTime, hourly);
        QTEST(isImportMinute(settings, now), "due");
    }

    void oneRunAMinute()
    {
        const QDate day(2024, 3, 15);
        // Seconds and milliseconds drop out, so 09:00:00.000 and 09:00:59.999 give the same value.
        // The date stays in, or the same time on the next day would look like a minute already
        // served.
        QCOMPARE(scheduleMinute(QDateTime(day, QTime(9, 0, 0))), scheduleMinute(QDateTime(day, QTime(9, 0, 59, 999))));
        QVERIFY(scheduleMinute(QDateTime(day, QTime(9, 0, 0)))
                != scheduleMinute(QDateTime(day.addDays(1), QTime(9, 0))));
    }

    void caption_data()
    {
        QTest::addColumn<QString>("hourly");
        QTest::addColumn<QString>("dailyTime");
        QTest::addColumn<QString>("caption");
        QTest::newRow("hourly") << "1"
                                << "0830"
                                << "Zandrel  （每日整點）";
        QTest::newRow("daily") << "0"
                               << "0830"
                               << "Zandrel  （每日 08:30）";
        // The caption splits the text after two characters without checking it: "830" becomes "83"
        // and "0". The same setting is never due in importMinute, so the odd caption is what shows
        // on screen.
        QTest::newRow("daily, short time") << ""
                                           << "830"
                                           << "Zandrel  （每日 83:0）";
        // With no schedule the name is returned as passed in, leading blank included; the other
        // rows expect that blank trimmed before the schedule is added.
        QTest::newRow("neither") << ""
                                 << ""
                                 << " Zandrel";
    }

    void caption()
    {
        QFETCH(QString, hourly);
        QFETCH(QString, dailyTime);
        const ImportSettings settings = ImportSettings::fromColumns(QString(), QString(), dailyTime, hourly);
        QTEST(scheduleCaption(settings, QStringLiteral(" Zandrel")), "caption");
    }

    void timestamp_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QDateTime>("at");
        QTest::addColumn<QString>("text");
        const QDateTime morning(QDate(2024, 3, 15), QTime(9, 0, 1, 250));
        // Mode 0 runs the parts together down to the millisecond, 17 digits in all, with no
        // separators.
        QTest::newRow("mode 0") << 0 << morning << "20240315090001250";
        QTest::newRow("mode 1") << 1 << morning << "2024-03-15 09.00.01.250";
        // Each part keeps its full width: 45 milliseconds are written 045. Unpadded, the digits
        // after the last dot would read as a different fraction.
        QTest::newRow("mode 1, small parts padded")
            << 1 << QDateTime(QDate(2024, 3, 5), QTime(8, 7, 9, 45)) << "2024-03-05 08.07.09.045";
        QTest::newRow("mode 1, 24-hour clock")
            << 1 << QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 999)) << "2024-12-31 23.59.59.999";
        // A mode other than 0 and 1 gives an empty text, not a default format.
        QTest::newRow("other mode") << 2 << morning << "";
    }

    void timestamp()
    {
        QFETCH(int, mode);
        QFETCH(QDateTime, at);
        QTEST(FormatLocalTimestamp(mode, at), "text");
    }

    void folderPath_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("path");
        QTest::newRow("slash") << "/srv/clock/"
                               << "/srv/clock/";
        // The literal holds a single backslash. It is replaced by a slash, so that a file name can
        // be appended to the result directly.
        QTest::newRow("backslash") << "/srv/clock\\"
                                   << "/srv/clock/";
        QTest::newRow("none") << "/srv/clock"
                              << "/srv/clock/";
        QTest::newRow("doubled") << "/srv/clock//"
                                 << "/srv/clock/";
        QTest::newRow("root") << "/"
                              << "/";
        // An empty setting stays empty. Adding the slash here would turn a folder that was not set
        // into the root directory.
        QTest::newRow("empty") << ""
                               << "";
    }

    void folderPath()
    {
        QFETCH(QString, setting);
        QTEST(importFolderPath(setting), "path");
    }

    // By the bytes of their names, whatever the names' encoding (打 is A5 B4
    // in code page 950), in the order of the names as shown.
    void filesOfTheFolderByName()
    {
        QTemporaryDir dir;
        const QByteArray folder = QFile::encodeName(dir.path()) + '/';
        // Made through open() with raw bytes, because two of these names are not valid UTF-8 and
        // would not survive a trip through QString. The .csv, .bak and dot-file names are there to
        // be left out.
        for (const char *name : {"b.txt", "A.TXT", "c.csv", "a.txt.bak", ".hidden.txt", "\xA5\xB4.txt", "c\xFF.txt"}) {
            const int fd = ::open((folder + name).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            QVERIFY(fd >= 0);
            ::close(fd);
        }
        // A directory whose name ends in .txt must not be listed, nor the file inside it: the
        // listing takes plain files of the folder itself.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("ok.txt")));
        QFile inner(dir.filePath(QStringLiteral("ok.txt/inside.txt")));
        QVERIFY(inner.open(QIODevice::WriteOnly));
        // The extension matches in either letter case. The first bytes are 0x41, 0x62, 0x63 and
        // 0xA5, so the order holds only if bytes compare as unsigned; as signed values 0xA5 would
        // be negative and come first.
        QCOMPARE(listImportFiles(dir.path() + QLatin1Char('/')),
                 (QList<QByteArray>{"A.TXT", "b.txt", "c\xFF.txt", "\xA5\xB4.txt"}));
        // Qt's own removal passes over the names that are not UTF-8.
        std::filesystem::remove_all(folder.toStdString());
    }

    void entries()
    {
        // The finished entry names the file, while the error entry carries only the error text in
        // brackets. Both take a timestamp already formatted in mode 1.
        QCOMPARE(finishedEntry(QStringLiteral("2024-03-15 09.00.01.250"), QStringLiteral("20240315.txt")),
                 QStringLiteral("[2024-03-15 09.00.01.250] 20240315.txt-匯入完畢"));
        QCOMPARE(errorEntry(QStringLiteral("2024-03-05 08.07.09.045"), QStringLiteral("database is locked")),
                 QStringLiteral("[2024-03-05 08.07.09.045] 匯入發生錯誤 (database is locked)"));
        // The name depends on the date alone, so entries of one day share a file, and the path is
        // relative.
        QCOMPARE(importLogFileName(QDate(2024, 3, 15)), QStringLiteral("log/20240315.txt"));
    }
};

QTEST_GUILESS_MAIN(TestSchedule)
#include "test_schedule.moc"
