// The clock the tests freeze and move on, for midnights, schedules and how
// long something lasted.
#include <QtTest>

#include "Clock.h"

class TestClock : public QObject
{
    Q_OBJECT
private slots:
    // Runs after each test and each data row, so a frozen clock does not leak into the next one.
    void cleanup() { Clock::reset(); }

    void advance_data()
    {
        QTest::addColumn<QDateTime>("fixed");
        QTest::addColumn<qint64>("msecs");
        QTest::addColumn<QDateTime>("expected");
        const QDateTime beforeMidnight(QDate(2024, 2, 28), QTime(23, 59, 59));
        // 2024 is a leap year: one second after 23:59:59 on 28 February is midnight of the 29th,
        // not of 1 March.
        QTest::newRow("past midnight") << beforeMidnight << qint64(1000) << QDateTime(QDate(2024, 2, 29), QTime(0, 0));
        QTest::newRow("a leap day on") << beforeMidnight << qint64(24 * 3600 * 1000)
                                       << QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59));
        QTest::newRow("back a minute") << beforeMidnight << qint64(-60 * 1000)
                                       << QDateTime(QDate(2024, 2, 28), QTime(23, 58, 59));
    }

    void advance()
    {
        QFETCH(QDateTime, fixed);
        QFETCH(qint64, msecs);
        QFETCH(QDateTime, expected);
        Clock::setFixed(fixed);
        // Read after setFixed(), so that the difference below covers only the advance and the real
        // time spent since.
        const std::chrono::steady_clock::time_point steady = Clock::steadyNow();
        Clock::advance(msecs);
        QCOMPARE(Clock::now(), expected);
        // What lasts is timed by a clock that moves with it.
        QVERIFY(Clock::steadyNow() - steady >= std::chrono::milliseconds(msecs));
        QCOMPARE(Clock::today(), expected.date());
        // Frozen still: it moves only when told.
        QTest::qWait(5);
        QCOMPARE(Clock::now(), expected);
    }

    void advanceFreezesARunningClock()
    {
        const QDateTime before = QDateTime::currentDateTime();
        // No setFixed() comes first: advance() itself must stop the clock, at the present time
        // plus one hour.
        Clock::advance(3600 * 1000);
        const QDateTime moved = Clock::now();
        // The moment advance() read the real clock is unknown, so the result is held between two
        // real readings, each one hour on.
        QVERIFY(moved >= before.addSecs(3600));
        QVERIFY(moved <= QDateTime::currentDateTime().addSecs(3600));
        QTest::qWait(5);
        QCOMPARE(Clock::now(), moved);
    }
};

QTEST_GUILESS_MAIN(TestClock)
#include "test_clock.moc"
