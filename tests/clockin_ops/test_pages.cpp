// The query page and the print page of the clock-in window, driven through
// the toolbar, their buttons and the grid. The employee criterion and the
// print keyword are the clock-record layer's (test_clockrecordwindow); one
// row of each here shows this window's boxes and view.
#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QHeaderView>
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

namespace {
// The record numbers listed, top to bottom.
QStringList listed(frmBrastin &form)
{
    QStringList keys;
    for (int r = 0; r < form.QueryModel->rowCount(); ++r)
        keys << form.QueryModel->text(r, form.QueryModel->columnCount() - 1);
    return keys;
}

// Runs the criteria frame: option, keyword and dates, then " 確 定     ".
void runCriteria(frmBrastin &form, int option, const QString &keyword, const QString &start, const QString &end)
{
    form.scmd查詢條件->click();
    QTest::mouseClick(form.sopt查詢條件[size_t(option)], Qt::LeftButton);
    form.txt查詢內容[0]->setText(keyword);
    form.txt查詢內容[2]->setText(start);
    form.txt查詢內容[3]->setText(end);
    form.scmd確定->click();
}

QColor textColour(QWidget *widget) { return widget->palette().color(QPalette::WindowText); }
} // namespace

class TestBrastinPages : public QObject
{
    Q_OBJECT
private slots:
    void init() { resetProcess(); }
    void cleanup() { Clock::reset(); }

    void queryWithDefaults();
    void queryCriteria_data();
    void queryCriteria();
    void emptyResult();
    void openRow_data();
    void openRow();
    void criteriaRememberedAcrossVisits();
    void rowRememberedAcrossRuns();
    void criteriaBoxesTyping();
    void backFromQuery_data();
    void backFromQuery();
    void backWithoutPreviousMode();
    void backAndForthBetweenPages();

    void printDefaults();
    void printRange();
    void printWithoutCompany();
    void printOptions();
};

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
    QCOMPARE(form.txt查詢內容[2]->text(), QStringLiteral("1130301"));
    QCOMPARE(form.txt查詢內容[3]->text(), QStringLiteral("1130531"));
    QVERIFY(!form.scmd人員查詢->isVisible());
    QVERIFY(!form.frame查詢條件->isVisible());
    QCOMPARE(listed(form), (QStringList{NewestSerial, "1130506003", "1130506002", FirstSerial}));
    QCOMPARE(form.StatusBar1->panelText(1), QStringLiteral("查詢筆數"));
    QCOMPARE(form.StatusBar1->panelText(2), QStringLiteral("4"));
    QCOMPARE(form.QueryModel->fieldNames(),
             (QStringList{"上班日期", "上班時間", "員工代號", "員工姓名", "性別", "部門", "聯絡電話", "行動電話", "狀態",
                          "流水單號", "H流水單號"}));
    QCOMPARE(form.QueryModel->text(0, 3), QStringLiteral("王小明"));
    QVERIFY(form.MSHFlexGrid1->isColumnHidden(8) && form.MSHFlexGrid1->isColumnHidden(10));
    QCOMPARE(form.MSHFlexGrid1->columnWidth(3), twipsToPixels(2600));
    QCOMPARE(form.MSHFlexGrid1->currentIndex().row(), 0);
    QVERIFY(form.scmd看此資料->isEnabled());
    for (const QString &key : WindowShell::RecordButtonKeys)
        QVERIFY2(!form.Toolbar1->button(key)->isEnabled(), qPrintable(key));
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
    QTest::newRow("one day") << 0 << "" << "1130505" << "1130505" << false << QStringList{FirstSerial};
}

