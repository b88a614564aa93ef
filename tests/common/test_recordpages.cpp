// The query and print pages as every record window has them, on a bare
// window (ClockWindowFixture.h): opening a listed record, an empty list, the
// criteria frame and its buttons, the criteria and grid row kept across runs
// and visits, a failed query, the print page's entry and options, a missing
// company name, and the back buttons between the pages and the record panel.
// The programs keep one row where they wire something of their own.
#include <QHeaderView>
#include <QTableView>
#include <QtTest>

#include "Clock.h"
#include "ClockWindowFixture.h"
#include "MessageBox.h"
#include "Widgets.h"

using namespace clock_window_test;

namespace {

// The grid's current row, 1-based as the clerk counts it; 0 when none.
int currentRow(BareClockWindow &w)
{
    // Without a current cell the index is invalid and the answer is 0. The model's row 0 therefore
    // comes back as 1, one more than the number selectRow takes.
    const QModelIndex index = w.MSHFlexGrid1->currentIndex();
    return index.isValid() ? index.row() + 1 : 0;
}

// True only if all three buttons are in the asked state. When they are mixed the answer is false
// for both true and false, so a false result does not mean the opposite state.
bool queryButtonsEnabled(BareClockWindow &w, bool enabled)
{
    for (QPushButton *button : {w.scmd查詢條件, w.scmd看此資料, w.scmd回前畫面_查詢})
        if (button->isEnabled() != enabled)
            return false;
    return true;
}

// The captions of the print page's labels.
QStringList printCaptions(BareClockWindow &w)
{
    QStringList captions;
    // findChildren searches the whole tree below the page, so labels nested in its frames are
    // included.
    for (QLabel *label : w.pic列印->findChildren<QLabel *>())
        captions << label->text();
    return captions;
}

} // namespace

class TestRecordPages : public QObject
{
    Q_OBJECT
private slots:
    // QTest runs this before each data row and not just once per function, so a row cannot inherit
    // the clock or the globals from the one before.
    void init();
    // Undoes the fixed clock after each row, even if the row failed half way.
    void cleanup() { Clock::reset(); }

    // Query page
    void openListedRow_data();
    void openListedRow();
    void emptyList_data();
    void emptyList();
    void criteriaFrame();
    void criteriaRemembered_data();
    void criteriaRemembered();
    void rowRemembered_data();
    void rowRemembered();
    void queryFailureKeepsList();

    // Print page
    void printEntry_data();
    void printEntry();
    void printOptions();
    void companyNameMissing();

    // Between the pages and the record panel
    void backToRecordPanel_data();
    void backToRecordPanel();
    void backWithoutPreviousMode();
    void backAndForthBetweenPages();
};

void TestRecordPages::init()
{
    // The default dates in these tests follow from this day. Year 2024 is written as 113 (2024 -
    // 1911), and the range runs from the first day two months back to the end of the current
    // month: 1130301 to 1130531.
    resetProcessState(QDateTime(QDate(2024, 5, 6), QTime(17, 5, 9)));
    // A marker value: a global that still reads "old" afterwards has not been written by the
    // window.
    PrintStartDate = PrintEndDate = PrintKeyword = CompanyName = QStringLiteral("old");
}

// ---------------------------------------------------------------------------
// Query page
// ---------------------------------------------------------------------------

void TestRecordPages::openListedRow_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Enter") << "enter";
    QTest::newRow("right button") << "right";
    QTest::newRow("看此資料") << "button";
}

