// The query page and the print page of the clock-in window: its list and
// columns, its own criteria boxes (the dates in boxes 2 and 3) and view, and
// its print button. The pages' behaviour is tested on a bare window
// (test_recordpages, test_clockrecordpages); one row of each here shows
// what this window wires in.
#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QtTest>

#include "BrastinFixture.h"
#include "Screen.h"
#include "Widgets.h"

using namespace brastin_test;

// This window's criteria dates are in boxes 2 and 3.
constexpr int FirstDateBox = 2;

// Drives the query and print pages of one clock-in window through its toolbar, buttons and keys,
// and reads the results back from the widgets. Each test opens its own Window over freshly seeded
// rows, switches page with the toolbar, then checks the mode, the visible panel, the listed keys
// and the focus. The seeded serials tie the tests together: the query tests expect four of them in
// a fixed order, and the print test expects one the query list leaves out. Globals such as
// CompanyName and the print criteria outlive a window, so init() resets the process before each
// test.
class TestBrastinPages : public QObject
{
    Q_OBJECT
private slots:
    void init() { resetProcess(); }
    void cleanup() { Clock::reset(); }

    void queryWithDefaults();
    void queryCriteria_data();
    void queryCriteria();
    void openRow();
    void criteriaRememberedAcrossVisits();
    void criteriaBoxesTyping();

    void printDefaults();
    void printRange();
};

// Checks the first visit, before any criteria are typed: the list is already filled from the
// default dates.
void TestBrastinPages::queryWithDefaults()
{
    Window w;
    QVERIFY(w.open());
    frmBrastin &form = *w;
    form.Toolbar1->click(QStringLiteral("search"));
    QCOMPARE(form.CurrentMode, WindowShell::Mode::Query);
    QVERIFY(form.pic查詢明細表->isVisible() && !form.pic基本資料->isVisible());
    QVERIFY(form.sopt查詢條件[0]->isChecked());
    QCOMPARE(form.lbl查詢名稱[0]->text(), QStringLiteral("流水單號:"));
    // Dates are ROC year, month and day in seven digits, so 1130301 to 1130531 is 1 March to 31
    // May 2024.
    QCOMPARE(form.txt查詢內容[2]->text(), QStringLiteral("1130301"));
    QCOMPARE(form.txt查詢內容[3]->text(), QStringLiteral("1130531"));
    QVERIFY(!form.scmd人員查詢->isVisible());
    QVERIFY(!form.frame查詢條件->isVisible());
    // The order matters as well as the keys: NewestSerial comes first although its number is lower
    // than the two after it. openRow() relies on this order when it picks row 2.
    QCOMPARE(record_window_test::listedKeys(form),
             (QStringList{NewestSerial, "1130506003", "1130506002", FirstSerial}));
    QCOMPARE(form.StatusBar1->panelText(1), QStringLiteral("查詢筆數"));
    QCOMPARE(form.StatusBar1->panelText(2), QStringLiteral("4"));
    // Column numbers below count from 0 in this list: 3 is the employee's name, 8 the status and
    // 10 the second serial column. Moving a field here means changing those numbers too.
    QCOMPARE(form.QueryModel->fieldNames(), (QStringList{"上班日期", "上班時間", "員工代號", "員工姓名", "性別", "部門",
                                                         "聯絡電話", "行動電話", "狀態", "流水單號", "H流水單號"}));
    QCOMPARE(form.QueryModel->text(0, 3), QStringLiteral("王小明"));
    // The serial stays visible in column 9, while its H twin in column 10 is hidden.
    QVERIFY(form.MSHFlexGrid1->isColumnHidden(8) && form.MSHFlexGrid1->isColumnHidden(10));
    QCOMPARE(form.MSHFlexGrid1->columnWidth(3), twipsToPixels(2600));
    QCOMPARE(form.MSHFlexGrid1->currentIndex().row(), 0);
    QVERIFY(form.scmd看此資料->isEnabled());
    for (const QString &key : WindowShell::RecordButtonKeys)
        QVERIFY2(!form.Toolbar1->button(key)->isEnabled(), qPrintable(key));
    // With the focus on the list and row 0 current, the keyboard works at once, as openRow() uses
    // it.
    QCOMPARE(QApplication::focusWidget(), form.MSHFlexGrid1);
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestBrastinPages::queryCriteria_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("foreign");
    QTest::addColumn<QStringList>("expected");

    // The criteria are the clock-record layer's (test_clockrecordwindow):
    // this shows the dates read from this window's own criteria boxes.
    QTest::newRow("one day") << 0 << ""
                             << "1130505"
                             << "1130505" << false << QStringList{FirstSerial};
}

