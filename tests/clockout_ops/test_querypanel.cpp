// The query panel of the clock-out window: its list and columns, the
// remembered criteria and row, opening a listed record, and the way back.
// The employee criterion and the criteria's defaults are the clock-record
// layer's (test_clockrecordwindow); one row of each shows them here.
#include "VelmoraFixture.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QRadioButton>

#include "Screen.h"

using namespace VelmoraTest;

namespace {
// Column 9 is the visible 流水單號 column, as the headers in listNewestFirst() show. Rows are read top
// to bottom, so comparisons also check the order.
QStringList listedSerials(frmVelmora &form)
{
    QStringList serials;
    for (int r = 0; r < form.QueryModel->rowCount(); ++r)
        serials << form.QueryModel->text(r, 9);
    return serials;
}

// Keyword, start date and end date, in that order. The tests compare the three together, so a run
// that disturbs a neighbouring box is noticed.
QStringList criteria(frmVelmora &form)
{
    return {form.txt查詢內容[0]->text(), form.txt查詢內容[1]->text(), form.txt查詢內容[2]->text()};
}

// The grid's current row, 1-based as the clerk counts it; 0 when none.
int currentRow(frmVelmora &form)
{
    const QModelIndex index = form.MSHFlexGrid1->currentIndex();
    return index.isValid() ? index.row() + 1 : 0;
}

QColor captionColour(QWidget *widget) { return widget->palette().color(QPalette::WindowText); }

// Opens the criteria frame, sets the criteria and runs them by " 確 定 ".
void runCriteria(frmVelmora &form, int option, const QString &keyword, const QString &start, const QString &end)
{
    // The frame is opened first so that the option and 確定 are on screen for the clicks. The option
    // is clicked before the keyword box gets the focus, as the click may take the focus itself.
    QTest::mouseClick(form.scmd查詢條件, Qt::LeftButton);
    QTest::mouseClick(form.sopt查詢條件[size_t(option)], Qt::LeftButton);
    form.txt查詢內容[0]->setFocus();
    // Chinese arrives through the input method, not as key presses.
    bool ascii = true;
    // Plain ASCII is typed key by key, which raises textEdited() as a clerk's typing does;
    // setText() would not. One character of 128 or above sends the whole keyword through insert()
    // instead.
    for (const QChar c : keyword)
        ascii = ascii && c.unicode() < 128;
    if (ascii)
        QTest::keyClicks(form.txt查詢內容[0], keyword);
    else
        form.txt查詢內容[0]->insert(keyword);
    // A null date leaves the box as the window filled it; an empty, non-null one would clear it.
    if (!start.isNull())
        form.txt查詢內容[1]->setText(start);
    if (!end.isNull())
        form.txt查詢內容[2]->setText(end);
    QTest::mouseClick(form.scmd確定, Qt::LeftButton);
}
} // namespace

// Each test opens its own window on its own Fixture, enters the query panel, and then mostly
// drives the criteria frame through runCriteria() and reads the result back from QueryModel, the
// grid's current row and the status bar. The clock and the message box log are shared by the
// process, so init() and cleanup() restore them.
class TestVelmoraQuery : public QObject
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
    void openRow_data();
    void openRow();
    void rememberedCriteria();
    void rememberedRow_data();
    void rememberedRow();
    void criteriaFrame();
    void back_data();
    void back();
    void queryFailureKeepsList();
};

void TestVelmoraQuery::init()
{
    resetProcess();
}

// Runs after a failed check too, so the date fixed in defaultsByDate() does not leak into tests
// that expect the fixture's own date.
void TestVelmoraQuery::cleanup() { Clock::reset(); }

void TestVelmoraQuery::defaultsByDate_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    // The defaults are the clock-record layer's: this shows them in this
    // window's criteria boxes.
    QTest::newRow("15 December 2024") << QDate(2024, 12, 15) << "1131001" << "1131231";
}

