/*
 * Checks the rules for fixed yearly holidays, entered as month, day, category and remark: how
 * typed cell text is padded or cut, which month and day pairs count as dates, and how the table is
 * read and saved. The text rules are table-driven and need no database. The storage tests each
 * create a TempDatabase and work on it from two sides: a Database on the same connection string is
 * handed to the functions under test, while the temporary database's own statements prepare rows
 * or check the result. No storage test therefore depends on rows left by another.
 */
#include <QtTest>

#include "Database.h"
#include "FixedHolidays.h"
#include "TestSupport.h"

// QtTest runs the private slots as tests. A slot ending in _data fills a table for the slot of the
// same name without that ending, which then runs once per row.
class TestFixedHolidays : public QObject
{
    Q_OBJECT

private slots:
    // The rows sit on both sides of each limit, because a cut is reported and an accepted text is
    // not: message must be empty whenever nothing was cut, even if the text was padded. The limit
    // depends on the column: 2 for the month, 100 for the day, 10 bytes for category and remark.
    void cellText_data()
    {
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        const QString two = QStringLiteral("最多只可輸入2個字!");
        const QString ten = QStringLiteral("最多只可輸入10個字!");
        QTest::newRow("month: one digit gets a zero") << "月"
                                                      << "3"
                                                      << "03"
                                                      << "";
        QTest::newRow("month: empty stays empty") << "月"
                                                  << ""
                                                  << ""
                                                  << "";
        QTest::newRow("month: two digits") << "月"
                                           << "12"
                                           << "12"
                                           << "";
        QTest::newRow("month: three digits cut") << "月"
                                                 << "123"
                                                 << "12" << two;
        QTest::newRow("day: one digit gets a zero") << "日"
                                                    << "5"
                                                    << "05"
                                                    << "";
        // Unlike the month, the day is not cut at two digits. 123 stays in the cell, and it is
        // isFestivalDate that refuses it as a day.
        QTest::newRow("day: three digits stay") << "日"
                                                << "123"
                                                << "123"
                                                << "";
        QTest::newRow("day: leading zeros read as a number") << "日"
                                                             << "007"
                                                             << "07"
                                                             << "";
        // Exactly at the limit. A number this long fits no built-in integer type, so the padding
        // must not depend on converting the text to one.
        QTest::newRow("day: 100 digits") << "日" << QString(100, QLatin1Char('1')) << QString(100, QLatin1Char('1'))
                                         << "";
        QTest::newRow("day: 101 digits cut") << "日" << QString(101, QLatin1Char('1')) << QString(100, QLatin1Char('1'))
                                             << QStringLiteral("最多只可輸入100個字!");
        // A Chinese character counts as two bytes and a Latin letter as one: four times 2 plus 2
        // gives exactly 10, so nothing is cut. Counting characters would give 6 and hide the
        // limit.
        QTest::newRow("category: 10 bytes") << "類別"
                                            << "國定假日ab"
                                            << "國定假日ab"
                                            << "";
        QTest::newRow("category: 12 bytes keep 5 characters") << "類別"
                                                              << "中華民國國慶"
                                                              << "中華民國國" << ten;
        QTest::newRow("category: digits are not padded") << "類別"
                                                         << "3"
                                                         << "3"
                                                         << "";
        QTest::newRow("remark: 11 bytes") << "備註"
                                          << "ab國定假日c"
                                          << "ab國定假日" << ten;
        // 3 letters and 4 characters make 11 bytes. The last character would take bytes 10 and 11,
        // so it is dropped as a whole and 9 bytes remain; half a character must never be left.
        QTest::newRow("remark: a character crossing the limit goes whole") << "備註"
                                                                           << "abc國定假日"
                                                                           << "abc國定假" << ten;
        QTest::newRow("another heading keeps all") << "其他"
                                                   << "中華民國國慶"
                                                   << "中華民國國慶"
                                                   << "";
    }

    void cellText()
    {
        QFETCH(QString, heading);
        QFETCH(QString, typed);
        // The heading is first turned into a column, which selects the rule. A heading outside the
        // four known ones must lead to a column without limit or padding, as the last row checks.
        const FestivalCell cell = festivalCellText(festivalColumn(heading), typed);
        QTEST(cell.text, "text");
        QTEST(cell.message, "message");
    }

