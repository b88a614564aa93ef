// Several programs numbering one day at once, each keeping its connections
// in its pool between saves: they never take the same number, a program
// killed in the middle of a save leaves no half record, and a program that
// ends cleanly leaves no write-ahead log behind.
//
// The writers are this executable started with "--writer <connection string>
// <date> <saves>". Each save numbers a clock-out and
// a derived overtime row in one transaction, and prints the clock-out's
// number once it is committed.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QThread>
#include <QtTest>

#include <cstdio>
#include <memory>
#include <vector>

#include "Database.h"
#include "SerialNumber.h"
#include "TestSupport.h"

namespace {
int runWriter(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 5)
        return 2;
    const QString connectionString = QString::fromUtf8(argv[2]);
    const QString date = QString::fromUtf8(argv[3]);
    const int saves = QByteArray(argv[4]).toInt();
    for (int i = 0; i < saves; ++i) {
        Database db(connectionString);
        QString clockOut;
        QString overtime;
        if (!db.transaction() || !DailySerialNumber(db, SerialTable::ClockOut, date, &clockOut)
            || !db.exec(
                QStringLiteral(
                    "INSERT INTO 下班資料 (流水單號, 下班日期, 下班時間, 員工代號) VALUES (?, ?, '18:00:00', 'W01')"),
                {clockOut, date})
            || !DailySerialNumber(db, SerialTable::Overtime, date, &overtime)
            || !db.exec(
                QStringLiteral("INSERT INTO 加班資料 (加班單號, 員工代號, 加班日期, 備註) VALUES (?, 'W01', ?, ?)"),
                {overtime, date, clockOut})
            || !db.commit()) {
            std::fprintf(stderr, "save failed: %s\n", qPrintable(db.errorText()));
            return 1;
        }
        std::printf("%s\n", qPrintable(clockOut));
        std::fflush(stdout);
        // Paced, so the test sees the numbers while the writer still runs.
        QThread::usleep(500);
    }
    return 0; // the application object goes, and with it the idle connections
}

QString walOf(const TempDatabase &temp)
{
    return temp.file() + QStringLiteral("-wal");
}

struct Writer {
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    QStringList committed;
    bool done = false;

    void start(const TempDatabase &temp, const QString &date, int saves)
    {
        process->start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--writer"), temp.connectionString(), date, QString::number(saves)});
    }
    void read()
    {
        const QString out = QString::fromUtf8(process->readAllStandardOutput());
        committed << out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
};
} // namespace

class TestWriters : public QObject
{
    Q_OBJECT
    std::unique_ptr<TempDatabase> m_db;

    // Numbers date+001 .. date+n, each once, each clock-out with its
    // overtime row, and nothing the writers reported that is not stored.
    void checkConsistent(const QString &date, const QStringList &reported, int *count)
    {
        QCOMPARE(m_db->value(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        const auto numbers =
            m_db->rows(QStringLiteral("SELECT 流水單號 FROM 下班資料 WHERE 下班日期 = ? ORDER BY 流水單號"), {date});
        for (int i = 0; i < numbers.size(); ++i)
            QCOMPARE(numbers.at(i).first(), date + QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0')));
        QCOMPARE(m_db->value(QStringLiteral("SELECT COUNT(*) FROM 加班資料 o JOIN 下班資料 c ON c.流水單號 = o.備註 "
                                            "WHERE o.加班日期 = ?"),
                             {date}),
                 QString::number(numbers.size()));
        QCOMPARE(m_db->value(QStringLiteral("SELECT COUNT(*) FROM 加班資料 WHERE 加班日期 = ?"), {date}),
                 QString::number(numbers.size()));
        QSet<QString> stored;
        for (const QStringList &row : numbers)
            stored.insert(row.first());
        for (const QString &number : reported)
            QVERIFY2(stored.contains(number), qPrintable(number));
        *count = int(numbers.size());
    }

private slots:
    void init()
    {
        m_db = std::make_unique<TempDatabase>();
        QVERIFY2(m_db->isValid(), qPrintable(m_db->error()));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO 人事資料 (員工代號, 員工姓名) VALUES ('W01', '寫入者')")));
        // This process keeps no connection, so the writers' last close is the last.
        Database::closeIdleConnections();
    }

    void writersNumberOneDayAndEndCleanly()
    {
        const QString date = QStringLiteral("1130315");
        std::vector<Writer> writers(2);
        for (Writer &writer : writers)
            writer.start(*m_db, date, 150);
        QStringList reported;
        for (Writer &writer : writers) {
            QVERIFY(writer.process->waitForFinished(60000));
            QCOMPARE(writer.process->exitStatus(), QProcess::NormalExit);
            QVERIFY2(writer.process->exitCode() == 0, writer.process->readAllStandardError().constData());
            writer.read();
            QCOMPARE(writer.committed.size(), 150);
            reported << writer.committed;
        }
        QVERIFY(!QFile::exists(walOf(*m_db)));
        int count = 0;
        checkConsistent(date, reported, &count);
        QCOMPARE(count, 300);
        QCOMPARE(QSet<QString>(reported.begin(), reported.end()).size(), 300);
    }

    void killedWritersLeaveNoHalfSave_data()
    {
        QTest::addColumn<QString>("date");
        // Each round kills at another moment of the writers' saves.
        QTest::newRow("first round") << "1130316";
        QTest::newRow("second round") << "1130317";
        QTest::newRow("third round") << "1130318";
    }
    void killedWritersLeaveNoHalfSave()
    {
        QFETCH(QString, date);
        // More saves than the writers make before they are killed, fewer
        // than a day holds.
        std::vector<Writer> writers(2);
        for (Writer &writer : writers)
            writer.start(*m_db, date, 450);
        // Each is killed in the middle of its run, once it has saved a few
        // (one may hold the lock for many saves while the other waits; one
        // that ends its run first only has to end well).
        QStringList reported;
        int running = int(writers.size());
        int killed = 0;
        QDeadlineTimer guard(60000);
        while (running > 0) {
            QVERIFY(!guard.hasExpired());
            for (Writer &writer : writers) {
                if (writer.done)
                    continue;
                writer.process->waitForReadyRead(5);
                writer.read();
                const bool alive = writer.process->state() != QProcess::NotRunning;
                if (writer.committed.size() < 20 && alive)
                    continue;
                if (alive) {
                    writer.process->kill();
                    QVERIFY(writer.process->waitForFinished(30000));
                    QCOMPARE(writer.process->exitStatus(), QProcess::CrashExit);
                    ++killed;
                } else {
                    QVERIFY2(writer.process->exitStatus() == QProcess::NormalExit && writer.process->exitCode() == 0,
                             writer.process->readAllStandardError().constData());
                }
                writer.read();
                writer.done = true;
                reported << writer.committed;
                --running;
            }
        }
        QVERIFY(killed > 0);
        int count = 0;
        checkConsistent(date, reported, &count);
        Database::closeIdleConnections();

        // The day goes on after the last stored number, and a clean end
        // leaves no log, whatever the killed writers left.
        Writer next;
        next.start(*m_db, date, 5);
        QVERIFY(next.process->waitForFinished(30000));
        QVERIFY2(next.process->exitCode() == 0, next.process->readAllStandardError().constData());
        next.read();
        QStringList expected;
        for (int i = count + 1; i <= count + 5; ++i)
            expected << date + QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
        QCOMPARE(next.committed, expected);
        QVERIFY(!QFile::exists(walOf(*m_db)));
    }
};

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--writer") == 0)
        return runWriter(argc, argv);
    QCoreApplication app(argc, argv);
    TestWriters test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_writers.moc"