void TestBrastinPages::queryCriteria()
{
    // The names fetched here must match the columns declared in queryCriteria_data(), or QFETCH
    // stops the test.
    QFETCH(int, option);
    QFETCH(QString, keyword);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(bool, foreign);
    QFETCH(QStringList, expected);
    Window w;
    QVERIFY(w.open());
    frmBrastin &form = *w;
    form.Toolbar1->click(QStringLiteral("search"));
    // Set before the criteria are run, so that the listing takes it into account.
    form.chk外勞查詢->setChecked(foreign);
    // FirstDateBox is 2, so the start goes to box 2 and the end to box 3. Both ends count: 1130505
    // to 1130505 still finds that day's clock-in.
    record_window_test::runCriteria(form, option, keyword, start, end, FirstDateBox);
    QCOMPARE(record_window_test::listedKeys(form), expected);
    QCOMPARE(form.StatusBar1->panelText(2), QString::number(expected.size()));
    QVERIFY(!form.frame查詢條件->isVisible());
    QVERIFY(MessageBox::shown().isEmpty());
}

// How a row opens is the pages' (test_recordpages): this shows this
// window's key column opening its record.
void TestBrastinPages::openRow()
{
    Window w;
    QVERIFY(w.open());
    frmBrastin &form = *w;
    form.Toolbar1->click(QStringLiteral("search"));
    // Row 2 is the third one listed, 1130506002, whose employee is A02.
    form.MSHFlexGrid1->selectRow(2);
    QCOMPARE(form.CurrentRowKey(), QStringLiteral("1130506002"));
    press(form, Qt::Key_Return);
    QCOMPARE(form.CurrentMode, WindowShell::Mode::Edit);
    QCOMPARE(form.CurrentSerial(), QStringLiteral("1130506002"));
    QCOMPARE(form.txt員工代號->text(), QStringLiteral("A02"));
    QVERIFY(form.pic基本資料->isVisible());
    // The same buttons that queryWithDefaults() finds disabled must come back once a record is
    // open.
    for (const QString &key : WindowShell::RecordButtonKeys)
        QVERIFY2(form.Toolbar1->button(key)->isEnabled(), qPrintable(key));
    QCOMPARE(QApplication::focusWidget(), form.txt備註);
}

// What is remembered is the pages' (test_recordpages): this shows this
// window's boxes, the dates in 2 and 3, kept and reset.
void TestBrastinPages::criteriaRememberedAcrossVisits()
{
    Window w;
    QVERIFY(w.open());
    frmBrastin &form = *w;
    form.Toolbar1->click(QStringLiteral("search"));
    // These criteria list three rows where the defaults list four, so the count alone later tells
    // which set is in force.
    record_window_test::runCriteria(form, 1, QStringLiteral("A0"), QStringLiteral("1130501"), QStringLiteral("1130520"),
                                    FirstDateBox);
    // Typed and cancelled criteria are not remembered.
    form.scmd查詢條件->click();
    form.txt查詢內容[0]->setText(QStringLiteral("ZZ"));
    form.scmd取消->click();
    // The button being enabled again shows that cancelling went back to the list.
    QVERIFY(form.scmd看此資料->isEnabled());

    // Going to the print page and back makes the second visit. ZZ would show up in box 0 if the
    // cancelled text had been kept.
    form.Toolbar1->click(QStringLiteral("print"));
    form.Toolbar1->click(QStringLiteral("search"));
    QCOMPARE(form.txt查詢內容[0]->text(), QStringLiteral("A0"));
    QCOMPARE(form.txt查詢內容[2]->text(), QStringLiteral("1130501"));
    QCOMPARE(form.txt查詢內容[3]->text(), QStringLiteral("1130520"));
    QVERIFY(form.sopt查詢條件[1]->isChecked());
    QCOMPARE(record_window_test::listedKeys(form).size(), 3);

    // After the add command the defaults come back.
    press(form, Qt::Key_F1);
    // F2 opens the query page again, now with nothing remembered from the earlier criteria.
    press(form, Qt::Key_F2);
    QVERIFY(form.sopt查詢條件[0]->isChecked());
    QCOMPARE(form.txt查詢內容[0]->text(), QString());
    QCOMPARE(form.txt查詢內容[2]->text(), QStringLiteral("1130301"));
    QCOMPARE(form.txt查詢內容[3]->text(), QStringLiteral("1130531"));
    QCOMPARE(record_window_test::listedKeys(form).size(), 4);
}

