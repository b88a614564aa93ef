// The clock-record layer's query and print pages on a bare window
// (ClockWindowFixture.h): the criteria's defaults, the number or employee
// criterion with the foreign workers and the picker, and the print page's
// employee keyword with its selection. The programs keep one row of each to
// show their boxes, table and view.
#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QRadioButton>
#include <QTableView>
#include <QtTest>

#include "Clock.h"
#include "ClockWindowFixture.h"
#include "MessageBox.h"
#include "PickerDriver.h"
#include "Widgets.h"

using namespace clock_window_test;

namespace {

// Reads the record numbers in the order they would be printed. The column is found by name, so a
// change of the column order does not affect the tests.
QStringList printedSerials(BareClockWindow &w)
{
    QStringList serials;
    const int column = w.PrintRows->columnIndex(QStringLiteral("流水單號"));
    for (int r = 0; r < w.PrintRows->rowCount(); ++r)
        serials << w.PrintRows->text(r, column);
    return serials;
}

} // namespace

// Each test opens its own bare window over the same few records, works it through toolbar, keys
// and clicks, and reads the result from the page's model. The query page lists only records whose
// employee is on file, newest first, while the print page takes the others too, oldest first; the
// two expected lists differ for that reason.
class TestClockRecordPages : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup() { Clock::reset(); }

    // Query page
    void queryDefaultsByDate_data();
    void queryDefaultsByDate();
    void querySelection_data();
    void querySelection();
    void criteriaOptions();
    void foreignWorkersRerunAtOnce();
    void criteriaPickerPutsName();

    // Print page
    void printSelection_data();
    void printSelection();
    void printKeys();
    void printKeywordPick();
    void printKeywordKeptUntilRecordShown();
};

void TestClockRecordPages::init()
{
    // 6 May 2024 is 1130506, so the default range of both pages is 1130301 to 1130531, which takes
    // in all the fixture's records.
    resetProcessState(QDateTime(QDate(2024, 5, 6), QTime(17, 5, 9)));
    // A value no print run would produce, so a test can tell whether a run has written these
    // globals or left them alone.
    PrintStartDate = PrintEndDate = PrintKeyword = CompanyName = QStringLiteral("old");
}

// ---------------------------------------------------------------------------
// Query page
// ---------------------------------------------------------------------------

void TestClockRecordPages::queryDefaultsByDate_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    // The range runs from the first day of the month two months back to the last day of the
    // current month: December gives 1 October to 31 December.
    QTest::newRow("15 December 2024") << QDate(2024, 12, 15) << "1131001"
                                      << "1131231";
    // Two months back from January crosses the year, so the start is in year 112 and the end in
    // 113.
    QTest::newRow("15 January 2024") << QDate(2024, 1, 15) << "1121101"
                                     << "1130131";
    // The end has to be the 29th in a leap year.
    QTest::newRow("29 February 2024") << QDate(2024, 2, 29) << "1121201"
                                      << "1130229";
}