void TestVelmoraQuery::defaultsByDate()
{
    QFETCH(QDate, today);
    QFETCH(QString, start);
    QFETCH(QString, end);
    // December 2024 is month 12 of year 113 (2024 minus 1911). The default range starts on the
    // first day two months earlier, 1131001, and ends on the last day of the current month,
    // 1131231. The clock has to be set before the window opens and works these out.
    Clock::setFixed(QDateTime(today, QTime(9, 0)));
    Fixture f;
    QVERIFY(f.open());
    frmVelmora &form = *f;
    press(form, Qt::Key_F2);

    QCOMPARE(form.CurrentMode, WindowShell::Mode::Query);
    QVERIFY(form.pic查詢明細表->isVisible());
    QVERIFY(!form.isCriteriaOpen());
    QVERIFY(form.sopt查詢條件[0]->isChecked());
    QCOMPARE(captionColour(form.sopt查詢條件[0]), QColor(255, 0, 0));
    QCOMPARE(captionColour(form.sopt查詢條件[1]), QColor(128, 128, 128));
    QCOMPARE(criteria(form), (QStringList{QString(), start, end}));
    QCOMPARE(form.lbl查詢名稱[0]->text(), QStringLiteral("流水單號:"));
    QCOMPARE(form.lbl查詢名稱[1]->text(), QStringLiteral("起始日期:"));
    QCOMPARE(form.lbl查詢名稱[2]->text(), QStringLiteral("結束日期:"));
    // Ten characters hold a whole serial, a seven-digit date plus three digits such as 1130506001;
    // seven hold a date alone.
    QCOMPARE(form.txt查詢內容[0]->maxLength(), 10);
    QCOMPARE(form.txt查詢內容[1]->maxLength(), 7);
    // isHidden() rather than !isVisible(): with the criteria frame closed the button would be
    // invisible anyway, and the check would prove nothing about the button itself.
    QVERIFY(form.scmd人員查詢->isHidden());
    QCOMPARE(form.StatusBar1->panelText(1), QStringLiteral("查詢筆數"));
    QCOMPARE(form.StatusBar1->panelText(2), QString::number(form.QueryModel->rowCount()));
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestVelmoraQuery::listNewestFirst()
{
    Fixture f;
    QVERIFY(f.open());
    frmVelmora &form = *f;
    form.Toolbar1->click(QStringLiteral("search"));

    // 1130507001 belongs to no employee of 人事資料 and is never listed.
    QCOMPARE(listedSerials(form), (QStringList{"1130506002", "1130506001", "1130506003", "1130505001"}));
    QCOMPARE(form.StatusBar1->panelText(2), QStringLiteral("4"));
    QStringList headers;
    for (int c = 0; c < form.QueryModel->columnCount(); ++c)
        headers << form.QueryModel->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers, (QStringList{"下班日期", "下班時間", "員工代號", "員工姓名", "性別", "部門", "聯絡電話", "行動電話",
                                   "狀態", "流水單號", "H流水單號"}));
    // Widths are in twips, and 0 stands for a hidden column, here 狀態 and H流水單號. The hidden columns
    // stay in the model, so column numbers such as the 9 in listedSerials() count them too.
    const int widths[] = {1200, 1200, 1200, 2400, 600, 1500, 1800, 1800, 0, 1400, 0};
    for (int c = 0; c < 11; ++c) {
        QCOMPARE(form.MSHFlexGrid1->isColumnHidden(c), widths[c] == 0);
        if (widths[c] > 0)
            QCOMPARE(form.MSHFlexGrid1->columnWidth(c), twipsToPixels(widths[c]));
    }
    QCOMPARE(form.QueryModel->text(0, 3), QStringLiteral("陳美玲"));
    // A filled list starts with its first row current and selected, which lets 看此資料 and Enter work
    // at once.
    QCOMPARE(currentRow(form), 1);
    QCOMPARE(form.MSHFlexGrid1->selectionModel()->selectedRows().size(), 1);
    QVERIFY(form.scmd看此資料->isEnabled());
    QCOMPARE(QApplication::focusWidget(), form.MSHFlexGrid1);
    for (const QString &key : WindowShell::RecordButtonKeys)
        QVERIFY(!form.Toolbar1->button(key)->isEnabled());
}

void TestVelmoraQuery::selection_data()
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
    // The name matches anywhere, not only from its start, and belongs to employee A01, whose two
    // records are expected in list order, later one first.
    QTest::newRow("part of a name") << 1 << "小明" << dflt << dflt << false << QStringList{"1130506001", "1130505001"};
}