void TestRecordPages::openListedRow()
{
    QFETCH(QString, how);
    Fixture f;
    QVERIFY(f.open());
    // The window belongs to the fixture, so this reference is valid only as long as f is.
    BareClockWindow &w = *f;
    w.Toolbar1->click(QStringLiteral("search"));
    // Entering the page must leave exactly one row selected, the first, with the focus on the
    // grid, so that Enter works without a click.
    QCOMPARE(currentRow(w), 1);
    QCOMPARE(w.MSHFlexGrid1->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(QApplication::focusWidget(), w.MSHFlexGrid1);
    // selectRow counts from 0, so this is the second row. Moving off the default row shows that
    // the selection decides which record opens.
    w.MSHFlexGrid1->selectRow(1);
    QCOMPARE(w.CurrentRowKey(), QStringLiteral("1130506001"));

    if (how == QLatin1String("enter")) {
        press(w, Qt::Key_Return);
    } else if (how == QLatin1String("right")) {
        // The highlighted row opens, not the one under the pointer.
        const QRect other = w.MSHFlexGrid1->visualRect(w.QueryModel->index(0, 0));
        // The click goes to the viewport, which receives an item view's mouse events and whose
        // coordinates visualRect uses.
        QTest::mouseClick(w.MSHFlexGrid1->viewport(), Qt::RightButton, {}, other.center());
    } else {
        QTest::mouseClick(w.scmd看此資料, Qt::LeftButton);
    }

    // Whichever way the row was opened, the window has to end in the same state: edit mode, the
    // record loaded, the record buttons enabled and the focus in the remark box.
    QCOMPARE(w.CurrentMode, WindowShell::Mode::Edit);
    QCOMPARE(w.CurrentSerial(), QStringLiteral("1130506001"));
    QVERIFY(w.pic基本資料->isVisible());
    QCOMPARE(w.txt員工代號->text(), QStringLiteral("A01"));
    QCOMPARE(w.txt時間->text(), QStringLiteral("17:00:00"));
    for (const QString &key : WindowShell::RecordButtonKeys)
        QVERIFY2(w.Toolbar1->button(key)->isEnabled(), qPrintable(key));
    QCOMPARE(QApplication::focusWidget(), w.txt備註);
    // No box may have appeared on the way, neither an error nor a question.
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestRecordPages::emptyList_data()
{
    // Handed to the fixture when it opens the window. It changes only what 取消 does to 看此資料, as the
    // last check shows.
    QTest::addColumn<bool>("cancelKeepsViewButton");
    QTest::newRow("取消 enables the page's buttons") << false;
    QTest::newRow("取消 leaves 看此資料 as the run did") << true;
}

void TestRecordPages::emptyList()
{
    QFETCH(bool, cancelKeepsViewButton);
    Fixture f;
    QVERIFY(f.open(cancelKeepsViewButton));
    BareClockWindow &w = *f;
    w.Toolbar1->click(QStringLiteral("search"));
    // No record matches this text, so the run succeeds with an empty list.
    runCriteria(w, 0, QStringLiteral("NONE"));

    QCOMPARE(w.QueryModel->rowCount(), 0);
    QCOMPARE(w.StatusBar1->panelText(2), QStringLiteral("0"));
    QVERIFY(!w.scmd看此資料->isEnabled());
    // The column headings stay although there are no rows below them.
    QVERIFY(w.MSHFlexGrid1->horizontalHeader()->isVisible());

    // Enter and the right button have no row to open.
    w.MSHFlexGrid1->setFocus();
    press(w, Qt::Key_Return);
    QTest::mouseClick(w.MSHFlexGrid1->viewport(), Qt::RightButton, {}, QPoint(20, 20));
    // Still on the query page and without a message: opening nothing is ignored quietly.
    QCOMPARE(w.CurrentMode, WindowShell::Mode::Query);
    QVERIFY(MessageBox::shown().isEmpty());

    QTest::mouseClick(w.scmd查詢條件, Qt::LeftButton);
    QTest::mouseClick(w.scmd取消, Qt::LeftButton);
    QVERIFY(!w.isCriteriaOpen());
    QVERIFY(w.scmd查詢條件->isEnabled() && w.scmd回前畫面_查詢->isEnabled());
    // With the flag off, 取消 enables the button even though the list is empty. With it on, the
    // button stays disabled, as the empty run left it.
    QCOMPARE(w.scmd看此資料->isEnabled(), !cancelKeepsViewButton);
}

void TestRecordPages::criteriaFrame()
{
    Fixture f;
    QVERIFY(f.open());
    BareClockWindow &w = *f;
    w.Toolbar1->click(QStringLiteral("search"));
    QVERIFY(!w.isCriteriaOpen());

    // While the frame is open the page's buttons wait.
    QTest::mouseClick(w.scmd查詢條件, Qt::LeftButton);
    QVERIFY(w.isCriteriaOpen());
    // All three buttons have to be disabled, not just the one that opened the frame.
    QVERIFY(queryButtonsEnabled(w, false));

    // 取消 runs nothing.
    w.txt查詢內容[0]->setText(QStringLiteral("001"));
    QTest::mouseClick(w.scmd取消, Qt::LeftButton);
    QVERIFY(!w.isCriteriaOpen());
    QVERIFY(queryButtonsEnabled(w, true));
    // Still the three records of the first run, although 001 has been typed in the frame.
    QCOMPARE(record_window_test::listedKeys(w).size(), 3);

    // 確定 runs the criteria as they stand and hands the grid the focus.
    QTest::mouseClick(w.scmd查詢條件, Qt::LeftButton);
    QTest::mouseClick(w.scmd確定, Qt::LeftButton);
    QVERIFY(!w.isCriteriaOpen());
    QVERIFY(queryButtonsEnabled(w, true));
    // The 001 typed before 取消 is still in the box, so this run uses it and 1130506002 drops out of
    // the list.
    QCOMPARE(record_window_test::listedKeys(w), (QStringList{"1130506001", "1130505001"}));
    QCOMPARE(QApplication::focusWidget(), w.MSHFlexGrid1);
}

void TestRecordPages::criteriaRemembered_data()
{
    QTest::addColumn<QString>("away"); // how the clerk leaves the query page
    QTest::newRow("a listed record opened") << "record";
    QTest::newRow("the print page") << "print";
}

void TestRecordPages::criteriaRemembered()
{
    QFETCH(QString, away);
    Fixture f;
    QVERIFY(f.open());
    BareClockWindow &w = *f;
    w.Toolbar1->click(QStringLiteral("search"));
    // Only the option, the text and the start date are given; the end date stays at its default,
    // 1130531, as the next lines expect.
    runCriteria(w, 1, QStringLiteral("A0"), QStringLiteral("1130501"));
    const QStringList lastRun{QStringLiteral("A0"), QStringLiteral("1130501"), QStringLiteral("1130531")};
    QCOMPARE(criteria(w), lastRun);

    // Typed but cancelled: the next visit shows the last run again.
    QTest::mouseClick(w.scmd查詢條件, Qt::LeftButton);
    // The start date is left alone; the text and the end date both differ from the last run, so
    // neither can be right by chance when they are read again.
    w.txt查詢內容[0]->setText(QStringLiteral("ZZZ"));
    w.txt查詢內容[2]->setText(QStringLiteral("1130510"));
    QTest::mouseClick(w.scmd取消, Qt::LeftButton);

    if (away == QLatin1String("record")) {
        w.MSHFlexGrid1->setFocus();
        press(w, Qt::Key_Return);
        QCOMPARE(w.CurrentMode, WindowShell::Mode::Edit);
        // The boxes are empty at this point, so the values found on the next visit must have been
        // kept somewhere else than in the boxes.
        QCOMPARE(criteria(w), (QStringList{QString(), QString(), QString()})); // the record cleared the window
    } else {
        w.Toolbar1->click(QStringLiteral("print"));
    }
    // Back by the toolbar: the last run, the option as chosen, the list run again.
    QVERIFY(f.temp.exec(QStringLiteral("DELETE FROM 下班資料 WHERE 流水單號 = '1130506001'")));
    // One record was deleted just before. Its absence from the list below shows that the query ran
    // again and did not merely show the old rows.
    w.Toolbar1->click(QStringLiteral("search"));
    QCOMPARE(criteria(w), lastRun);
    // The option is restored with everything that belongs to it: the check mark, the red caption
    // and the name of the text box.
    QVERIFY(w.sopt查詢條件[1]->isChecked());
    QCOMPARE(captionColour(w.sopt查詢條件[1]), QColor(255, 0, 0));
    QCOMPARE(w.lbl查詢名稱[0]->text(), QStringLiteral("姓　　名:"));
    QCOMPARE(record_window_test::listedKeys(w), (QStringList{"1130506002", "1130505001"}));

    // After add mode the defaults of the number option come back.
    w.Toolbar1->click(QStringLiteral("add"));
    // Passing through add mode forgets the last run: the text is empty, the dates are the defaults
    // of the fixed clock and the first option is chosen again.
    w.Toolbar1->click(QStringLiteral("search"));
    QCOMPARE(criteria(w), (QStringList{QString(), QStringLiteral("1130301"), QStringLiteral("1130531")}));
    QVERIFY(w.sopt查詢條件[0]->isChecked());
    // Two and not three, because of the record deleted above.
    QCOMPARE(record_window_test::listedKeys(w).size(), 2);
}

void TestRecordPages::rowRemembered_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("current");
    // The records run from 1130401 to 1130430. A start of 1130411 leaves 20 of them, which still
    // include a row 12; 1130423 leaves 8, so the last row has to do.
    QTest::newRow("20 rows: row 12 again") << "1130411" << 20 << 12;
    QTest::newRow("8 rows: the last") << "1130423" << 8 << 8;
}

void TestRecordPages::rowRemembered()
{
    QFETCH(QString, start);
    QFETCH(int, rows);
    QFETCH(int, current);
    // The fixture must bring no clock-out records of its own, since the count below expects
    // exactly the 30 stored here.
    Fixture f(false);
    for (int day = 1; day <= 30; ++day) {
        // Pads the day to two digits, so day 7 gives 1130407 and the number 1130407001. All the
        // dates lie within the default range of the query page.
        const QString date = QStringLiteral("11304%1").arg(day, 2, 10, QLatin1Char('0'));
        QVERIFY(
            f.temp.exec(QStringLiteral("INSERT INTO 下班資料 (流水單號, 下班日期, 下班時間, 員工代號) VALUES (?, ?, "
                                       "'18:00:00', 'A01')"),
                        {date + QStringLiteral("001"), date}));
    }
    QVERIFY(f.open());
    BareClockWindow &w = *f;
    w.Toolbar1->click(QStringLiteral("search"));
    QCOMPARE(w.QueryModel->rowCount(), 30);
    // Index 11 is row 12 as currentRow counts it.
    w.MSHFlexGrid1->selectRow(11);
    runCriteria(w, 0, QString(), start);

    QCOMPARE(w.QueryModel->rowCount(), rows);
    QCOMPARE(currentRow(w), current);
    QCOMPARE(w.MSHFlexGrid1->selectionModel()->selectedRows().size(), 1);
    // The remembered row stays at 12 even when only 8 rows could be shown; the shorter list limits
    // the current row but does not overwrite the memory.
    QCOMPARE(w.RememberedGridRow, 12);
}

void TestRecordPages::queryFailureKeepsList()
{
    Fixture f;
    QVERIFY(f.open());
    BareClockWindow &w = *f;
    w.Toolbar1->click(QStringLiteral("search"));
    QCOMPARE(w.QueryModel->rowCount(), 3);
    // Renaming the table makes the next query fail while the connection itself keeps working.
    QVERIFY(f.temp.exec(QStringLiteral("ALTER TABLE 下班資料 RENAME TO 下班資料_old")));
    QTest::mouseClick(w.scmd查詢條件, Qt::LeftButton);
    QTest::mouseClick(w.scmd確定, Qt::LeftButton);

    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::last().title, QStringLiteral("開始查詢錯誤"));
    QCOMPARE(MessageBox::last().icon, MessageBox::Critical);
    // The rows, the count in the status bar and the view button all stay as the last successful
    // run left them, so the clerk can go on with the old list.
    QCOMPARE(w.QueryModel->rowCount(), 3);
    QCOMPARE(w.StatusBar1->panelText(2), QStringLiteral("3"));
    QVERIFY(w.scmd看此資料->isEnabled());
}

