// The query and print pages of the clock-out window: its list and columns,
// and one row of each page behaviour where the window wires something of its
// own (its criteria boxes, its table and view, its toolbar without print and
// reload, 取消 leaving 看此資料 as the run left it). The pages' behaviour is
// tested on a bare window (test_recordpages, test_clockrecordpages). The
// toolbar's print button is hidden in this program, so the print page is
// entered through the toolbar's dispatch.
#include "VelmoraFixture.h"

#include <QCheckBox>
#include <QRadioButton>

#include "Screen.h"

using namespace VelmoraTest;
using record_window_test::criteria;
using record_window_test::runCriteria;

namespace {
// The grid's current row, 1-based as the clerk counts it; 0 when none.
int currentRow(frmVelmora &form)
{
    const QModelIndex index = form.MSHFlexGrid1->currentIndex();
    return index.isValid() ? index.row() + 1 : 0;
}

} // namespace

class TestVelmoraPages : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void defaultsByDate_data();
    void defaultsByDate();
    void listNewestFirst();
    void selection_data();
    void selection();
    void emptyResult();
    void openRow();
    void backToEditMode();
    void printSelection();
};

void TestVelmoraPages::init()
{
    resetProcess();
    PrintStartDate = PrintEndDate = PrintKeyword = CompanyName = QStringLiteral("old");
}

void TestVelmoraPages::cleanup()
{
    Clock::reset();
}

void TestVelmoraPages::defaultsByDate_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    // The defaults are the clock-record layer's: this shows them in this
    // window's criteria boxes.
    QTest::newRow("15 December 2024") << QDate(2024, 12, 15) << "1131001"
                                      << "1131231";
}

void TestVelmoraPages::defaultsByDate()
{
    QFETCH(QDate, today);
    QFETCH(QString, start);
    QFETCH(QString, end);
    Clock::setFixed(QDateTime(today, QTime(9, 0)));
    Fixture f;
    QVERIFY(f.open());
    frmVelmora &form = *f;
    press(form, Qt::Key_F2);

    QCOMPARE(form.CurrentMode, WindowShell::Mode::Query);
    QVERIFY(form.pic查詢明細表->isVisible());
    QVERIFY(form.sopt查詢條件[0]->isChecked());
    QCOMPARE(criteria(form), (QStringList{QString(), start, end}));
    QCOMPARE(form.lbl查詢名稱[0]->text(), QStringLiteral("流水單號:"));
    QCOMPARE(form.lbl查詢名稱[1]->text(), QStringLiteral("起始日期:"));
    QCOMPARE(form.lbl查詢名稱[2]->text(), QStringLiteral("結束日期:"));
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestVelmoraPages::listNewestFirst()
{
    Fixture f;
    QVERIFY(f.open());
    frmVelmora &form = *f;
    form.Toolbar1->click(QStringLiteral("search"));

    // 1130507001 belongs to no employee of 人事資料 and is never listed.
    QCOMPARE(record_window_test::listedKeys(form, 9),
             (QStringList{"1130506002", "1130506001", "1130506003", "1130505001"}));
    QCOMPARE(form.StatusBar1->panelText(2), QStringLiteral("4"));
    QStringList headers;
    for (int c = 0; c < form.QueryModel->columnCount(); ++c)
        headers << form.QueryModel->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers, (QStringList{"下班日期", "下班時間", "員工代號", "員工姓名", "性別", "部門", "聯絡電話",
                                   "行動電話", "狀態", "流水單號", "H流水單號"}));
    const int widths[] = {1200, 1200, 1200, 2400, 600, 1500, 1800, 1800, 0, 1400, 0};
    for (int c = 0; c < 11; ++c) {
        QCOMPARE(form.MSHFlexGrid1->isColumnHidden(c), widths[c] == 0);
        if (widths[c] > 0)
            QCOMPARE(form.MSHFlexGrid1->columnWidth(c), twipsToPixels(widths[c]));
    }
    QCOMPARE(form.QueryModel->text(0, 3), QStringLiteral("陳美玲"));
    QCOMPARE(currentRow(form), 1);
    QCOMPARE(form.MSHFlexGrid1->selectionModel()->selectedRows().size(), 1);
    QVERIFY(form.scmd看此資料->isEnabled());
    QCOMPARE(QApplication::focusWidget(), form.MSHFlexGrid1);
    for (const QString &key : WindowShell::RecordButtonKeys)
        QVERIFY(!form.Toolbar1->button(key)->isEnabled());
}

void TestVelmoraPages::selection_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("start"); // null: the default
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("foreign");
    QTest::addColumn<QStringList>("listed");

    // The criteria are the clock-record layer's: this shows them on this
    // window's table, with the names of 人事資料.
    const QString dflt;
    QTest::newRow("part of a name") << 1 << "小明" << dflt << dflt << false << QStringList{"1130506001", "1130505001"};
}