void TestVelmoraQuery::selection()
{
    QFETCH(int, option);
    QFETCH(QString, keyword);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(bool, foreign);
    QFETCH(QStringList, listed);
    Fixture f;
    // Both employees get an explicit value, so a data row that ticks 外勞 has one match and one
    // non-match to tell apart. The changes are made before the window opens.
    QVERIFY(f.temp.exec(QStringLiteral("UPDATE 人事資料 SET 外勞 = '1' WHERE 員工代號 = 'A02'")));
    QVERIFY(f.temp.exec(QStringLiteral("UPDATE 人事資料 SET 外勞 = '0' WHERE 員工代號 = 'A01'")));
    QVERIFY(f.open());
    frmVelmora &form = *f;
    form.Toolbar1->click(QStringLiteral("search"));
    // Whether or not this change runs the query by itself, runCriteria() runs it again afterwards,
    // so the list compared comes from the confirmed criteria.
    form.chk外勞查詢->setChecked(foreign);
    runCriteria(form, option, keyword, start, end);

    QCOMPARE(listedSerials(form), listed);
    QCOMPARE(form.StatusBar1->panelText(2), QString::number(listed.size()));
    QVERIFY(!form.isCriteriaOpen());
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestVelmoraQuery::emptyResult()
{
    Fixture f;
    QVERIFY(f.open());
    frmVelmora &form = *f;
    form.Toolbar1->click(QStringLiteral("search"));
    runCriteria(form, 0, QStringLiteral("NONE"), QString(), QString());

    QCOMPARE(form.QueryModel->rowCount(), 0);
    QCOMPARE(form.StatusBar1->panelText(2), QStringLiteral("0"));
    // With no row to open, the button must be off; the column headers stay so the grid does not
    // look broken.
    QVERIFY(!form.scmd看此資料->isEnabled());
    QVERIFY(form.MSHFlexGrid1->horizontalHeader()->isVisible());

    // Enter and the right button have no row to open.
    form.MSHFlexGrid1->setFocus();
    // Both ways of opening a record must do nothing on an empty grid: no mode change and no
    // message.
    press(form, Qt::Key_Return);
    QTest::mouseClick(form.MSHFlexGrid1->viewport(), Qt::RightButton, {}, QPoint(20, 20));
    QCOMPARE(form.CurrentMode, WindowShell::Mode::Query);
    QVERIFY(MessageBox::shown().isEmpty());

    // Opening and cancelling the frame leaves the button as the run left it.
    QTest::mouseClick(form.scmd查詢條件, Qt::LeftButton);
    // Opening the frame switches 看此資料 off, see criteriaFrame(). Cancelling therefore has to bring
    // back the earlier state rather than simply enable it, which after an empty run would offer a
    // record that is not there.
    QVERIFY(form.isCriteriaOpen());
    QTest::mouseClick(form.scmd取消, Qt::LeftButton);
    QVERIFY(!form.isCriteriaOpen());
    QVERIFY(!form.scmd看此資料->isEnabled());
    QVERIFY(form.scmd查詢條件->isEnabled());
}

void TestVelmoraQuery::openRow_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Enter") << "enter";
    QTest::newRow("right button") << "right";
    QTest::newRow("看此資料") << "button";
}