// ---------------------------------------------------------------------------
// Print page
// ---------------------------------------------------------------------------

void TestRecordPages::printEntry_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("single"); // the record 列印單筆 names
    QTest::newRow("from add mode") << "add"
                                   << "";
    QTest::newRow("from edit mode") << "edit"
                                    << "1130506002";
}

void TestRecordPages::printEntry()
{
    QFETCH(QString, from);
    QFETCH(QString, single);
    // Replaces the day set by init and has to come before the window opens, so that the default
    // range is worked out from March 2025.
    Clock::setFixed(QDateTime(QDate(2025, 3, 15), QTime(9, 0)));
    Fixture f;
    QVERIFY(f.open());
    BareClockWindow &w = *f;
    w.Toolbar1->click(from);
    // What the last visit typed gives way to the defaults.
    w.Toolbar1->click(QStringLiteral("print"));
    // These values must not survive the second visit below, which enters the page again from the
    // same mode.
    w.txt列印範圍[0]->setText(QStringLiteral("1"));
    w.txt列印範圍[1]->setText(QStringLiteral("2"));
    w.Toolbar1->click(from);
    w.Toolbar1->click(QStringLiteral("print"));

    QCOMPARE(w.CurrentMode, WindowShell::Mode::Print);
    QVERIFY(w.pic列印->isVisible());
    QVERIFY(!w.pic基本資料->isVisible() && !w.pic查詢明細表->isVisible());
    QVERIFY(w.Toolbar1->button(QStringLiteral("print"))->isChecked());
    // From 15 March 2025, two months back gives 1 January, 1140101, and the end of the month gives
    // 1140331.
    QCOMPARE(w.txt列印範圍[0]->text(), QStringLiteral("1140101"));
    QCOMPARE(w.txt列印範圍[1]->text(), QStringLiteral("1140331"));
    // In edit mode this names the record being shown; from add mode there is none to name and the
    // label is empty.
    QCOMPARE(w.lbl列印單筆->text(), single);
    QVERIFY(printCaptions(w).contains(DateCaption + QLatin1Char(':')));
    for (QLineEdit *box : w.txt列印範圍)
        QVERIFY(!box->isReadOnly());
    // The record buttons must be off here whichever mode the page was entered from, edit mode
    // included, where they were on.
    for (const QString &key : WindowShell::RecordButtonKeys)
        QVERIFY2(!w.Toolbar1->button(key)->isEnabled(), qPrintable(key));
    // The window loads with "列印單筆" chosen.
    QVERIFY(w.sopt條件設定[0]->isChecked());
    QCOMPARE(captionColour(w.sopt條件設定[0]), QColor(0, 0, 255));
    QCOMPARE(captionColour(w.sopt條件設定[1]), QColor(128, 128, 128));
    QCOMPARE(captionColour(w.lbl列印單筆), QColor(255, 0, 0));
    // The label's state shows in two colours, text and background, so both are checked;
    // printOptions expects each of them to change.
    QCOMPARE(captionColour(w.lbl列印單筆, QPalette::Window), vbColor(0x8000000F));
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestRecordPages::printOptions()
{
    Fixture f;
    QVERIFY(f.open());
    BareClockWindow &w = *f;
    w.Toolbar1->click(QStringLiteral("print"));

    // 列印全部: the single record greys out; the range waits.
    QTest::mouseClick(w.sopt條件設定[1], Qt::LeftButton);
    // The chosen option is blue and the others grey. The label of the single record greys as well,
    // because its option is no longer the chosen one.
    QCOMPARE(captionColour(w.sopt條件設定[1]), QColor(0, 0, 255));
    QCOMPARE(captionColour(w.sopt條件設定[0]), QColor(128, 128, 128));
    QCOMPARE(captionColour(w.sopt條件設定[2]), QColor(128, 128, 128));
    QCOMPARE(captionColour(w.lbl列印單筆), QColor(128, 128, 128));
    QCOMPARE(captionColour(w.lbl列印單筆, QPalette::Window), QColor(192, 192, 192));
    // Choosing everything must not move the focus to the start date; only the range option does
    // that.
    QVERIFY(QApplication::focusWidget() != w.txt列印範圍[0]);

    // 列印範圍: on to the start date, selected.
    QTest::mouseClick(w.sopt條件設定[2], Qt::LeftButton);
    QCOMPARE(captionColour(w.sopt條件設定[2]), QColor(0, 0, 255));
    QCOMPARE(captionColour(w.sopt條件設定[1]), QColor(128, 128, 128));
    QCOMPARE(captionColour(w.lbl列印單筆), QColor(128, 128, 128));
    QCOMPARE(QApplication::focusWidget(), w.txt列印範圍[0]);
    // The whole default date is selected, so typing replaces it without deleting it first.
    QCOMPARE(w.txt列印範圍[0]->selectedText(), QStringLiteral("1130301"));

    // Going back to the first option must restore both colours of the label, not just those of the
    // options.
    QTest::mouseClick(w.sopt條件設定[0], Qt::LeftButton);
    QCOMPARE(captionColour(w.sopt條件設定[0]), QColor(0, 0, 255));
    QCOMPARE(captionColour(w.sopt條件設定[2]), QColor(128, 128, 128));
    QCOMPARE(captionColour(w.lbl列印單筆), QColor(255, 0, 0));
    QCOMPARE(captionColour(w.lbl列印單筆, QPalette::Window), vbColor(0x8000000F));
}

void TestRecordPages::companyNameMissing()
{
    Fixture f;
    // Removed before the window opens, so the name is missing from the start and not only at the
    // time of printing.
    QVERIFY(f.temp.exec(QStringLiteral("DELETE FROM 公司基本資料")));
    QVERIFY(f.open());
    BareClockWindow &w = *f;
    w.Toolbar1->click(QStringLiteral("print"));
    QTest::mouseClick(w.ssc列印, Qt::LeftButton);

    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::last().title, QStringLiteral("印表錯誤"));
    QCOMPARE(MessageBox::last().icon, MessageBox::Critical);
    // The marker from init is still there: the failed lookup must not blank or replace the name
    // already held.
    QCOMPARE(CompanyName, QStringLiteral("old"));
    QCOMPARE(w.PrintRows->rowCount(), 0); // nothing left for a report
    // The error leaves the clerk on the print page.
    QCOMPARE(w.CurrentMode, WindowShell::Mode::Print);
}

