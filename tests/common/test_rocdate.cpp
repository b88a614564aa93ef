/*
 * Checks helpers that read and write dates as ROC calendar text, where the year is the Gregorian
 * year minus 1911, so 2023-12-25 is 1121225. Qt Test pairs each slot with the slot of the same
 * name ending in _data: the latter fills a table, and the former runs once per row, calls one or
 * more helpers and compares the result with the expected column. Only the clock-based test touches
 * shared state, the replaceable time in Clock, which is reset after each run. The other helpers
 * get their whole input as arguments.
 */
#include <QtTest>

#include "Clock.h"
#include "RocDate.h"

// Qt Test finds tests through the meta-object, so a new test has to be a private slot. A slot
// whose name ends in _data is not run as a test of its own.
class TestRocDate : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after every data row, also when the row failed, so a time pinned by one
    // row can't reach the next.
    void cleanup() { Clock::reset(); }

    // The sixty days are counted as calendar days, not as two months: 2023-04-30 is day 120 of its
    // year, and day 60 is March 1, hence 1120301.
    void clockDates_data()
    {
        // The column types must match what the test fetches and what QTEST compares. Plain string
        // literals streamed into a row become QString.
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("today");
        QTest::addColumn<QString>("sixtyDaysAgo");
        QTest::addColumn<QString>("lastDayOfMonth");
        // The time defaults to noon; only the two rows about the turn of the year give their own
        // time.
        auto at = [](int y, int m, int d, int h = 12, int min = 0, int s = 0) {
            return QDateTime(QDate(y, m, d), QTime(h, min, s));
        };
        QTest::newRow("two-digit ROC year") << at(2010, 12, 15) << "0991215"
                                            << "0991016"
                                            << "0991231";
        // This row and the next are one second apart. Together they show the day, the month and
        // the year changing at midnight, and the year growing from 099 to 100 without a change of
        // text length.
        QTest::newRow("last second of ROC 99") << at(2010, 12, 31, 23, 59, 59) << "0991231"
                                               << "0991101"
                                               << "0991231";
        QTest::newRow("midnight into ROC 100") << at(2011, 1, 1, 0, 0, 0) << "1000101"
                                               << "0991102"
                                               << "1000131";
        QTest::newRow("February of a leap year") << at(2024, 2, 10) << "1130210"
                                                 << "1121212"
                                                 << "1130229";
        QTest::newRow("February of a common year") << at(2023, 2, 10) << "1120210"
                                                   << "1111212"
                                                   << "1120228";
        QTest::newRow("December") << at(2023, 12, 5) << "1121205"
                                  << "1121006"
                                  << "1121231";
        QTest::newRow("on the month's last day") << at(2023, 4, 30) << "1120430"
                                                 << "1120301"
                                                 << "1120430";
        // 2024-03-01 is day 61 of a leap year, so sixty days back is January 1. In a common year
        // the same step would end on December 31.
        QTest::newRow("sixty days back over a leap day") << at(2024, 3, 1) << "1130301"
                                                         << "1130101"
                                                         << "1130331";
        QTest::newRow("century leap year") << at(2000, 2, 29) << "0890229"
                                           << "0881231"
                                           << "0890229";
    }

    void clockDates()
    {
        // The time has to be pinned before the helpers are called, because they take no date
        // argument and depend on Clock.
        QFETCH(QDateTime, now);
        Clock::setFixed(now);
        QTEST(TodayROC(), "today");
        QTEST(SixtyDaysAgoROC(), "sixtyDaysAgo");
        QTEST(LastDayOfThisMonthROC(), "lastDayOfMonth");
    }

    // Dates that are refused give an empty text and a false flag. The month form 11202 and the
    // empty text are refused here although CheckDateROC accepts both.
    void lastDayOfMonth_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("ok");
        QTest::newRow("common February") << "1120215"
                                         << "1120228" << true;
        QTest::newRow("leap February") << "1130215"
                                       << "1130229" << true;
        QTest::newRow("2000 is a leap year") << "0890201"
                                             << "0890229" << true;
        // ROC 189 is 2100, which is divisible by 100 but not by 400, so February has 28 days. ROC
        // 89 is 2000 and keeps its 29th.
        QTest::newRow("2100 is not") << "1890201"
                                     << "1890228" << true;
        QTest::newRow("thirty-day month") << "1120401"
                                          << "1120430" << true;
        QTest::newRow("already the last day") << "1121231"
                                              << "1121231" << true;
        QTest::newRow("month 13") << "1121301"
                                  << "" << false;
        QTest::newRow("day 31 of April") << "1120431"
                                         << "" << false;
        QTest::newRow("five characters") << "11202"
                                         << "" << false;
        QTest::newRow("letters") << "11a0215"
                                 << "" << false;
        QTest::newRow("empty") << ""
                               << "" << false;
    }

    void lastDayOfMonth()
    {
        QFETCH(QString, date);
        QFETCH(bool, ok);
        // The flag starts as the opposite of what is expected, so a call that never writes it
        // fails the comparison below.
        bool reported = !ok;
        QTEST(LastDayOfMonthROC(date, &reported), "expected");
        QCOMPARE(reported, ok);
    }

    // The result is 0 for an acceptable text and 9 for a refused one. The number before the colon
    // in a row name is the text length, which decides how the text is read: 7 is year, month and
    // day, 5 is year and month, 6 is a date with a two-digit year. An empty text counts as
    // acceptable.
    void checkDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("result");
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("7: valid") << "1121225" << 0;
        QTest::newRow("7: Feb 29 in a common year") << "1120229" << 9;
        QTest::newRow("7: Feb 29 in a leap year") << "1130229" << 0;
        QTest::newRow("7: Feb 29 2000") << "0890229" << 0;
        QTest::newRow("7: Feb 29 2100") << "1890229" << 9;
        QTest::newRow("7: month 13") << "1121301" << 9;
        QTest::newRow("7: month 00") << "1120001" << 9;
        QTest::newRow("7: April 31") << "1120431" << 9;
        QTest::newRow("7: day 00") << "1120100" << 9;
        QTest::newRow("7: letter") << "11a0101" << 9;
        // This row and the next keep the length at seven, but a lenient number conversion could
        // take a blank or a sign, so each character has to be a digit.
        QTest::newRow("7: blank inside") << "112 101" << 9;
        QTest::newRow("7: sign") << "+120101" << 9;
        // Full-width digits are decimal digits in Unicode and pass QChar::isDigit, so accepting
        // them would need no more than that test. Only ASCII digits count.
        QTest::newRow("7: full-width digits") << QStringLiteral("１１２０１０１") << 9;
        QTest::newRow("5: a month") << "11202" << 0;
        QTest::newRow("5: month 13") << "11213" << 9;
        QTest::newRow("5: letter") << "1120a" << 9;
        QTest::newRow("6: two-digit year") << "990101" << 0;
        // Year 01 is 1912, a leap year, so the 29th exists; year 99 in the next row is 2010, where
        // it doesn't.
        QTest::newRow("6: Feb 29 1912") << "010229" << 0;
        QTest::newRow("6: Feb 29 2010") << "990229" << 9;
        QTest::newRow("6: June 31") << "990631" << 9;
        QTest::newRow("length 1") << "1" << 9;
        QTest::newRow("length 4") << "1120" << 9;
        QTest::newRow("length 8") << "11201010" << 9;
    }

    void checkDate()
    {
        QFETCH(QString, text);
        QTEST(CheckDateROC(text), "result");
    }

    // A width of zero or less stands for 7. In these rows a zero is added only when the text is
    // one digit short: 990101 becomes 0990101, while 99010, two short of seven, comes back
    // unchanged. Text with a letter is also returned as it is.
    void padDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("expected");
        QTest::newRow("six digits") << "990101" << 0 << "0990101";
        QTest::newRow("negative width means 7") << "990101" << -2 << "0990101";
        QTest::newRow("seven digits stay") << "1120101" << 0 << "1120101";
        QTest::newRow("five digits stay") << "99010" << 0 << "99010";
        QTest::newRow("width 5") << "9901" << 5 << "09901";
        QTest::newRow("not all digits") << "99a101" << 0 << "99a101";
        QTest::newRow("empty") << "" << 0 << "";
    }

    void padDate()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QTEST(PadDateText(text, width), "expected");
    }

    // The result is the single character of the weekday, without a prefix. Empty or impossible
    // dates give an empty text rather than an error.
    void weekday_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Monday") << "1121225" << QStringLiteral("一");
        QTest::newRow("Sunday") << "1121224" << QStringLiteral("日");
        QTest::newRow("Saturday") << "1121230" << QStringLiteral("六");
        QTest::newRow("leap day 2024, Thursday") << "1130229" << QStringLiteral("四");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("not a date") << "1121301"
                                    << "";
    }

    void weekday()
    {
        QFETCH(QString, date);
        QTEST(WeekdayNameROC(date), "expected");
    }

    // Words exist for the whole numbers 1 to 99; zero, negatives, fractions and 100 give an empty
    // text. Ten is written without a leading one, so 15 is 十五, while from 20 on the tens digit
    // comes first, as in 二十一.
    void chineseNumeral_data()
    {
        QTest::addColumn<double>("number");
        QTest::addColumn<QString>("expected");
        QTest::newRow("0") << 0.0 << "";
        QTest::newRow("1") << 1.0 << QStringLiteral("一");
        QTest::newRow("9") << 9.0 << QStringLiteral("九");
        QTest::newRow("10") << 10.0 << QStringLiteral("十");
        QTest::newRow("15") << 15.0 << QStringLiteral("十五");
        QTest::newRow("20") << 20.0 << QStringLiteral("二十");
        QTest::newRow("21") << 21.0 << QStringLiteral("二十一");
        QTest::newRow("99") << 99.0 << QStringLiteral("九十九");
        QTest::newRow("100 has no word") << 100.0 << "";
        QTest::newRow("negative") << -1.0 << "";
        QTest::newRow("fraction") << 2.5 << "";
    }

    void chineseNumeral()
    {
        QFETCH(double, number);
        QTEST(ChineseNumeral(number), "expected");
    }
};

// The class is declared in a source file, so the moc output has to be included below it; without
// that the meta-object is undefined at link time.
QTEST_MAIN(TestRocDate)
#include "test_rocdate.moc"