void TestClockRecordPages::queryDefaultsByDate()
{
    QFETCH(QDate, today);
    QFETCH(QString, start);
    QFETCH(QString, end);
    // Replaces the date from init() before the window exists, as the page works its default dates
    // out from the clock.
    Clock::setFixed(QDateTime(today, QTime(9, 0)));
    Fixture f;
    QVERIFY(f.open());
    BareClockWindow &w = *f;
    press(w, Qt::Key_F2);

    QCOMPARE(w.CurrentMode, WindowShell::Mode::Query);
    QVERIFY(w.pic查詢明細表->isVisible());
    // The page opens with its list showing and the criteria frame still closed.
    QVERIFY(!w.isCriteriaOpen());
    QVERIFY(w.sopt查詢條件[0]->isChecked());
    // The chosen option's caption is red and the other grey, so the colours have to change along
    // with the check mark.
    QCOMPARE(captionColour(w.sopt查詢條件[0]), QColor(255, 0, 0));
    QCOMPARE(captionColour(w.sopt查詢條件[1]), QColor(128, 128, 128));
    // Keyword, start and end, in the order of the boxes.
    QCOMPARE(criteria(w), (QStringList{QString(), start, end}));
    QCOMPARE(w.lbl查詢名稱[0]->text(), QStringLiteral("流水單號:"));
    QCOMPARE(w.lbl查詢名稱[1]->text(), QStringLiteral("起始日期:"));
    QCOMPARE(w.lbl查詢名稱[2]->text(), QStringLiteral("結束日期:"));
    QCOMPARE(w.txt查詢內容[0]->maxLength(), 10);
    QCOMPARE(w.txt查詢內容[1]->maxLength(), 7);
    QCOMPARE(w.txt查詢內容[2]->maxLength(), 7);
    QVERIFY(w.scmd人員查詢->isHidden());
    QCOMPARE(w.StatusBar1->panelText(1), QStringLiteral("查詢筆數"));
    // Compared with the model and not with a fixed number; the three default ranges all end or
    // begin outside the days of the fixture's records.
    QCOMPARE(w.StatusBar1->panelText(2), QString::number(w.QueryModel->rowCount()));
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestClockRecordPages::querySelection_data()
{
    // Option 0 searches by record number and 1 by employee. For the dates a null string leaves the
    // default in place, while an empty one really empties the box.
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("start"); // null: the default
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("foreign");
    QTest::addColumn<QStringList>("expected");

    // Newest first; 1130507001 belongs to no employee of 人事資料 and is never listed.
    const QString dflt;
    const QStringList all{"1130506002", "1130506001", "1130505001"};
    // 1130507001 contains 001 too but is left out, as its employee is not on file.
    QTest::newRow("001 anywhere in the number")
        << 0 << "001" << dflt << dflt << false << QStringList{"1130506001", "1130505001"};
    QTest::newRow("empty keyword, by number") << 0 << "" << dflt << dflt << false << all;
    QTest::newRow("empty keyword, by employee") << 1 << "" << dflt << dflt << false << all;
    QTest::newRow("employee code") << 1 << "A02" << dflt << dflt << false << QStringList{"1130506002"};
    QTest::newRow("part of a code") << 1 << "A0" << dflt << dflt << false << all;
    QTest::newRow("part of a name") << 1 << "小明" << dflt << dflt << false << QStringList{"1130506001", "1130505001"};
    // As an SQL wildcard % would match every record, so the empty list shows that it is taken
    // literally.
    QTest::newRow("% typed matches itself") << 0 << "%" << dflt << dflt << false << QStringList{};
    // As a wildcard the underscore would match the 0 of A01 and list two records.
    QTest::newRow("_ typed matches itself") << 1 << "A_1" << dflt << dflt << false << QStringList{};
    QTest::newRow("one day") << 0 << ""
                             << "1130505"
                             << "1130505" << false << QStringList{"1130505001"};
    QTest::newRow("start after end") << 0 << ""
                                     << "1130507"
                                     << "1130501" << false << QStringList{};
    // An empty end date finds nothing here, whereas on the print page it means no upper bound.
    QTest::newRow("no end date") << 0 << "" << dflt << "" << false << QStringList{};
    // An empty start date sets no lower bound, so only the end limits the list.
    QTest::newRow("no start date") << 0 << ""
                                   << ""
                                   << "1130505" << false << QStringList{"1130505001"};
    // A02 is the one employee marked 1 in 外勞, and 1130506002 is that employee's record.
    QTest::newRow("foreign workers") << 1 << "" << dflt << dflt << true << QStringList{"1130506002"};
}

void TestClockRecordPages::querySelection()
{
    QFETCH(int, option);
    QFETCH(QString, keyword);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(bool, foreign);
    QFETCH(QStringList, expected);
    Fixture f;
    QVERIFY(f.open());
    BareClockWindow &w = *f;
    w.Toolbar1->click(QStringLiteral("search"));
    // Checking the box runs a query at once; runCriteria() then runs the one whose result is
    // compared, with the box still checked.
    w.chk外勞查詢->setChecked(foreign);
    runCriteria(w, option, keyword, start, end);

    QCOMPARE(record_window_test::listedKeys(w), expected);
    QCOMPARE(w.StatusBar1->panelText(2), QString::number(expected.size()));
    QVERIFY(!w.isCriteriaOpen());
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestClockRecordPages::criteriaOptions()
{
    Fixture f;
    QVERIFY(f.open());
    BareClockWindow &w = *f;
    w.Toolbar1->click(QStringLiteral("search"));
    QTest::mouseClick(w.scmd查詢條件, Qt::LeftButton);
    // Typed so that the switch of option below has something to throw away.
    w.txt查詢內容[1]->setText(QStringLiteral("1120101"));
    w.txt查詢內容[0]->setText(QStringLiteral("001"));

    QTest::mouseClick(w.sopt查詢條件[1], Qt::LeftButton);
    QVERIFY(w.scmd人員查詢->isVisible());
    QCOMPARE(w.lbl查詢名稱[0]->text(), QStringLiteral("姓　　名:"));
    QCOMPARE(w.txt查詢內容[0]->maxLength(), 20);
    // Changing the option empties the keyword and puts both dates back to the default range; the
    // 1120101 typed above is gone.
    QCOMPARE(criteria(w), (QStringList{QString(), QStringLiteral("1130301"), QStringLiteral("1130531")}));
    QCOMPARE(QApplication::focusWidget(), w.txt查詢內容[0]);
    QCOMPARE(captionColour(w.sopt查詢條件[1]), QColor(255, 0, 0));
    QCOMPARE(captionColour(w.sopt查詢條件[0]), QColor(128, 128, 128));

    // Keys: the keyword upper-cased, the dates digits only and padded.
    QTest::keyClicks(w.txt查詢內容[0], QStringLiteral("a0"));
    QCOMPARE(w.txt查詢內容[0]->text(), QStringLiteral("A0"));
    w.txt查詢內容[1]->setFocus();
    w.txt查詢內容[1]->selectAll();
    // The x is dropped as it is typed, which leaves six digits.
    QTest::keyClicks(w.txt查詢內容[1], QStringLiteral("99x0101"));
    QCOMPARE(w.txt查詢內容[1]->text(), QStringLiteral("990101"));
    press(w, Qt::Key_Return);
    // Waits for the focus to move on, after which the box that was left has been padded to seven
    // digits: 990101 becomes 0990101.
    QTRY_COMPARE(QApplication::focusWidget(), w.txt查詢內容[2]);
    QCOMPARE(w.txt查詢內容[1]->text(), QStringLiteral("0990101"));

    QTest::mouseClick(w.sopt查詢條件[0], Qt::LeftButton);
    QVERIFY(w.scmd人員查詢->isHidden());
    QCOMPARE(w.lbl查詢名稱[0]->text(), QStringLiteral("流水單號:"));
    QCOMPARE(w.txt查詢內容[0]->maxLength(), 10);
    QCOMPARE(criteria(w), (QStringList{QString(), QStringLiteral("1130301"), QStringLiteral("1130531")}));
    QCOMPARE(w.QueryModel->rowCount(), 3); // nothing ran meanwhile
}

// The foreign workers box does not wait for the confirm button, and the query it runs counts as
// the last one run.
void TestClockRecordPages::foreignWorkersRerunAtOnce()
{
    Fixture f;
    QVERIFY(f.open());
    BareClockWindow &w = *f;
    w.Toolbar1->click(QStringLiteral("search"));
    QTest::mouseClick(w.scmd查詢條件, Qt::LeftButton);
    QTest::mouseClick(w.sopt查詢條件[1], Qt::LeftButton);
    w.txt查詢內容[0]->setText(QStringLiteral("A0"));

    // The box runs at once with the fields as typed; the frame stays open.
    QTest::mouseClick(w.chk外勞查詢, Qt::LeftButton);
    QVERIFY(w.isCriteriaOpen());
    // A0 matches A01 and A02, and of these only A02 is a foreign worker.
    QCOMPARE(record_window_test::listedKeys(w), QStringList{QStringLiteral("1130506002")});
    QTest::mouseClick(w.chk外勞查詢, Qt::LeftButton);
    QCOMPARE(record_window_test::listedKeys(w).size(), 3);

    // What ran is what the next visit restores.
    QTest::mouseClick(w.scmd取消, Qt::LeftButton);
    w.Toolbar1->click(QStringLiteral("print"));
    w.Toolbar1->click(QStringLiteral("search"));
    QCOMPARE(w.txt查詢內容[0]->text(), QStringLiteral("A0"));
    QVERIFY(w.sopt查詢條件[1]->isChecked());
}

void TestClockRecordPages::criteriaPickerPutsName()
{
    Fixture f;
    QVERIFY(f.open());
    BareClockWindow &w = *f;
    w.Toolbar1->click(QStringLiteral("search"));
    QTest::mouseClick(w.scmd查詢條件, Qt::LeftButton);
    QTest::mouseClick(w.sopt查詢條件[1], Qt::LeftButton);
    QTest::keyClicks(w.txt查詢內容[0], QStringLiteral("A0"));
    {
        // Set up before the click, so that it is there when the picker opens. The block ends it
        // before the next driver is created.
        PickerDriver picker;
        picker.action = pickCode(QStringLiteral("A01"));
        QTest::mouseClick(w.scmd人員查詢, Qt::LeftButton);
        QVERIFY(picker.opened);
        // The keyword typed so far is handed to the picker as its search text.
        QCOMPARE(picker.searchText, QStringLiteral("A0"));
    }
    // The name replaces the keyword although the pick was made by code.
    QCOMPARE(w.txt查詢內容[0]->text(), QStringLiteral("王小明"));
    QCOMPARE(w.QueryModel->rowCount(), 3); // the query waits for " 確 定 "

    // Closed without a pick: the keyword stays.
    {
        PickerDriver picker;
        QTest::mouseClick(w.scmd人員查詢, Qt::LeftButton);
        QVERIFY(picker.opened);
    }
    QCOMPARE(w.txt查詢內容[0]->text(), QStringLiteral("王小明"));
}

// ---------------------------------------------------------------------------
// Print page
// ---------------------------------------------------------------------------

void TestClockRecordPages::printSelection_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("start"); // null: the default
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QString>("printEnd");

    // In browse order; a record of an employee no longer on file is printed too.
    const QString dflt;
    // Oldest first, and with 1130507001 in it, unlike the list of the query page.
    const QStringList all{"1130505001", "1130506001", "1130506002", "1130507001"};
    QTest::newRow("default range, any employee") << 0 << dflt << dflt << "" << all << "1130531";
    // Option 1 is also the case that goes through the preview button; see the click in
    // printSelection().
    QTest::newRow("列印全部 selects the same") << 1 << dflt << dflt << "" << all << "1130531";
    // An empty end is passed on as 9999999, which is not earlier than any seven-digit date.
    QTest::newRow("empty end: no upper bound")
        << 2 << "1130506"
        << ""
        << "" << QStringList{"1130506001", "1130506002", "1130507001"} << "9999999";
    QTest::newRow("empty start: no lower bound") << 2 << ""
                                                 << "1130505"
                                                 << "" << QStringList{"1130505001"} << "1130505";
    QTest::newRow("keyword in a name") << 2 << dflt << dflt << "小明" << QStringList{"1130505001", "1130506001"}
                                       << "1130531";
    QTest::newRow("keyword in a code") << 2 << dflt << dflt << "A02" << QStringList{"1130506002"} << "1130531";
    // GONE stands only in the record itself, so the keyword has to be matched against the record's
    // code and not just the employee table.
    QTest::newRow("code of an employee no longer on file") << 2 << ""
                                                           << ""
                                                           << "GONE" << QStringList{"1130507001"} << "9999999";
    QTest::newRow("% typed matches itself") << 2 << dflt << dflt << "%" << QStringList{} << "1130531";
    // 林大同 is on file but has no record, so a known name can still select nothing.
    QTest::newRow("nobody of that name") << 2 << dflt << dflt << "林大同" << QStringList{} << "1130531";
    QTest::newRow("start after end") << 2 << "1130507"
                                     << "1130501"
                                     << "" << QStringList{} << "1130501";
}

void TestClockRecordPages::printSelection()
{
    QFETCH(int, option);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, keyword);
    QFETCH(QStringList, selected);
    QFETCH(QString, printEnd);
    Fixture f;
    QVERIFY(f.open());
    BareClockWindow &w = *f;
    w.Toolbar1->click(QStringLiteral("print"));
    QTest::mouseClick(w.sopt條件設定[size_t(option)], Qt::LeftButton);
    // Tests for null, not for empty: an empty string has to reach the box, as it stands for an
    // open bound.
    if (!start.isNull())
        w.txt列印範圍[0]->setText(start);
    if (!end.isNull())
        w.txt列印範圍[1]->setText(end);
    w.txt列印範圍[2]->setText(keyword);
    // Read back from the box because the table does not name the default start. The end has a
    // column of its own, since what is passed on can differ from what the box shows.
    const QString startUsed = w.txt列印範圍[0]->text();
    QTest::mouseClick(option == 1 ? w.ssc預覽列印 : w.ssc列印, Qt::LeftButton);

    QCOMPARE(printedSerials(w), selected);
    // Range and keyword are written even when the selection is empty; only the company name waits
    // for rows to print.
    QCOMPARE(PrintStartDate, startUsed);
    QCOMPARE(PrintEndDate, printEnd);
    QCOMPARE(PrintKeyword, keyword);
    if (selected.isEmpty()) {
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("查無任何資料!")});
        QCOMPARE(MessageBox::last().title, QStringLiteral("訊息"));
        QCOMPARE(MessageBox::last().icon, MessageBox::Exclamation);
        // Still the value from init(), so an empty selection stops before the company is read.
        QCOMPARE(CompanyName, QStringLiteral("old"));
    } else {
        QVERIFY(MessageBox::shown().isEmpty());
        // Stored with a blank on each side in the fixture and trimmed for the print.
        QCOMPARE(CompanyName, QStringLiteral("示範科技"));
    }
    QCOMPARE(w.CurrentMode, WindowShell::Mode::Print);
}