void TestBrastinPages::queryCriteria()
{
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
    form.chk外勞查詢->setChecked(foreign);
    runCriteria(form, option, keyword, start, end);
    QCOMPARE(listed(form), expected);
    QCOMPARE(form.StatusBar1->panelText(2), QString::number(expected.size()));
    QVERIFY(!form.frame查詢條件->isVisible());
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestBrastinPages::emptyResult()
{
    Window w;
    QVERIFY(w.open());
    frmBrastin &form = *w;
    form.Toolbar1->click(QStringLiteral("search"));
    runCriteria(form, 0, QStringLiteral("ZZZ"), QStringLiteral("1130301"), QStringLiteral("1130531"));
    QCOMPARE(form.StatusBar1->panelText(2), QStringLiteral("0"));
    QVERIFY(!form.scmd看此資料->isEnabled());
    form.MSHFlexGrid1->setFocus();
    press(form, Qt::Key_Return);
    QTest::mouseClick(form.MSHFlexGrid1->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(20, 5));
    QCOMPARE(form.CurrentMode, WindowShell::Mode::Query);
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestBrastinPages::openRow_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Enter") << "enter";
    QTest::newRow("right button") << "right";
    QTest::newRow("看此資料") << "button";
}

void TestBrastinPages::openRow()
{
    QFETCH(QString, how);
    Window w;
    QVERIFY(w.open());
    frmBrastin &form = *w;
    form.Toolbar1->click(QStringLiteral("search"));
    form.MSHFlexGrid1->selectRow(2);
    QCOMPARE(form.CurrentRowKey(), QStringLiteral("1130506002"));
    if (how == QLatin1String("enter")) {
        press(form, Qt::Key_Return);
    } else if (how == QLatin1String("right")) {
        // The current row opens, not the one under the pointer.
        const QRect first = form.MSHFlexGrid1->visualRect(form.QueryModel->index(0, 0));
        QTest::mouseClick(form.MSHFlexGrid1->viewport(), Qt::RightButton, Qt::NoModifier, first.center());
    } else {
        form.scmd看此資料->click();
    }
    QCOMPARE(form.CurrentMode, WindowShell::Mode::Edit);
    QCOMPARE(form.CurrentSerial, QStringLiteral("1130506002"));
    QCOMPARE(form.txt員工代號->text(), QStringLiteral("A02"));
    QVERIFY(form.pic基本資料->isVisible());
    for (const QString &key : WindowShell::RecordButtonKeys)
        QVERIFY2(form.Toolbar1->button(key)->isEnabled(), qPrintable(key));
    QCOMPARE(QApplication::focusWidget(), form.txt備註);
}

void TestBrastinPages::criteriaRememberedAcrossVisits()
{
    Window w;
    QVERIFY(w.open());
    frmBrastin &form = *w;
    form.Toolbar1->click(QStringLiteral("search"));
    runCriteria(form, 1, QStringLiteral("A0"), QStringLiteral("1130501"), QStringLiteral("1130531"));
    // Typed and cancelled criteria are not remembered.
    form.scmd查詢條件->click();
    form.txt查詢內容[0]->setText(QStringLiteral("ZZ"));
    form.scmd取消->click();
    QVERIFY(form.scmd看此資料->isEnabled());

    form.Toolbar1->click(QStringLiteral("print"));
    form.Toolbar1->click(QStringLiteral("search"));
    QCOMPARE(form.txt查詢內容[0]->text(), QStringLiteral("A0"));
    QCOMPARE(form.txt查詢內容[2]->text(), QStringLiteral("1130501"));
    QVERIFY(form.sopt查詢條件[1]->isChecked());
    QCOMPARE(listed(form).size(), 3);

    // After the add command the defaults come back.
    press(form, Qt::Key_F1);
    press(form, Qt::Key_F2);
    QVERIFY(form.sopt查詢條件[0]->isChecked());
    QCOMPARE(form.txt查詢內容[0]->text(), QString());
    QCOMPARE(form.txt查詢內容[2]->text(), QStringLiteral("1130301"));
    QCOMPARE(listed(form).size(), 4);
}

void TestBrastinPages::rowRememberedAcrossRuns()
{
    Window w;
    QVERIFY(w.open());
    frmBrastin &form = *w;
    form.Toolbar1->click(QStringLiteral("search"));
    form.MSHFlexGrid1->selectRow(1);
    form.scmd確定->click();
    QCOMPARE(form.MSHFlexGrid1->currentIndex().row(), 1);

    form.MSHFlexGrid1->selectRow(3);
    runCriteria(form, 1, QStringLiteral("A0"), QStringLiteral("1130301"), QStringLiteral("1130531"));
    QCOMPARE(listed(form).size(), 3);
    QCOMPARE(form.MSHFlexGrid1->currentIndex().row(), 2);
    QCOMPARE(form.MSHFlexGrid1->selectionModel()->selectedRows().size(), 1);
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
    QTest::keyClicks(form.txt查詢內容[2], QStringLiteral("99a0101"));
    QCOMPARE(form.txt查詢內容[2]->text(), QStringLiteral("990101"));
    form.txt查詢內容[3]->setFocus();
    QCOMPARE(form.txt查詢內容[2]->text(), QStringLiteral("0990101"));
    QCOMPARE(form.txt查詢內容[3]->selectedText(), QStringLiteral("1130531"));
    form.txt查詢內容[0]->setFocus();
    QTest::keyClicks(form.txt查詢內容[0], QStringLiteral("a1"));
    QCOMPARE(form.txt查詢內容[0]->text(), QStringLiteral("A1"));
}

void TestBrastinPages::backFromQuery_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QStringList>("enabled"); // record buttons enabled afterwards
    QTest::addColumn<QString>("focus");
    QTest::newRow("add mode") << "add" << QStringList{"save"} << "txt員工代號";
    QTest::newRow("edit mode") << "edit" << WindowShell::RecordButtonKeys << "txt備註";
}