    void atLeastTwoDigitsText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("0") << "0"
                           << "00";
        QTest::newRow("00") << "00"
                            << "00";
        QTest::newRow("9") << "9"
                           << "09";
        // The text is read as a number and written with at least two digits, so surplus leading
        // zeros disappear: 0123 becomes 123, while 00 stays 00. Text that is empty or holds a
        // non-digit comes back unchanged.
        QTest::newRow("0123") << "0123"
                              << "123";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("not digits") << "1a"
                                    << "1a";
    }

    void atLeastTwoDigitsText()
    {
        QFETCH(QString, text);
        QTEST(atLeastTwoDigits(text), "expected");
    }

    void festivalDate_data()
    {
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("day");
        QTest::addColumn<bool>("valid");
        QTest::newRow("01 01") << "01"
                               << "01" << true;
        QTest::newRow("02 28") << "02"
                               << "28" << true;
        // A fixed holiday carries no year, so 29 February has to be accepted here. Whether it
        // exists is decided only when a particular year is filled in.
        QTest::newRow("02 29, a leap day") << "02"
                                           << "29" << true;
        QTest::newRow("02 30") << "02"
                               << "30" << false;
        QTest::newRow("04 31") << "04"
                               << "31" << false;
        QTest::newRow("12 31") << "12"
                               << "31" << true;
        QTest::newRow("13 01") << "13"
                               << "01" << false;
        QTest::newRow("00 10") << "00"
                               << "10" << false;
        QTest::newRow("01 00") << "01"
                               << "00" << false;
        QTest::newRow("month without day") << "03"
                                           << "" << false;
        QTest::newRow("day without month") << ""
                                           << "12" << false;
        QTest::newRow("both empty") << ""
                                    << "" << false;
        // Both parts must be exactly two digits. A single digit is refused although its value
        // would be a month, so cell text has to be padded before it gets here.
        QTest::newRow("one-digit month") << "3"
                                         << "05" << false;
        QTest::newRow("three-digit day") << "03"
                                         << "123" << false;
        QTest::newRow("blank inside") << "0 "
                                      << "05" << false;
    }

    void festivalDate()
    {
        QFETCH(QString, month);
        QFETCH(QString, day);
        QTEST(isFestivalDate(month, day), "valid");
    }

    void readsInOrder()
    {
        TempDatabase temp;
        QVERIFY2(temp.isValid(), qPrintable(temp.error()));
        Database db(temp.connectionString());
        RecordArray rows;
        // Starts at -1 so that the 0 expected below proves the function set the count for an empty
        // table, which is a success and not an error.
        int count = -1;
        QVERIFY(readFestivalRows(db, &rows, &count));
        QCOMPARE(count, 0);
        QCOMPARE(rows, emptyRecordArray());
        // Inserted with October first, so the January row can come out on top only if the read
        // sorts.
        QVERIFY(temp.exec(
            QStringLiteral("INSERT INTO 固定假日資料 VALUES ('10','10','節日','國慶日'), ('01','01',NULL,' 元旦 ')")));
        QVERIFY(temp.exec(
            QStringLiteral("INSERT INTO 片語資料 VALUES ('002','E-休假類別','補假'), ('001','A-部門','總務')")));
        QVERIFY2(readFestivalRows(db, &rows, &count), qPrintable(db.errorText()));
        QCOMPARE(count, 2);
        // RecordArray is indexed by column first and then by row: size 4 is the number of columns,
        // not of holidays. A NULL category stays null and the blanks around the remark survive, as
        // reading does not tidy the values.
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[0], (QVariantList{"01", "10"}));
        QVERIFY(rows[2][0].isNull());
        QCOMPARE(rows[3][0].toString(), QStringLiteral(" 元旦 "));
        QVERIFY(readPhraseRows(db, &rows, &count));
        QCOMPARE(count, 2);
        QCOMPARE(rows[0], (QVariantList{"001", "002"}));
        QCOMPARE(rows[2], (QVariantList{"總務", "補假"}));
    }

    void saveReplacesEveryRow()
    {
        TempDatabase temp;
        QVERIFY(temp.isValid());
        QVERIFY(temp.exec(QStringLiteral("INSERT INTO 固定假日資料 VALUES ('05','01','節日','勞動節')")));
        // SheetArray is the other way round, row first and then column. The third argument of
        // saveFestivalRows says how many of these rows count, here 3 of 4.
        const SheetArray rows{{" 01", "01 ", "節日", ""},
                              {"02", "28", "", "和平紀念日"},
                              {"", "", "", ""},
                              {"12", "25", "not counted", ""}};
        {
            Database db(temp.connectionString());
            QVERIFY2(saveFestivalRows(db, rows, 3), qPrintable(db.errorText()));
        }
        // Trimmed; empty as "", never NULL; the all-empty row removed; row 4 beyond the count.
        QCOMPARE(temp.rows(QStringLiteral("SELECT 月, 日, 類別, 備註 FROM 固定假日資料 ORDER BY 月")),
                 (QVector<QStringList>{{"01", "01", "節日", ""}, {"02", "28", "", "和平紀念日"}}));
        // A null and an empty QString compare as equal, so the stored difference between NULL and
        // an empty text is asked of the database itself.
        QCOMPARE(temp.value(QStringLiteral("SELECT COUNT(*) FROM 固定假日資料 WHERE 類別 IS NULL OR 備註 IS NULL")),
                 QStringLiteral("0"));
    }

    void duplicateDateKeepsTheTable()
    {
        TempDatabase temp;
        QVERIFY(temp.isValid());
        QVERIFY(temp.exec(QStringLiteral("INSERT INTO 固定假日資料 VALUES ('05','01','節日','勞動節')")));
        {
            Database db(temp.connectionString());
            // The first row can be stored and the second collides with it. The failed save must
            // undo the first insert and the removal of the old rows too, which is why 05 01 is
            // still the only row below.
            QVERIFY(!saveFestivalRows(db, SheetArray{{"01", "01", "", ""}, {"01", "01", "", "again"}}, 2));
            QVERIFY(Database::isDuplicateKey(db.lastError()));
        }
        QCOMPARE(temp.rows(QStringLiteral("SELECT 月, 日 FROM 固定假日資料")), (QVector<QStringList>{{"05", "01"}}));
    }
};

// Supplies main() with the application object and runs the class. The moc file has to be included
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestFixedHolidays)
#include "test_fixedholidays.moc"