void TestVelmoraQuery::openRow()
{
    QFETCH(QString, how);
    Fixture f;
    QVERIFY(f.open());
    frmVelmora &form = *f;
    form.Toolbar1->click(QStringLiteral("search"));
    // selectRow() counts from 0 and currentRow() from 1, so row 2 here is the clerk's row 3.
    form.MSHFlexGrid1->selectRow(2); // 1130506003
    QCOMPARE(currentRow(form), 3);

    if (how == QLatin1String("enter")) {
        form.MSHFlexGrid1->setFocus();
        press(form, Qt::Key_Return);
    } else if (how == QLatin1String("right")) {
        // The highlighted row opens, not the one under the pointer.
        const QRect other = form.MSHFlexGrid1->visualRect(form.QueryModel->index(0, 0));
        QTest::mouseClick(form.MSHFlexGrid1->viewport(), Qt::RightButton, {}, other.center());
    } else {
        QTest::mouseClick(form.scmd看此資料, Qt::LeftButton);
    }

    QCOMPARE(form.CurrentMode, WindowShell::Mode::Edit);
    QCOMPARE(form.CurrentSerial, QStringLiteral("1130506003"));
    QVERIFY(form.pic基本資料->isVisible());
    QCOMPARE(form.txt員工代號->text(), QStringLiteral("A02"));
    QCOMPARE(form.txt下班時間->text(), QStringLiteral("16:30:00"));
    QVERIFY(form.Toolbar1->button(QStringLiteral("save"))->isEnabled());
    QVERIFY(form.Toolbar1->button(QStringLiteral("del"))->isEnabled());
    QCOMPARE(QApplication::focusWidget(), form.txt備註);
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestVelmoraQuery::rememberedCriteria()
{
    Fixture f;
    QVERIFY(f.open());
    frmVelmora &form = *f;
    form.Toolbar1->click(QStringLiteral("search"));
    // The null end date keeps the default 1130531, which becomes part of the remembered run along
    // with the two typed values.
    runCriteria(form, 1, QStringLiteral("A02"), QStringLiteral("1130501"), QString());
    const QStringList lastRun{QStringLiteral("A02"), QStringLiteral("1130501"), QStringLiteral("1130531")};
    QCOMPARE(criteria(form), lastRun);

    // Typed but cancelled: the next entry shows the last run again.
    QTest::mouseClick(form.scmd查詢條件, Qt::LeftButton);
    // Never confirmed, so ZZZ must not replace the remembered A02.
    form.txt查詢內容[0]->setText(QStringLiteral("ZZZ"));
    QTest::mouseClick(form.scmd取消, Qt::LeftButton);

    // A record opened from the list, then back by the toolbar: the last run,
    // the option as chosen, and the list run again.
    form.MSHFlexGrid1->setFocus();
    press(form, Qt::Key_Return);
    QCOMPARE(form.CurrentMode, WindowShell::Mode::Edit);
    // The boxes are empty at this point, so the values seen after the next search can only come
    // from the remembered run, not from leftovers in the window.
    QCOMPARE(criteria(form), (QStringList{QString(), QString(), QString()})); // the record cleared the window
    form.Toolbar1->click(QStringLiteral("search"));
    QCOMPARE(criteria(form), lastRun);
    QVERIFY(form.sopt查詢條件[1]->isChecked());
    QCOMPARE(listedSerials(form), (QStringList{"1130506002", "1130506003"}));

    // After add mode the defaults of the number option come back.
    form.Toolbar1->click(QStringLiteral("add"));
    form.Toolbar1->click(QStringLiteral("search"));
    QCOMPARE(criteria(form), (QStringList{QString(), QStringLiteral("1130301"), QStringLiteral("1130531")}));
    QVERIFY(form.sopt查詢條件[0]->isChecked());
    QCOMPARE(listedSerials(form).size(), 4);
}

void TestVelmoraQuery::rememberedRow_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("current");
    // The table holds 1130401 to 1130430, one record a day. From 1130411 there are 20 rows, so row
    // 12 still exists and is chosen again; from 1130423 there are only 8, so the last one is
    // taken.
    QTest::newRow("20 rows: row 12 again") << "1130411" << 20 << 12;
    QTest::newRow("8 rows: the last") << "1130423" << 8 << 8;
}

void TestVelmoraQuery::rememberedRow()
{
    QFETCH(QString, start);
    QFETCH(int, rows);
    QFETCH(int, current);
    // With false the list holds only the 30 records inserted below, as the count of 30 confirms;
    // the usual sample rows would upset the row arithmetic.
    Fixture f(false);
    for (int day = 1; day <= 30; ++day) {
        // The day is padded to two digits, so day 5 gives the date 1130405 and the serial
        // 1130405001. Without the padding the dates would not sort or compare as text.
        const QString date = QStringLiteral("11304%1").arg(day, 2, 10, QLatin1Char('0'));
        QVERIFY(f.temp.exec(QStringLiteral("INSERT INTO 下班資料 (流水單號, 下班日期, 下班時間, 員工代號) VALUES (?, ?, "
                                           "'18:00:00', 'A01')"),
                            {date + QStringLiteral("001"), date}));
    }
    QVERIFY(f.open());
    frmVelmora &form = *f;
    form.Toolbar1->click(QStringLiteral("search"));
    QCOMPARE(form.QueryModel->rowCount(), 30);
    // Index 11 is row 12 as the clerk counts, the position the next run has to find again.
    form.MSHFlexGrid1->selectRow(11);
    runCriteria(form, 0, QString(), start, QString());

    QCOMPARE(form.QueryModel->rowCount(), rows);
    QCOMPARE(currentRow(form), current);
    QCOMPARE(form.MSHFlexGrid1->selectionModel()->selectedRows().size(), 1);
    // Still 12 in the 8-row case: falling back to row 8 must not overwrite the remembered
    // position.
    QCOMPARE(form.RememberedGridRow, 12);
}