void TestBrastinPages::backFromQuery()
{
    QFETCH(QString, from);
    QFETCH(QStringList, enabled);
    QFETCH(QString, focus);
    Window w;
    QVERIFY(w.open());
    frmBrastin &form = *w;
    form.Toolbar1->click(from);
    form.txt備註->setText(QStringLiteral("留著"));
    form.Toolbar1->click(QStringLiteral("search"));
    form.scmd回前畫面_查詢->click();
    QCOMPARE(form.CurrentMode, from == QLatin1String("add") ? WindowShell::Mode::Add : WindowShell::Mode::Edit);
    QVERIFY(form.pic基本資料->isVisible());
    QVERIFY(form.Toolbar1->button(from)->isChecked());
    for (const QString &key : WindowShell::RecordButtonKeys)
        QCOMPARE(form.Toolbar1->button(key)->isEnabled(), enabled.contains(key));
    QCOMPARE(form.focusWidget()->objectName(), focus);
    QCOMPARE(form.txt備註->text(), QStringLiteral("留著"));
}

void TestBrastinPages::backWithoutPreviousMode()
{
    Window w;
    QVERIFY(w.open());
    frmBrastin &form = *w;
    press(form, Qt::Key_F2);
    form.scmd回前畫面_查詢->click();
    QCOMPARE(form.CurrentMode, WindowShell::Mode::None);
    QVERIFY(form.pic查詢明細表->isVisible());
}

void TestBrastinPages::backAndForthBetweenPages()
{
    Window w;
    QVERIFY(w.open());
    frmBrastin &form = *w;
    form.Toolbar1->click(QStringLiteral("search"));
    runCriteria(form, 0, QStringLiteral("001"), QStringLiteral("1130301"), QStringLiteral("1130531"));
    form.Toolbar1->click(QStringLiteral("print"));
    form.txt列印範圍[2]->setText(QStringLiteral("A0"));
    QVERIFY(w.temp.exec(QStringLiteral("DELETE FROM 上班資料")));

    // Print, back: the query page as it was left, without a new query.
    form.ssc回前畫面_列印->click();
    QCOMPARE(form.CurrentMode, WindowShell::Mode::Query);
    QVERIFY(form.pic查詢明細表->isVisible());
    QCOMPARE(listed(form), (QStringList{NewestSerial, FirstSerial}));
    QCOMPARE(form.StatusBar1->panelText(1), QStringLiteral("查詢筆數"));
    QCOMPARE(form.StatusBar1->panelText(2), QString());

    // Query, back: the print page as it was left.
    form.scmd回前畫面_查詢->click();
    QCOMPARE(form.CurrentMode, WindowShell::Mode::Print);
    QVERIFY(form.pic列印->isVisible());
    QCOMPARE(form.txt列印範圍[2]->text(), QStringLiteral("A0"));
    form.ssc回前畫面_列印->click();
    QCOMPARE(form.CurrentMode, WindowShell::Mode::Query);
}