void TestClockRecordPages::printKeys()
{
    Fixture f;
    QVERIFY(f.open());
    BareClockWindow &w = *f;
    w.Toolbar1->click(QStringLiteral("print"));
    w.txt列印範圍[2]->setFocus();
    QTest::keyClicks(w.txt列印範圍[2], QStringLiteral("a0"));
    QCOMPARE(w.txt列印範圍[2]->text(), QStringLiteral("A0"));
    QCOMPARE(w.txt列印範圍[2]->maxLength(), 20);
    w.txt列印範圍[0]->setFocus();
    w.txt列印範圍[0]->selectAll();
    QTest::keyClicks(w.txt列印範圍[0], QStringLiteral("99a0101"));
    // The letter is refused at once, but the padding waits until the box loses the focus: the
    // value grows to 0990101 only after the next box has it.
    QCOMPARE(w.txt列印範圍[0]->text(), QStringLiteral("990101"));
    w.txt列印範圍[1]->setFocus();
    QCOMPARE(w.txt列印範圍[0]->text(), QStringLiteral("0990101"));
}

void TestClockRecordPages::printKeywordPick()
{
    Fixture f;
    QVERIFY(f.open());
    BareClockWindow &w = *f;
    w.Toolbar1->click(QStringLiteral("print"));
    w.txt列印範圍[2]->setText(QStringLiteral(" A0 "));
    {
        PickerDriver picker;
        picker.action = pickCode(QStringLiteral("A02"));
        QTest::mouseClick(w.scmd人員, Qt::LeftButton);
        QVERIFY(picker.opened);
        // The blanks around the keyword are trimmed before the picker searches with it.
        QCOMPARE(picker.searchText, QStringLiteral("A0"));
    }
    QCOMPARE(w.txt列印範圍[2]->text(), QStringLiteral("陳美玲"));
    QCOMPARE(w.focusWidget(), w.txt列印範圍[2]); // the window is activated again later

    // Moves the focus off the keyword box before the picker is opened a second time, now without a
    // pick; the name must stay.
    w.txt列印範圍[0]->setFocus();
    {
        PickerDriver picker;
        QTest::mouseClick(w.scmd人員, Qt::LeftButton);
        QVERIFY(picker.opened);
    }
    QCOMPARE(w.txt列印範圍[2]->text(), QStringLiteral("陳美玲"));
    QVERIFY(MessageBox::shown().isEmpty());
}

// Leaving the print page and coming back keeps the keyword, but going to the edit page, which
// shows a record, clears it for the next visit.
void TestClockRecordPages::printKeywordKeptUntilRecordShown()
{
    Fixture f;
    QVERIFY(f.open());
    BareClockWindow &w = *f;
    w.Toolbar1->click(QStringLiteral("print"));
    w.txt列印範圍[2]->setFocus();
    QTest::keyClicks(w.txt列印範圍[2], QStringLiteral("a0"));
    w.ssc回前畫面_列印->click();
    w.Toolbar1->click(QStringLiteral("print"));
    QCOMPARE(w.txt列印範圍[2]->text(), QStringLiteral("A0"));

    w.Toolbar1->click(QStringLiteral("edit"));
    w.Toolbar1->click(QStringLiteral("print"));
    QCOMPARE(w.txt列印範圍[2]->text(), QString());
}

QTEST_MAIN(TestClockRecordPages)
#include "test_clockrecordpages.moc"