// ---------------------------------------------------------------------------
// Between the pages and the record panel
// ---------------------------------------------------------------------------

void TestRecordPages::backToRecordPanel_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("page");
    // The object name of the widget that must hold the focus on return: the employee code in add
    // mode, the remark in edit mode.
    QTest::addColumn<QString>("focus");
    QTest::newRow("query page to add mode") << "add"
                                            << "search"
                                            << "txt員工代號";
    QTest::newRow("query page to edit mode") << "edit"
                                             << "search"
                                             << "txt備註";
    QTest::newRow("print page to add mode") << "add"
                                            << "print"
                                            << "txt員工代號";
    QTest::newRow("print page to edit mode") << "edit"
                                             << "print"
                                             << "txt備註";
}

void TestRecordPages::backToRecordPanel()
{
    QFETCH(QString, from);
    QFETCH(QString, page);
    QFETCH(QString, focus);
    Fixture f;
    QVERIFY(f.open());
    BareClockWindow &w = *f;
    w.Toolbar1->click(from);
    // This text is never saved, so it would be lost if going back reloaded the record or cleared
    // the panel.
    w.txt備註->setText(QStringLiteral("未存"));
    // Taken before leaving, because the return must bring back this very serial and not a newly
    // made one.
    const QString serial = w.CurrentSerial();
    w.Toolbar1->click(page);
    QTest::mouseClick(page == QLatin1String("search") ? w.scmd回前畫面_查詢 : w.ssc回前畫面_列印, Qt::LeftButton);

    const bool edit = from == QLatin1String("edit");
    QCOMPARE(w.CurrentMode, edit ? WindowShell::Mode::Edit : WindowShell::Mode::Add);
    QVERIFY(w.pic基本資料->isVisible());
    QVERIFY(w.Toolbar1->button(from)->isChecked());
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QCOMPARE(w.CurrentSerial(), serial);
    QCOMPARE(w.txt備註->text(), QStringLiteral("未存")); // nothing reloaded
    // In edit mode each record button is enabled again; in add mode only save is, as there is no
    // stored record to act on.
    for (const QString &key : WindowShell::RecordButtonKeys)
        QCOMPARE(w.Toolbar1->button(key)->isEnabled(), edit || key == QLatin1String("save"));
    // The query page's caption must be gone from the status bar.
    QCOMPARE(w.StatusBar1->panelText(1), QString());
}