void TestVelmoraQuery::criteriaFrame()
{
    Fixture f;
    // Only A01 is marked, so ticking the box has to narrow the list to that employee's records.
    QVERIFY(f.temp.exec(QStringLiteral("UPDATE 人事資料 SET 外勞 = '1' WHERE 員工代號 = 'A01'")));
    QVERIFY(f.open());
    frmVelmora &form = *f;
    form.Toolbar1->click(QStringLiteral("search"));
    QTest::mouseClick(form.scmd查詢條件, Qt::LeftButton);
    QVERIFY(form.isCriteriaOpen());
    // While the frame is open the three buttons behind it are off, so the clerk has to leave by 確定
    // or 取消.
    QVERIFY(!form.scmd查詢條件->isEnabled());
    QVERIFY(!form.scmd看此資料->isEnabled());
    QVERIFY(!form.scmd回前畫面_查詢->isEnabled());

    // The check box runs at once with the fields as typed; the frame stays.
    form.txt查詢內容[1]->setText(QStringLiteral("1130506"));
    QTest::mouseClick(form.chk外勞查詢, Qt::LeftButton);
    QVERIFY(form.isCriteriaOpen());
    QCOMPARE(listedSerials(form), QStringList{QStringLiteral("1130506001")});

    QTest::mouseClick(form.chk外勞查詢, Qt::LeftButton);
    QCOMPARE(listedSerials(form).size(), 3);
    QTest::mouseClick(form.scmd確定, Qt::LeftButton);
    QVERIFY(!form.isCriteriaOpen());
    QVERIFY(form.scmd查詢條件->isEnabled() && form.scmd看此資料->isEnabled() && form.scmd回前畫面_查詢->isEnabled());
    QCOMPARE(QApplication::focusWidget(), form.MSHFlexGrid1);
}

void TestVelmoraQuery::back_data()
{
    QTest::addColumn<bool>("fromEdit");
    QTest::newRow("to add mode") << false;
    QTest::newRow("to edit mode") << true;
}

void TestVelmoraQuery::back()
{
    QFETCH(bool, fromEdit);
    Fixture f;
    QVERIFY(f.open());
    frmVelmora &form = *f;
    if (fromEdit)
        form.Toolbar1->click(QStringLiteral("edit"));
    else
        QTest::keyClicks(form.txt員工代號, QStringLiteral("A0"));
    // Taken after the mode is set up and before the search moves the focus to the grid, so it
    // names the widget that must get the focus back.
    QWidget *focus = QApplication::focusWidget();
    const QString serial = form.CurrentSerial;
    form.Toolbar1->click(QStringLiteral("search"));
    QTest::mouseClick(form.scmd回前畫面_查詢, Qt::LeftButton);

    QCOMPARE(form.CurrentMode, fromEdit ? WindowShell::Mode::Edit : WindowShell::Mode::Add);
    QVERIFY(form.pic基本資料->isVisible());
    QCOMPARE(QApplication::focusWidget(), focus);
    QCOMPARE(form.CurrentSerial, serial);
    if (!fromEdit)
        QCOMPARE(form.txt員工代號->text(), QStringLiteral("A0")); // nothing is reloaded
    // In edit mode the record buttons come back on; in add mode only save does, as there is no
    // stored record for the others to act on. reload is skipped because this window does not offer
    // it.
    for (const QString &key : WindowShell::RecordButtonKeys)
        if (key != QLatin1String("reload"))
            QCOMPARE(form.Toolbar1->button(key)->isEnabled(), fromEdit || key == QLatin1String("save"));
    // The caption 查詢筆數 belongs to the query panel and must be gone once the clerk leaves it.
    QCOMPARE(form.StatusBar1->panelText(1), QString());
}

void TestVelmoraQuery::queryFailureKeepsList()
{
    Fixture f;
    QVERIFY(f.open());
    frmVelmora &form = *f;
    form.Toolbar1->click(QStringLiteral("search"));
    QCOMPARE(form.QueryModel->rowCount(), 4);
    // Renaming the table makes the next run fail in the database while the window still shows a
    // good list.
    QVERIFY(f.temp.exec(QStringLiteral("ALTER TABLE 下班資料 RENAME TO 下班資料_old")));
    QTest::mouseClick(form.scmd查詢條件, Qt::LeftButton);
    QTest::mouseClick(form.scmd確定, Qt::LeftButton);

    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::last().title, QStringLiteral("開始查詢錯誤"));
    QCOMPARE(MessageBox::last().icon, MessageBox::Critical);
    // The failed run must report once and leave the rows, the count and 看此資料 as the last good run
    // set them, so the clerk can go on working with the old list.
    QCOMPARE(form.QueryModel->rowCount(), 4);
    QCOMPARE(form.StatusBar1->panelText(2), QStringLiteral("4"));
    QVERIFY(form.scmd看此資料->isEnabled());
}

QTEST_MAIN(TestVelmoraQuery)
#include "test_querypanel.moc"