void TestVelmoraPages::selection()
{
    QFETCH(int, option);
    QFETCH(QString, keyword);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(bool, foreign);
    QFETCH(QStringList, listed);
    Fixture f;
    QVERIFY(f.temp.exec(QStringLiteral("UPDATE 人事資料 SET 外勞 = '1' WHERE 員工代號 = 'A02'")));
    QVERIFY(f.temp.exec(QStringLiteral("UPDATE 人事資料 SET 外勞 = '0' WHERE 員工代號 = 'A01'")));
    QVERIFY(f.open());
    frmVelmora &form = *f;
    form.Toolbar1->click(QStringLiteral("search"));
    form.chk外勞查詢->setChecked(foreign);
    runCriteria(form, option, keyword, start, end);

    QCOMPARE(record_window_test::listedKeys(form, 9), listed);
    QCOMPARE(form.StatusBar1->panelText(2), QString::number(listed.size()));
    QVERIFY(!form.isCriteriaOpen());
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestVelmoraPages::emptyResult()
{
    Fixture f;
    QVERIFY(f.open());
    frmVelmora &form = *f;
    form.Toolbar1->click(QStringLiteral("search"));
    runCriteria(form, 0, QStringLiteral("NONE"), QString(), QString());
    QCOMPARE(form.QueryModel->rowCount(), 0);
    QVERIFY(!form.scmd看此資料->isEnabled());

    // This window's 取消 leaves the button as the run left it.
    QTest::mouseClick(form.scmd查詢條件, Qt::LeftButton);
    QTest::mouseClick(form.scmd取消, Qt::LeftButton);
    QVERIFY(!form.isCriteriaOpen());
    QVERIFY(!form.scmd看此資料->isEnabled());
    QVERIFY(form.scmd查詢條件->isEnabled());
}

// How a row opens is the pages' (test_recordpages): this shows this
// window's key column opening its record.
void TestVelmoraPages::openRow()
{
    Fixture f;
    QVERIFY(f.open());
    frmVelmora &form = *f;
    form.Toolbar1->click(QStringLiteral("search"));
    form.MSHFlexGrid1->selectRow(2); // 1130506003
    QCOMPARE(currentRow(form), 3);
    form.MSHFlexGrid1->setFocus();
    press(form, Qt::Key_Return);

    QCOMPARE(form.CurrentMode, WindowShell::Mode::Edit);
    QCOMPARE(form.CurrentSerial(), QStringLiteral("1130506003"));
    QVERIFY(form.pic基本資料->isVisible());
    QCOMPARE(form.txt員工代號->text(), QStringLiteral("A02"));
    QCOMPARE(form.txt下班時間->text(), QStringLiteral("16:30:00"));
    QVERIFY(form.Toolbar1->button(QStringLiteral("save"))->isEnabled());
    QVERIFY(form.Toolbar1->button(QStringLiteral("del"))->isEnabled());
    QCOMPARE(QApplication::focusWidget(), form.txt備註);
    QVERIFY(MessageBox::shown().isEmpty());
}

// The back buttons are the pages' (test_recordpages): this shows the record
// buttons of this window's toolbar, which has no reload.
void TestVelmoraPages::backToEditMode()
{
    Fixture f;
    QVERIFY(f.open());
    frmVelmora &form = *f;
    form.Toolbar1->click(QStringLiteral("edit"));
    QWidget *focus = QApplication::focusWidget();
    const QString serial = form.CurrentSerial();
    form.Toolbar1->click(QStringLiteral("search"));
    QTest::mouseClick(form.scmd回前畫面_查詢, Qt::LeftButton);

    QCOMPARE(form.CurrentMode, WindowShell::Mode::Edit);
    QVERIFY(form.pic基本資料->isVisible());
    QCOMPARE(QApplication::focusWidget(), focus);
    QCOMPARE(form.CurrentSerial(), serial);
    QVERIFY(recordButtonsEnabled(form, true));
}

// The selection is the clock-record layer's (test_clockrecordpages): this
// shows this window's view, an employee no longer on file included, and the
// company name handed over.
void TestVelmoraPages::printSelection()
{
    Fixture f;
    QVERIFY(f.temp.exec(QStringLiteral("INSERT INTO 公司基本資料 (公司名稱) VALUES (' 恆豐製造股份有限公司 ')")));
    QVERIFY(f.open());
    frmVelmora &form = *f;
    form.Toolbar1_ButtonClick(QStringLiteral("print"));
    QCOMPARE(form.CurrentMode, WindowShell::Mode::Print);
    QTest::mouseClick(form.ssc列印, Qt::LeftButton);

    QStringList serials;
    const int column = form.PrintRows->columnIndex(QStringLiteral("流水單號"));
    for (int r = 0; r < form.PrintRows->rowCount(); ++r)
        serials << form.PrintRows->text(r, column);
    QCOMPARE(serials, (QStringList{"1130505001", "1130506003", "1130506001", "1130506002", "1130507001"}));
    QCOMPARE(PrintStartDate, QStringLiteral("1130301"));
    QCOMPARE(PrintEndDate, QStringLiteral("1130531"));
    QCOMPARE(PrintKeyword, QString());
    QVERIFY(MessageBox::shown().isEmpty());
    QCOMPARE(CompanyName, QStringLiteral("恆豐製造股份有限公司"));
}

QTEST_MAIN(TestVelmoraPages)
#include "test_pages.moc"