void TestRecordPages::backWithoutPreviousMode()
{
    Fixture f;
    QVERIFY(f.open());
    BareClockWindow &w = *f;
    // F2 opens the query page straight from the state after loading, so no add or edit mode exists
    // to go back to.
    press(w, Qt::Key_F2);
    QTest::mouseClick(w.scmd回前畫面_查詢, Qt::LeftButton);
    // The back button then leads to no record panel: the mode returns to None while the query page
    // stays in view.
    QCOMPARE(w.CurrentMode, WindowShell::Mode::None);
    QVERIFY(w.pic查詢明細表->isVisible());
}

void TestRecordPages::backAndForthBetweenPages()
{
    Fixture f;
    QVERIFY(f.open());
    BareClockWindow &w = *f;
    w.Toolbar1->click(QStringLiteral("search"));
    runCriteria(w, 0, QStringLiteral("001"));
    w.MSHFlexGrid1->selectRow(1);
    w.Toolbar1->click(QStringLiteral("print"));
    w.txt列印範圍[2]->setText(QStringLiteral("A01"));
    // With the table emptied, running the query again would give no rows. The two rows found below
    // can only be the ones kept in the grid.
    QVERIFY(f.temp.exec(QStringLiteral("DELETE FROM 下班資料")));

    // Back to the query page as it was left, without running it again.
    QTest::mouseClick(w.ssc回前畫面_列印, Qt::LeftButton);
    QCOMPARE(w.CurrentMode, WindowShell::Mode::Query);
    QVERIFY(w.pic查詢明細表->isVisible());
    QCOMPARE(record_window_test::listedKeys(w), (QStringList{"1130506001", "1130505001"}));
    // The selected row survives as well, index 1 being row 2.
    QCOMPARE(currentRow(w), 2);
    QCOMPARE(w.StatusBar1->panelText(1), QStringLiteral("查詢筆數"));
    // Only the caption of the count returns; the number is left empty, since no query ran to
    // supply it.
    QCOMPARE(w.StatusBar1->panelText(2), QString());

    // Its own back button leads to the print page, kept as it was.
    QTest::mouseClick(w.scmd回前畫面_查詢, Qt::LeftButton);
    QCOMPARE(w.CurrentMode, WindowShell::Mode::Print);
    QVERIFY(w.pic列印->isVisible());
    // The text typed before leaving is still there, so going back does not refill the page the way
    // the toolbar button does.
    QCOMPARE(w.txt列印範圍[2]->text(), QStringLiteral("A01"));

    // Print pressed while printing: back keeps the print page once more,
    // then the query page.
    w.Toolbar1->click(QStringLiteral("print"));
    // Pressing print on the print page made that page its own predecessor, so the first step back
    // ends where it began. The second one reaches the query page, which shows that the earlier
    // mode was not lost.
    QTest::mouseClick(w.ssc回前畫面_列印, Qt::LeftButton);
    QCOMPARE(w.CurrentMode, WindowShell::Mode::Print);
    QVERIFY(w.pic列印->isVisible());
    QTest::mouseClick(w.ssc回前畫面_列印, Qt::LeftButton);
    QCOMPARE(w.CurrentMode, WindowShell::Mode::Query);
    QVERIFY(w.pic查詢明細表->isVisible());
}

// The checks on focus and visibility need a real QApplication with widgets, which QTEST_MAIN
// provides.
QTEST_MAIN(TestRecordPages)
#include "test_recordpages.moc"