void TestBrastinPages::criteriaBoxesTyping()
{
    Window w;
    QVERIFY(w.open());
    frmBrastin &form = *w;
    form.Toolbar1->click(QStringLiteral("search"));
    form.scmd查詢條件->click();
    form.txt查詢內容[2]->setFocus();
    form.txt查詢內容[2]->clear();
    // Seven keys are typed but six characters stay, because the date box drops the letter a.
    QTest::keyClicks(form.txt查詢內容[2], QStringLiteral("99a0101"));
    QCOMPARE(form.txt查詢內容[2]->text(), QStringLiteral("990101"));
    // Leaving box 2 pads its date to seven digits, 990101 becoming 0990101. Entering box 3 selects
    // its whole text, so typing replaces it.
    form.txt查詢內容[3]->setFocus();
    QCOMPARE(form.txt查詢內容[2]->text(), QStringLiteral("0990101"));
    QCOMPARE(form.txt查詢內容[3]->selectedText(), QStringLiteral("1130531"));
    form.txt查詢內容[0]->setFocus();
    // The keyword box turns letters into capitals as they are typed.
    QTest::keyClicks(form.txt查詢內容[0], QStringLiteral("a1"));
    QCOMPARE(form.txt查詢內容[0]->text(), QStringLiteral("A1"));
}

void TestBrastinPages::printDefaults()
{
    Window w;
    QVERIFY(w.open());
    frmBrastin &form = *w;
    // No record has been opened yet, so the single-record label must be empty.
    form.Toolbar1->click(QStringLiteral("print"));
    QCOMPARE(form.lbl列印單筆->text(), QString());
    form.Toolbar1->click(QStringLiteral("edit"));
    // A leftover value that the next visit to the print page must replace with the default start,
    // 1130301.
    form.txt列印範圍[0]->setText(QStringLiteral("1"));
    form.Toolbar1->click(QStringLiteral("print"));
    QCOMPARE(form.CurrentMode, WindowShell::Mode::Print);
    QVERIFY(form.pic列印->isVisible() && !form.pic基本資料->isVisible());
    QVERIFY(form.Toolbar1->button(QStringLiteral("print"))->isChecked());
    QCOMPARE(form.lbl列印單筆->text(), NewestSerial);
    QCOMPARE(form.txt列印範圍[0]->text(), QStringLiteral("1130301"));
    QCOMPARE(form.txt列印範圍[1]->text(), QStringLiteral("1130531"));
    for (const QString &key : WindowShell::RecordButtonKeys)
        QVERIFY2(!form.Toolbar1->button(key)->isEnabled(), qPrintable(key));
    for (QLineEdit *box : form.txt列印範圍)
        QVERIFY(!box->isReadOnly());
}

void TestBrastinPages::printRange()
{
    // The selection and its keyword are the clock-record layer's: this shows
    // this window's view, an employee no longer on file included.
    Window w;
    QVERIFY(w.open());
    frmBrastin &form = *w;
    // A value the report has to overwrite, which shows that it fetches the company name itself.
    CompanyName = QStringLiteral("before");
    form.Toolbar1->click(QStringLiteral("print"));
    // An empty start stays empty and an empty end becomes 9999999, above any seven-digit ROC date,
    // so no clock-in is left out by its date.
    form.txt列印範圍[0]->clear();
    form.txt列印範圍[1]->clear();
    // Box 2 holds the keyword here, not a date as on the query page.
    form.txt列印範圍[2]->setText(QStringLiteral("GONE"));
    QVERIFY(form.PrintReport(RecordPagesWindow::PrintTarget::Preview));
    QCOMPARE(PrintStartDate, QString());
    QCOMPARE(PrintEndDate, QStringLiteral("9999999"));
    QCOMPARE(PrintKeyword, QStringLiteral("GONE"));
    // The one row is 1130507001, a clock-in that the query page's default list does not show.
    QCOMPARE(form.PrintRows->rowCount(), 1);
    QCOMPARE(form.PrintRows->text(0, form.PrintRows->columnIndex(QStringLiteral("流水單號"))),
             QStringLiteral("1130507001"));
    QVERIFY(MessageBox::shown().isEmpty());
    QCOMPARE(CompanyName, QStringLiteral("示範科技"));
}

QTEST_MAIN(TestBrastinPages)
#include "test_pages.moc"