void TestBrastinPages::printDefaults()
{
    Window w;
    QVERIFY(w.open());
    frmBrastin &form = *w;
    form.Toolbar1->click(QStringLiteral("print"));
    QCOMPARE(form.lbl列印單筆->text(), QString());
    form.Toolbar1->click(QStringLiteral("edit"));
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
    CompanyName = QStringLiteral("before");
    form.Toolbar1->click(QStringLiteral("print"));
    form.txt列印範圍[0]->clear();
    form.txt列印範圍[1]->clear();
    form.txt列印範圍[2]->setText(QStringLiteral("GONE"));
    QVERIFY(form.PrintReport(true));
    QCOMPARE(PrintStartDate, QString());
    QCOMPARE(PrintEndDate, QStringLiteral("9999999"));
    QCOMPARE(PrintKeyword, QStringLiteral("GONE"));
    QCOMPARE(form.PrintRows->rowCount(), 1);
    QCOMPARE(form.PrintRows->text(0, form.PrintRows->columnIndex(QStringLiteral("流水單號"))),
             QStringLiteral("1130507001"));
    QVERIFY(MessageBox::shown().isEmpty());
    QCOMPARE(CompanyName, QStringLiteral("示範科技"));
}

void TestBrastinPages::printWithoutCompany()
{
    Window w;
    QVERIFY(w.temp.exec(QStringLiteral("DELETE FROM 公司基本資料")));
    QVERIFY(w.open());
    frmBrastin &form = *w;
    CompanyName = QStringLiteral("before");
    form.Toolbar1->click(QStringLiteral("print"));
    form.ssc列印->click();
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::last().title, QStringLiteral("印表錯誤"));
    QCOMPARE(MessageBox::last().icon, MessageBox::Critical);
    QCOMPARE(CompanyName, QStringLiteral("before"));
}

void TestBrastinPages::printOptions()
{
    Window w;
    QVERIFY(w.open());
    frmBrastin &form = *w;
    form.Toolbar1->click(QStringLiteral("print"));
    QVERIFY(form.sopt條件設定[0]->isChecked());
    QCOMPARE(textColour(form.lbl列印單筆), vbColor(0x0000FF));
    form.ssc列印->setFocus();

    QTest::mouseClick(form.sopt條件設定[1], Qt::LeftButton);
    QCOMPARE(textColour(form.sopt條件設定[1]), vbColor(0xFF0000));
    QCOMPARE(textColour(form.sopt條件設定[0]), vbColor(0x808080));
    QCOMPARE(textColour(form.lbl列印單筆), vbColor(0x808080));
    QCOMPARE(form.lbl列印單筆->palette().color(QPalette::Window), vbColor(0xC0C0C0));
    QVERIFY(QApplication::focusWidget() != form.txt列印範圍[0]);

    QTest::mouseClick(form.sopt條件設定[2], Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), form.txt列印範圍[0]);
    QCOMPARE(form.txt列印範圍[0]->selectedText(), QStringLiteral("1130301"));

    QTest::mouseClick(form.sopt條件設定[0], Qt::LeftButton);
    QCOMPARE(textColour(form.lbl列印單筆), vbColor(0x0000FF));
}

QTEST_MAIN(TestBrastinPages)
#include "test_pages.moc"
