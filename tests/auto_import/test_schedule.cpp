// When the import runs, the caption it shows, its timestamps, its folder and
// the files it takes, and the progress mark that lets a run resume.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

#include "ImportProgress.h"
#include "ImportSchedule.h"
#include "LineChain.h"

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
        QTest::newRow("hourly at 09:00:00") << "1"
                                            << "" << QTime(9, 0, 0) << true;
        QTest::newRow("hourly at 09:00:59") << "1"
                                            << "" << QTime(9, 0, 59) << true;
        QTest::newRow("hourly at 09:01:00") << "1"
                                            << "" << QTime(9, 1, 0) << false;
        QTest::newRow("hourly at midnight") << "1"
                                            << "" << QTime(0, 0, 30) << true;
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
        QTest::newRow("daily 2030 at 20:30") << ""
                                             << "2030" << QTime(20, 30, 0) << true;
        QTest::newRow("daily 830 never") << "0"
                                         << "830" << QTime(8, 30, 0) << false;
        QTest::newRow("no time never") << ""
                                       << "" << QTime(0, 0, 0) << false;
    }

    void importMinute()
    {
        QFETCH(QString, hourly);
        QFETCH(QString, dailyTime);
        QFETCH(QTime, now);
        const ImportSettings settings = ImportSettings::fromColumns(QString(), QString(), dailyTime, hourly);
        QTEST(isImportMinute(settings, now), "due");
    }

    void oneRunAMinute()
    {
        const QDate day(2024, 3, 15);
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
        QTest::newRow("daily, short time") << ""
                                           << "830"
                                           << "Zandrel  （每日 83:0）";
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
        QTest::newRow("mode 0") << 0 << morning << "20240315090001250";
        QTest::newRow("mode 1") << 1 << morning << "2024-03-15 09.00.01.250";
        QTest::newRow("mode 1, small parts padded")
            << 1 << QDateTime(QDate(2024, 3, 5), QTime(8, 7, 9, 45)) << "2024-03-05 08.07.09.045";
        QTest::newRow("mode 1, 24-hour clock")
            << 1 << QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 999)) << "2024-12-31 23.59.59.999";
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
        QTest::newRow("backslash") << "/srv/clock\\"
                                   << "/srv/clock/";
        QTest::newRow("none") << "/srv/clock"
                              << "/srv/clock/";
        QTest::newRow("doubled") << "/srv/clock//"
                                 << "/srv/clock/";
        QTest::newRow("root") << "/"
                              << "/";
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
        for (const char *name : {"b.txt", "A.TXT", "c.csv", "a.txt.bak", ".hidden.txt", "\xA5\xB4.txt", "c\xFF.txt"}) {
            const int fd = ::open((folder + name).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            QVERIFY(fd >= 0);
            ::close(fd);
        }
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("ok.txt")));
        QFile inner(dir.filePath(QStringLiteral("ok.txt/inside.txt")));
        QVERIFY(inner.open(QIODevice::WriteOnly));
        QCOMPARE(listImportFiles(dir.path() + QLatin1Char('/')),
                 (QList<QByteArray>{"A.TXT", "b.txt", "c\xFF.txt", "\xA5\xB4.txt"}));
        // Qt's own removal passes over the names that are not UTF-8.
        std::filesystem::remove_all(folder.toStdString());
    }

    void entries()
    {
        QCOMPARE(finishedEntry(QStringLiteral("2024-03-15 09.00.01.250"), QStringLiteral("20240315.txt")),
                 QStringLiteral("[2024-03-15 09.00.01.250] 20240315.txt-匯入完畢"));
        QCOMPARE(errorEntry(QStringLiteral("2024-03-05 08.07.09.045"), QStringLiteral("database is locked")),
                 QStringLiteral("[2024-03-05 08.07.09.045] 匯入發生錯誤 (database is locked)"));
        QCOMPARE(importLogFileName(QDate(2024, 3, 15)), QStringLiteral("log/20240315.txt"));
    }

    void progressMarks_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("last"); // line/kind/number, "" for none
        const QByteArray c(40, 'a');
        QTest::newRow("empty") << QByteArray() << "";
        QTest::newRow("one entry") << QByteArray("3 ") + c + " in 1130315003\n"
                                   << "3/0/1130315003";
        QTest::newRow("last of several") << QByteArray("3 ") + c + " in 1130315003\n4 " + c + " out 1130315001\n"
                                         << "4/1/1130315001";
        QTest::newRow("end mark") << QByteArray("4 ") + c + " out 1130315001\n7 " + c + " end\n"
                                  << "7/2/";
        QTest::newRow("torn last entry") << QByteArray("3 ") + c + " in 1130315003\n4 " + c.left(12)
                                         << "3/0/1130315003";
        QTest::newRow("garbage line passed over") << QByteArray("3 ") + c + " in 1130315003\nxyz\n"
                                                  << "3/0/1130315003";
        QTest::newRow("short chain") << QByteArray("3 abc in 1130315003\n") << "";
        QTest::newRow("row mark without number") << QByteArray("3 ") + c + " in\n"
                                                 << "";
        QTest::newRow("row mark on line 0") << QByteArray("0 ") + c + " in 1130315003\n"
                                            << "";
        QTest::newRow("line feed first") << QByteArray("\n3 ") + c + " end\n"
                                         << "3/2/";
        QTest::newRow("a batch's mark") << QByteArray("5 ") + c + " out 1130315004 3\n"
                                        << "5/1/1130315004/3";
        QTest::newRow("a batch beginning at its marked line") << QByteArray("5 ") + c + " in 1130315004 5\n"
                                                              << "";
        QTest::newRow("a batch beginning at line 0") << QByteArray("5 ") + c + " in 1130315004 0\n"
                                                     << "";
        QTest::newRow("an end mark with a batch") << QByteArray("5 ") + c + " end 3\n"
                                                  << "";
        QTest::newRow("a field too many") << QByteArray("5 ") + c + " in 1130315004 3 4\n"
                                          << "";
    }

    void progressMarks()
    {
        QFETCH(QByteArray, contents);
        const std::optional<ProgressMark> mark = lastProgressMark(contents);
        QString last =
            mark ? QStringLiteral("%1/%2/%3").arg(mark->line).arg(int(mark->kind)).arg(mark->number) : QString();
        if (mark && mark->batchFirst > 0)
            last += QStringLiteral("/%1").arg(mark->batchFirst);
        QTEST(last, "last");
    }

    void progressMarkRoundTrip()
    {
        const QStringList lines{QStringLiteral("20240315,08:45:10,1,A001,王,Check-In"), QString(),
                                QStringLiteral("20240315,18:45:10,1,A001,王,Check-Out")};
        for (const ProgressMark &mark :
             {ProgressMark{1, chainOfLines(lines, 1), ProgressMark::ClockIn, "1130315001"},
              ProgressMark{3, chainOfLines(lines, 3), ProgressMark::ClockOut, "1130315001", 1},
              ProgressMark{3, chainOfLines(lines, 3), ProgressMark::End, QString()}}) {
            const QByteArray text = formatProgressMark(mark);
            QVERIFY(text.endsWith('\n'));
            QCOMPARE(lastProgressMark(text), std::optional<ProgressMark>(mark));
        }
    }

    void resume_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("batchFirst");
        QTest::addColumn<bool>("committed");
        QTest::addColumn<int>("first");
        QTest::newRow("row committed: after it") << int(ProgressMark::ClockIn) << 0 << true << 6;
        QTest::newRow("row not committed: the line again") << int(ProgressMark::ClockOut) << 0 << false << 5;
        QTest::newRow("end mark: after it") << int(ProgressMark::End) << 0 << false << 6;
        QTest::newRow("batch committed: after its marked line") << int(ProgressMark::ClockIn) << 2 << true << 6;
        QTest::newRow("batch not committed: its first line again") << int(ProgressMark::ClockIn) << 2 << false << 2;
    }

    void resume()
    {
        QFETCH(int, kind);
        QFETCH(int, batchFirst);
        QFETCH(bool, committed);
        const ProgressMark mark{5, QByteArray(40, '0'), ProgressMark::Kind(kind), "1130315001", batchFirst};
        QTEST(resumeLine(mark, committed), "first");
    }
};

QTEST_GUILESS_MAIN(TestSchedule)
#include "test_schedule.moc"
