// The status query window of both programs on the company of StatusFixture.h
// (today 6 May 2024): opening, the lists and counts in the grid, the date box
// and the date dialog, the department box, the grid's keys, leaving, the
// sibling-program buttons with their rights and PTMP.TXT, the hidden columns.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <QtTest/qtestspontaneevent.h>

#include <functional>
#include <memory>

#include "Clock.h"
#include "DateDialog.h"
#include "Globals.h"
#include "MessageBox.h"
#include "ModalDialogDriver.h"
#include "RecordWindowFixture.h"
#include "SheetGrid.h"
#include "StatusFixture.h"
#include "StatusQueryWindow.h"
#include "TestSupport.h"
#include "Widgets.h"

using namespace status_test;
using record_window_test::press;

namespace {
// Rows in the form listed() returns: code, status, reason and mark, the last three empty here.
// Both programs open on this list, so the tests of refused input compare against it to show that
// the grid was left alone.
const QStringList Absent = {"A03|||", "A07|||", "A08|||"};
const QString NoRows = QStringLiteral("查無任何資料!");

// A program's window with its close box, as the window manager uses it: a
// spontaneous close event (sendEvent would make it look like the program's own).
template <typename Form>
struct WithCloseBox : Form {
    // Sits in a derived struct because closeEvent is protected in QWidget. The direct call
    // bypasses QWidget::close, so Qt itself hides nothing afterwards, and what happens to the
    // window is up to the form's own handler.
    void clickCloseBox()
    {
        QCloseEvent close;
        QSpontaneKeyEvent::setSpontaneous(&close);
        // The explicit this is required: Form is a template parameter, so a plain closeEvent would
        // not be looked up in the base class.
        this->closeEvent(&close);
    }
};

// A status window on the company, shown and past its first activation.
struct Window {
    // Declared before the form on purpose. Members are destroyed in reverse order, so the window
    // goes first and its database only afterwards.
    TempDatabase temp;
    std::unique_ptr<StatusQueryWindow> form;
    std::function<void()> clickCloseBox;

    // The optional step changes the seeded company before a window exists, for instance by adding
    // an employee or dropping a table. A test that needs the failure or the change later runs its
    // SQL on temp after open().
    explicit Window(const std::function<bool(TempDatabase &)> &more = {})
    {
        QVERIFY(seedCompany(temp));
        // The default argument is an empty std::function, and calling one throws, hence the test
        // before the call.
        if (more)
            QVERIFY(more(temp));
        // The connection string is a global, so it must be set before open() creates the form, and
        // each Window points it at its own database.
        ConnectionString = temp.connectionString();
    }
    // Returns true only when the window is active, its first activation has been handled and it is
    // no longer busy. Reading the grid straight after show() could catch it before the opening
    // query has filled it.
    bool open(const QString &program)
    {
        if (program == QLatin1String("Kestrane"))
            form = withCloseBox<frmKestrane>();
        else
            form = withCloseBox<frmMirevo>();
        form->show();
        return QTest::qWaitForWindowActive(form.get())
               && QTest::qWaitFor([this] { return !form->FirstActivation && !form->isBusy(); });
    }
    // The form is stored as a plain StatusQueryWindow, which has no clickCloseBox(). This is the
    // last place where the concrete type is known, so the call is captured here.
    template <typename Form>
    std::unique_ptr<StatusQueryWindow> withCloseBox()
    {
        auto window = std::make_unique<WithCloseBox<Form>>();
        // The raw pointer is taken before ownership moves to the caller. It stays usable for as
        // long as form holds this window.
        clickCloseBox = [raw = window.get()] { raw->clickCloseBox(); };
        return window;
    }
    StatusQueryWindow *operator->() { return form.get(); }
    StatusQueryWindow &operator*() { return *form; }
};

// The grid's rows as code|status|reason|mark.
QStringList listed(StatusQueryWindow &form)
{
    QStringList rows;
    // Rows and columns count from 1. FilledRowCount is the bound because the grid keeps one blank
    // row when nothing is listed: lastRow() is then 1, FilledRowCount is 0 and the result is an
    // empty list.
    for (int r = 1; r <= form.FilledRowCount; ++r) {
        QStringList cells;
        for (int c = 1; c <= StatusColumn::Count; ++c)
            cells << form.fml明細->text(r, c);
        rows << rowSummary(cells);
    }
    return rows;
}

// The clerk picks a status from the list.
void chooseStatus(StatusQueryWindow &form, const QString &text)
{
    const int index = form.cbo狀況->findText(text);
    QVERIFY(index >= 0);
    // setCurrentIndex() alone does not emit activated(), which Qt reserves for a choice made by
    // the user. The signal is therefore emitted by hand after the index has changed, so that its
    // handlers see the new text.
    form.cbo狀況->setCurrentIndex(index);
    emit form.cbo狀況->activated(index);
}

// The clerk types a date into the date box and presses Enter.
void enterDate(StatusQueryWindow &form, const QString &text)
{
    form.txt日期->setFocus();
    // Selecting everything and pressing Backspace clears the old date first. With an empty text no
    // further keys follow, so Enter is pressed on an empty box, as the "empty" case of dateEntered
    // needs.
    form.txt日期->selectAll();
    QTest::keyClick(form.txt日期, Qt::Key_Backspace);
    QTest::keyClicks(form.txt日期, text);
    press(form, Qt::Key_Return);
}
} // namespace

class TestStatusWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir m_program;

private slots:
    void initTestCase();
    void init();
    void cleanup();
    // The folder is deleted together with the test object, so the override must not keep its path.
    void cleanupTestCase() { ProgramFolderOverride.clear(); }

    void opensOnToday_data();
    void opensOnToday();
    void lists_data();
    void lists();
    void dayWithoutRows();
    void removalsEmptyTheList();
    void dateEntered_data();
    void dateEntered();
    void showButtonKeepsTheBanner();
    void refresh();
    void refreshRepaintsTheListAndCountsOnly();
    void databaseFailures();
    void departmentTyped();
    void dateDialog_data();
    void dateDialog();
    void gridKeys();
    void leaving_data();
    void leaving();
    void siblingButtons_data();
    void siblingButtons();
    void handoverOfAnEmptyRow();
    void personnelProgramMissing();
    void hiddenColumns();
    void hiddenColumnsOfOtherWindows();
};

void TestStatusWindow::initTestCase()
{
    QVERIFY(m_program.isValid());
    ProgramFolderOverride = m_program.path();
    // The recorders take the place of the three sibling programs. When started, each leaves a file
    // named after itself with the ending .args, which the button tests wait for and read back.
    for (const QString &program : {QStringLiteral("Velmora"), QStringLiteral("Brastin"), QStringLiteral("Tambrec")})
        QVERIFY(writeArgumentRecorder(m_program.path(), program));
}

// Runs before each data row. The fixed day is what the opening tests expect, and the empty rights
// record keeps a right granted by one row from leaking into the next. The three names reappear in
// the -AD, -NAME and -ID arguments checked by siblingButtons().
void TestStatusWindow::init()
{
    record_window_test::resetProcess(QDateTime(QDate(2024, 5, 6), QTime(10, 0)));
    UserRights = UserRightsRecord();
    AdminUser = QStringLiteral("王建國");
    CurrentUser = QStringLiteral("林淑芬");
    CurrentEmployeeId = QStringLiteral("1000002");
}

void TestStatusWindow::cleanup()
{
    Clock::reset();
    // A leftover .args file would satisfy the next wait at once, and a leftover PTMP.TXT would
    // break the checks that none was written. The recorders themselves are kept, as they are
    // written only once.
    for (const QString &file : QDir(m_program.path()).entryList({"*.args", "PTMP.TXT"}, QDir::Files))
        QFile::remove(m_program.filePath(file));
}

void TestStatusWindow::opensOnToday_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("dateCaption");
    QTest::addColumn<QStringList>("statuses");
    // Expected widths of grid columns 2, 8 and 9, in that order.
    QTest::addColumn<QVector<int>>("widths");

    // The order of the statuses matters: the window is expected to open on the second one, and the
    // caption over the count repeats it with a colon.
    QTest::newRow("Mirevo") << "Mirevo"
                            << "下班日期" << QStringList{"已下班", "未下班", "請假", "全部"}
                            << QVector<int>{2657, 3584, 3232};
    QTest::newRow("Kestrane") << "Kestrane"
                              << "上班日期" << QStringList{"已上班", "未上班", "遲到", "請假", "全部"}
                              << QVector<int>{2656, 3552, 3328};
}

void TestStatusWindow::opensOnToday()
{
    QFETCH(QString, program);
    QFETCH(QString, dateCaption);
    QFETCH(QStringList, statuses);
    QFETCH(QVector<int>, widths);
    Window w;
    QVERIFY(w.open(program));
    StatusQueryWindow &form = *w;
    QCOMPARE(form.windowTitle(), program);
    QCOMPARE(form.objectName(), QStringLiteral("frm") + program);
    QCOMPARE(form.txt日期->objectName(), QStringLiteral("txt") + dateCaption);
    QCOMPARE(form.txt日期->text(), Day);
    // Years are counted from 1911, so 2024 is shown as 2024 - 1911 = 113.
    QCOMPARE(form.lbl日期->text(), QStringLiteral("113年5月6日 星期一"));
    QCOMPARE(form.lblBannerCaption->text(), dateCaption + QStringLiteral("："));

    QStringList items;
    for (int i = 0; i < form.cbo狀況->count(); ++i)
        items << form.cbo狀況->itemText(i);
    QCOMPARE(items, statuses);
    QCOMPARE(form.cbo狀況->currentText(), statuses[1]);
    QCOMPARE(form.lbl統計名稱->text(), statuses[1] + QStringLiteral(":"));
    items.clear();
    for (int i = 0; i < form.cbo部門->count(); ++i)
        items << form.cbo部門->itemText(i);
    // The first entry is empty and stands for all departments, as the lists cases without a
    // department show.
    QCOMPARE(items, (QStringList{"", "生產部", "業務部", "管理部"}));
    QVERIFY(form.cbo部門->hasFocus());

    QCOMPARE(listed(form), Absent);
    QCOMPARE(form.lbl統計人數->text(), QStringLiteral("3"));
    QCOMPARE(form.StatusBar1->panelText(1), QStringLiteral("筆數"));
    QCOMPARE(form.StatusBar1->panelText(2), QStringLiteral("3"));
    QCOMPARE(form.fml明細->lastRow(), 3);
    // These four labels stay empty on opening; only the count of the chosen status is filled.
    for (QLabel *label : {form.lbl應到人數, form.lbl已到人數, form.lbl請假人數, form.lbl未到人數})
        QVERIFY(label->text().isEmpty());

    QStringList headings;
    for (int c = 1; c <= form.fml明細->lastColumn(); ++c)
        headings << form.fml明細->columnHeading(c);
    // The time heading takes the first two characters of the date caption, so 下班日期 gives 下班時間 and
    // 上班日期 gives 上班時間. The headings also fix the column numbers used elsewhere: 2 is the employee
    // code, 3 the name, 4 the department.
    QCOMPARE(headings, (QStringList{" ", "員工代號", "員工姓名", "部門", dateCaption, dateCaption.left(2) + "時間",
                                    "性別", "電話", "手機", "發送", "假別", "理由", "外勞"}));
    QCOMPARE((QVector<int>{form.fml明細->columnWidth(2), form.fml明細->columnWidth(8), form.fml明細->columnWidth(9)}),
             widths);
    QCOMPARE(form.fml明細->columnWidth(12), 5376);
    QCOMPARE(form.fml明細->format(1, 1).foreground, QColor(Qt::red));
    // Columns 5 and 10 are the date and 發送. They still have headings and still count as columns,
    // so hiding them does not shift the numbers of the others.
    QVERIFY(form.fml明細->isColumnHidden(5) && form.fml明細->isColumnHidden(10));
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestStatusWindow::lists_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("department");
    QTest::addColumn<QStringList>("expected");
    // Kept apart from the expected rows because the two can differ. Kestrane's 已上班 lists 3 rows
    // beside a count of 4, and 全部 lists 10 rows beside a count of 9. The status bar, by contrast,
    // is checked against the number of rows.
    QTest::addColumn<QString>("count");

    const QString overtime = QStringLiteral("A01|加班|趕工|●");
    // A04 has two leave entries on the day and so appears twice under 請假.
    const QStringList leave = {"A04|病假|看醫生|●", "A04|事假|辦事|●", "A05|特休|旅遊|●", "A06|事假|家事|●"};
    QTest::newRow("clocked out") << "Mirevo"
                                 << "已下班"
                                 << "" << QStringList{overtime, overtime, "A02|補登|忘記刷卡|●", "F01|首刷||"} << "4";
    QTest::newRow("not clocked out") << "Mirevo"
                                     << "未下班"
                                     << "" << Absent << "3";
    QTest::newRow("on leave") << "Mirevo"
                              << "請假"
                              << "" << leave << "4";
    // Ten rows for nine employees: A01 has two clock-outs and keeps both rows, while A04 appears
    // once, with the first leave entry only (leave[1] is left out).
    QTest::newRow("everyone") << "Mirevo"
                              << "全部"
                              << "" << QStringList{overtime,    overtime, "A02|補登|忘記刷卡|●",
                                                   "A03|||",    leave[0], leave[2],
                                                   leave[3],    "A07|||", "A08|||",
                                                   "F01|首刷||"}
                              << "9";
    // The department cuts the list to three rows, one clocked out, one on leave and one absent,
    // but the count stays at 9.
    QTest::newRow("everyone in a department; counts cover all")
        << "Mirevo"
        << "全部"
        << "業務部" << QStringList{"A02|補登|忘記刷卡|●", leave[2], "A07|||"} << "9";
    QTest::newRow("clocked in") << "Kestrane"
                                << "已上班"
                                << "" << QStringList{"A01|遲到|塞車|●", "A02|首刷||", "F01|遲到||●"} << "4";
    QTest::newRow("not clocked in") << "Kestrane"
                                    << "未上班"
                                    << "" << Absent << "3";
    // F01 is late without a reason, so its third field is empty while the mark is still set.
    QTest::newRow("late") << "Kestrane"
                          << "遲到"
                          << "" << QStringList{"A01|遲到|塞車|●", "F01|遲到||●"} << "2";
    QTest::newRow("late in a department") << "Kestrane"
                                          << "遲到"
                                          << "生產部" << QStringList{"A01|遲到|塞車|●", "F01|遲到||●"} << "2";
    QTest::newRow("on leave, clock-in") << "Kestrane"
                                        << "請假"
                                        << "" << leave << "4";
}

void TestStatusWindow::lists()
{
    QFETCH(QString, program);
    QFETCH(QString, status);
    QFETCH(QString, department);
    QFETCH(QStringList, expected);
    Window w;
    QVERIFY(w.open(program));
    StatusQueryWindow &form = *w;
    // The department is set while the opening status is still chosen, and that change already runs
    // a query. chooseStatus() then runs the one whose result is compared.
    form.cbo部門->setCurrentText(department);
    chooseStatus(form, status);
    QCOMPARE(form.lbl統計名稱->text(), status + QStringLiteral(":"));
    QCOMPARE(listed(form), expected);
    QTEST(form.lbl統計人數->text(), "count");
    QCOMPARE(form.StatusBar1->panelText(2), QString::number(expected.size()));
    QCOMPARE(form.fml明細->lastRow(), int(expected.size()));
    QVERIFY(form.fml明細->isEnabled());
    // After a query the cursor is back on the first cell, whatever was current before.
    QCOMPARE(form.fml明細->currentRow(), 1);
    QCOMPARE(form.fml明細->currentColumn(), 1);
    // Also covers the query started by the department change above: neither of the two may bring
    // up a message.
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestStatusWindow::dayWithoutRows()
{
    Window w;
    QVERIFY(w.open(QStringLiteral("Mirevo")));
    StatusQueryWindow &form = *w;
    // The status has to be one that needs a clock-out record. Under the opening status 未下班, a day
    // without records would list every employee instead of none, as the 990101 case of dateEntered
    // shows with its 9 rows.
    chooseStatus(form, QStringLiteral("已下班"));
    enterDate(form, QStringLiteral("1130601"));
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::last().text, NoRows);
    QCOMPARE(MessageBox::last().title, QStringLiteral("訊息"));
    QCOMPARE(MessageBox::last().icon, MessageBox::Exclamation);
    QCOMPARE(form.FilledRowCount, 0);
    // An empty list still leaves one row in the grid, and that row is blank.
    QCOMPARE(form.fml明細->lastRow(), 1);
    QCOMPARE(form.fml明細->text(1, 2), QString());
    // Only the grid is disabled. The window itself must stay enabled so that another date or
    // status can be chosen.
    QVERIFY(!form.fml明細->isEnabled());
    QVERIFY(form.isEnabled());
    QCOMPARE(form.StatusBar1->panelText(2), QStringLiteral("0"));
    QCOMPARE(form.lbl統計人數->text(), QStringLiteral("0"));
    // The banner moves to the new day although nothing was found: the date was valid, only the
    // list is empty.
    QCOMPARE(form.lbl日期->text(), QStringLiteral("113年6月1日 星期六"));
}

void TestStatusWindow::removalsEmptyTheList()
{
    // The only employee of the department not clocked out is on leave.
    Window w([](TempDatabase &temp) {
        return temp.exec(
                   QStringLiteral("INSERT INTO 人事資料 (員工代號, 員工姓名, 部門) VALUES ('C01', '孫小美', '倉儲部')"))
               && temp.exec(QStringLiteral("INSERT INTO 請假資料 VALUES ('L009', 'C01', '1130506', '婚假', '')"));
    });
    // The additions to the company are made before this call, so the opening query already sees
    // C01.
    QVERIFY(w.open(QStringLiteral("Mirevo")));
    StatusQueryWindow &form = *w;
    form.cbo部門->setCurrentText(QStringLiteral("倉儲部"));
    // Contrast with dayWithoutRows(): here the list ends up empty because the employee on leave is
    // taken out of it, and that brings no message and leaves the grid enabled.
    QVERIFY(MessageBox::shown().isEmpty());
    QCOMPARE(form.FilledRowCount, 0);
    QCOMPARE(form.fml明細->lastRow(), 1);
    QVERIFY(form.fml明細->isEnabled());
    QCOMPARE(form.StatusBar1->panelText(2), QStringLiteral("0"));
    QCOMPARE(form.lbl統計人數->text(), QStringLiteral("3")); // A03, A07 and A08 of the other departments
}

void TestStatusWindow::dateEntered_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("banner");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("rows");

    const QString today = QStringLiteral("113年5月6日 星期一");
    // The box is brought to seven digits, 990101 becoming 0990101, while the banner shows the year
    // without the zero. No clock-out exists on that day in 2010, so all 9 employees are listed.
    QTest::newRow("6 digits get their leading zero") << "990101"
                                                     << "0990101"
                                                     << "99年1月1日 星期五"
                                                     << "" << 9;
    // Of the 9 employees one clocked out on this day, which leaves 8.
    QTest::newRow("another day") << "1130505"
                                 << "1130505"
                                 << "113年5月5日 星期日"
                                 << "" << 8;
    // In each refused case the box keeps what was typed, but the banner and the three opening rows
    // remain those of 6 May.
    QTest::newRow("empty") << ""
                           << "" << today << "「下班日期」欄位不可為空白!" << 3;
    QTest::newRow("month 13") << "1131306"
                              << "1131306" << today << "「下班日期」日期輸入錯誤!" << 3;
    // Five digits are not padded as six are; the text is refused as it stands.
    QTest::newRow("year and month only") << "11305"
                                         << "11305" << today << "「下班日期」日期輸入錯誤!" << 3;
}

void TestStatusWindow::dateEntered()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    Window w;
    QVERIFY(w.open(QStringLiteral("Mirevo")));
    StatusQueryWindow &form = *w;
    enterDate(form, typed);
    QTEST(form.txt日期->text(), "box");
    QTEST(form.lbl日期->text(), "banner");
    QTEST(form.FilledRowCount, "rows");
    QCOMPARE(shownTexts(), message.isEmpty() ? QStringList() : QStringList{message});
    if (!message.isEmpty()) {
        QCOMPARE(MessageBox::last().title, QStringLiteral("錯誤"));
        // The two refusals differ in their icon: an empty box is reported as Critical, an
        // impossible date as Exclamation. The word 空白 occurs only in the first message and tells
        // them apart.
        QCOMPARE(MessageBox::last().icon,
                 message.contains(QStringLiteral("空白")) ? MessageBox::Critical : MessageBox::Exclamation);
        QCOMPARE(listed(form), Absent);
    }
    if (!message.isEmpty()) {
        // A refused date keeps the focus in the date box once the Enter's own handling is over.
        QTest::qWait(20);
        QCOMPARE(QApplication::focusWidget(), form.txt日期);
    }
}

void TestStatusWindow::showButtonKeepsTheBanner()
{
    Window w;
    QVERIFY(w.open(QStringLiteral("Mirevo")));
    StatusQueryWindow &form = *w;
    // setText() puts the date in the box without the Enter that enterDate() sends. The button then
    // queries the new day, while the banner, which Enter would have moved on, still shows the old
    // one.
    form.txt日期->setText(QStringLiteral("1130505"));
    form.scmd顯示資料->click();
    QCOMPARE(form.FilledRowCount, 8); // on 5 May only A03 clocked out
    QCOMPARE(form.lbl日期->text(), QStringLiteral("113年5月6日 星期一"));
}

void TestStatusWindow::refresh()
{
    Window w;
    QVERIFY(w.open(QStringLiteral("Mirevo")));
    StatusQueryWindow &form = *w;
    // A07 clocks out behind the window's back, after the list was read. Only a new query can drop
    // A07 and leave A03 and A08.
    QVERIFY(w.temp.exec(
        QStringLiteral("INSERT INTO 下班資料 VALUES ('1130506009', '1130506', '18:30:00', 'A07', '', '')")));
    form.Toolbar1->click(QStringLiteral("refresh"));
    QCOMPARE(listed(form), (QStringList{"A03|||", "A08|||"}));
    QVERIFY(form.Toolbar1->isEnabled());
    // A date the list cannot be asked for is refused here too.
    form.txt日期->setText(QStringLiteral("11305"));
    form.Toolbar1->click(QStringLiteral("refresh"));
    QCOMPARE(shownTexts(), QStringList{"「下班日期」日期輸入錯誤!"});
    // The refused refresh neither empties the grid nor brings back the older rows; the last good
    // list stays.
    QCOMPARE(listed(form), (QStringList{"A03|||", "A08|||"}));
}

// A refresh with new rows and counts repaints the list, the count, the row
// count and the toolbar its button greys while it runs; nothing else of the
// window is drawn again.
void TestStatusWindow::refreshRepaintsTheListAndCountsOnly()
{
    Window w;
    QVERIFY(w.open(QStringLiteral("Mirevo")));
    StatusQueryWindow &form = *w;
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // No blinking caret in the department box meanwhile.
    const int flashTime = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0);
    // Lets paints still pending from opening the window run off before the watch is installed,
    // since they would be counted against the refresh.
    QTest::qWait(50);
    // The change is needed for the test to mean anything: with the count going from 3 to 2, the
    // label and the status bar panel have something new to draw.
    QVERIFY(w.temp.exec(
        QStringLiteral("INSERT INTO 下班資料 VALUES ('1130506009', '1130506', '18:30:00', 'A07', '', '')")));

    // Installed on the application, the filter sees the events of every object in the process. It
    // only records them and returns false, so that painting goes on as usual.
    struct PaintWatch : QObject {
        QWidget *window = nullptr;
        QRegion painted;
        QSet<QObject *> widgets;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            // Windows that are not widgets can receive paint events too, so the type is checked
            // before the cast.
            if (event->type() == QEvent::Paint && watched->isWidgetType()) {
                auto *widget = static_cast<QWidget *>(watched);
                if (widget->window() == window) {
                    // A paint region is relative to its own widget. Adding the widget's position
                    // makes all regions comparable: a 5 by 5 area at the origin of a widget placed
                    // at (10, 20) is recorded at (10, 20).
                    painted += static_cast<QPaintEvent *>(event)->region().translated(widget->mapTo(window, QPoint()));
                    widgets.insert(widget);
                }
            }
            return false;
        }
    } watch;
    watch.window = &form;
    qApp->installEventFilter(&watch);
    form.Toolbar1->click(QStringLiteral("refresh"));
    // update() only schedules a paint, so the event loop has to run for a moment before the filter
    // is taken away.
    QTest::qWait(50);
    // The filter is removed and the caret rate restored before the comparisons, because a failing
    // one leaves the function at once.
    qApp->removeEventFilter(&watch);
    QApplication::setCursorFlashTime(flashTime);

    QCOMPARE(listed(form), (QStringList{"A03|||", "A08|||"}));
    QCOMPARE(form.StatusBar1->panelText(2), QStringLiteral("2"));
    // These three checks show that the watch really saw the refresh. Without them the region test
    // below would also pass if nothing had been painted at all.
    QVERIFY(watch.widgets.contains(form.lbl統計人數));
    QVERIFY(watch.widgets.contains(form.StatusBar1->panel(2)));
    // A table view draws its cells on its viewport, so the viewport is the widget that gets the
    // paint event.
    QVERIFY(watch.widgets.contains(form.fml明細->findChild<QTableView *>()->viewport()));
    const auto placeOf = [&form](QWidget *widget) { return QRect(widget->mapTo(&form, QPoint()), widget->size()); };
    QRegion allowed;
    // The casts give the list a single element type, which the loop needs to deduce it.
    for (QWidget *widget : {static_cast<QWidget *>(form.fml明細), static_cast<QWidget *>(form.lbl統計人數),
                            static_cast<QWidget *>(form.StatusBar1->panel(2)), static_cast<QWidget *>(form.Toolbar1)})
        allowed += placeOf(widget);
    // Areas are compared rather than widgets, because a parent may have to redraw its background
    // beneath a child. That is allowed as long as it stays within the child's rectangle.
    const QRegion elsewhere = watch.painted - allowed;
    QVERIFY2(elsewhere.isEmpty(),
             qPrintable(QStringLiteral("repainted outside the list and counts: %1").arg(QDebug::toString(elsewhere))));
}

void TestStatusWindow::databaseFailures()
{
    // The departments cannot be read: the list still comes, the box offers none.
    {
        Window w([](TempDatabase &temp) { return temp.exec(QStringLiteral("DROP TABLE 片語資料")); });
        QVERIFY(w.open(QStringLiteral("Mirevo")));
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::last().title, QStringLiteral("取得所有片語資料錯誤"));
        QCOMPARE(MessageBox::last().icon, MessageBox::Critical);
        QVERIFY2(MessageBox::last().text.contains(QStringLiteral("片語資料")), qPrintable(MessageBox::last().text));
        // Only the empty entry is left, where a readable table would add the three departments.
        QCOMPARE(w->cbo部門->count(), 1);
        QCOMPARE(listed(*w), Absent);
    }
    // The list cannot be read: the grid is emptied and the window stays usable.
    {
        Window w;
        QVERIFY(w.open(QStringLiteral("Mirevo")));
        // Drops the message of the first block, which would otherwise be counted below.
        MessageBox::clear();
        // Dropped after opening, so the opening query succeeds and the refresh is the one that
        // fails.
        QVERIFY(w.temp.exec(QStringLiteral("DROP TABLE 下班資料")));
        w->Toolbar1->click(QStringLiteral("refresh"));
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::last().title, QStringLiteral("顯示資料錯誤"));
        QCOMPARE(MessageBox::last().icon, MessageBox::Exclamation);
        QVERIFY2(MessageBox::last().text.contains(QStringLiteral("下班資料")), qPrintable(MessageBox::last().text));
        QCOMPARE(w->FilledRowCount, 0);
        QVERIFY(w->isEnabled());
        // The button greys the toolbar while the refresh runs; it must come back on the failing
        // path as well.
        QVERIFY(w->Toolbar1->isEnabled());
    }
}

void TestStatusWindow::departmentTyped()
{
    Window w;
    QVERIFY(w.open(QStringLiteral("Mirevo")));
    StatusQueryWindow &form = *w;
    chooseStatus(form, QStringLiteral("全部"));
    form.cbo部門->setFocus();
    // The characters are sent as text with an unknown key, since no key code exists for them. The
    // focus widget is asked for anew each time, so a query that moved the focus away would show in
    // the result. 業 and 業務 match no department and each bring the message; the full name 業務部 lists
    // three rows.
    for (const QChar c : QStringLiteral("業務部"))
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    // A query at each character; the typing stays in the box.
    QCOMPARE(shownTexts(), (QStringList{NoRows, NoRows}));
    QVERIFY(form.cbo部門->hasFocus());
    QCOMPARE(form.cbo部門->currentText(), QStringLiteral("業務部"));
    QCOMPARE(listed(form), (QStringList{"A02|補登|忘記刷卡|●", "A05|特休|旅遊|●", "A07|||"}));
}

void TestStatusWindow::dateDialog_data()
{
    QTest::addColumn<QString>("typed"); // in the dialog's box; "cancel" cancels
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("banner");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("rows");

    const QString today = QStringLiteral("113年5月6日 星期一");
    QTest::newRow("a day") << "1130505"
                           << "1130505"
                           << "113年5月5日 星期日"
                           << "" << 8;
    // The driver changes the dialog's box to 1130101 before it cancels, so an unchanged date here
    // proves that the edit was thrown away.
    QTest::newRow("cancel") << "cancel"
                            << "1130506" << today << "" << 3;
    // A confirmed but unusable date still reaches the window's box and is refused there, with the
    // same messages as a typed one.
    QTest::newRow("emptied") << ""
                             << "" << today << "「下班日期」欄位不可為空白!" << 3;
    QTest::newRow("year and month") << "11305"
                                    << "11305" << today << "「下班日期」日期輸入錯誤!" << 3;
}

void TestStatusWindow::dateDialog()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    Window w;
    QVERIFY(w.open(QStringLiteral("Mirevo")));
    StatusQueryWindow &form = *w;
    QString opened;
    // Must be created before the click, because a modal dialog keeps click() from returning until
    // it is closed. The callback works on the dialog in the meantime and has to close it.
    ModalDialogDriver driver([&](QWidget *widget) {
        auto *dialog = dynamic_cast<frm日期 *>(widget);
        QVERIFY(dialog);
        opened = dialog->txt日期->text();
        if (typed == QLatin1String("cancel")) {
            dialog->txt日期->setText(QStringLiteral("1130101"));
            dialog->scmd取消->click();
        } else {
            dialog->txt日期->setText(typed);
            dialog->scmd確定->click();
        }
    });
    form.cmd日期->click();
    // Exactly one dialog may have appeared; a refused date does not open it a second time.
    QCOMPARE(driver.handled(), 1);
    QCOMPARE(opened, Day);
    QTEST(form.txt日期->text(), "box");
    QTEST(form.lbl日期->text(), "banner");
    QTEST(form.FilledRowCount, "rows");
    QCOMPARE(shownTexts(), message.isEmpty() ? QStringList() : QStringList{message});
}

void TestStatusWindow::gridKeys()
{
    Window w;
    QVERIFY(w.open(QStringLiteral("Kestrane")));
    StatusQueryWindow &form = *w;
    chooseStatus(form, QStringLiteral("全部"));
    const QStringList before = listed(form);
    SheetGrid *grid = form.fml明細;
    // Row 2, column 3 is a name, an ordinary text cell that a stray key could overwrite if the
    // grid allowed editing.
    grid->setActiveCell(2, 3);
    grid->view()->setFocus();
    QTRY_VERIFY(grid->hasFocusWithin());
    // The keys go to the widget inside the grid that really has the focus, as they would from the
    // keyboard.
    QWidget *view = QApplication::focusWidget();
    QTest::keyClicks(view, QStringLiteral("abc 1"));
    for (Qt::Key key : {Qt::Key_Delete, Qt::Key_F2, Qt::Key_Backspace})
        QTest::keyClick(view, key);
    QVERIFY(!grid->isEditing());
    QCOMPARE(listed(form), before);
    QCOMPARE(grid->text(2, 3), QStringLiteral("陳美玲"));
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(grid->currentRow(), 3);
    press(form, Qt::Key_Return);
    // Enter takes the focus out of the grid and leaves the current row where it was; a table's
    // usual step to another row must not happen.
    QTRY_VERIFY(!grid->hasFocusWithin());
    QCOMPARE(grid->currentRow(), 3);
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestStatusWindow::leaving_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("question"); // "" when nothing is asked
    QTest::addColumn<bool>("ends");

    const int yes = MessageBox::AnswerYes, no = MessageBox::AnswerNo;
    QTest::newRow("Esc, yes") << "esc" << yes << "確定離開Kestrane？" << true;
    QTest::newRow("Esc, no") << "esc" << no << "確定離開Kestrane？" << false;
    QTest::newRow("exit button, yes") << "exit" << yes << "確定離開Kestrane？" << true;
    QTest::newRow("exit button, no") << "exit" << no << "確定離開Kestrane？" << false;
    // The close box asks in slightly different words, with 嗎 before the question mark, so the text
    // also shows which way out was taken.
    QTest::newRow("close box, yes") << "closebox" << yes << "確定離開Kestrane嗎？" << true;
    QTest::newRow("close box, no") << "closebox" << no << "確定離開Kestrane嗎？" << false;
    // The prepared answer is no, yet the window ends: the program's own close asks nothing and so
    // never uses the answer.
    QTest::newRow("the program's own close") << "close" << no << "" << true;
}

void TestStatusWindow::leaving()
{
    QFETCH(QString, how);
    QFETCH(int, answer);
    QFETCH(QString, question);
    QFETCH(bool, ends);
    Window w;
    QVERIFY(w.open(QStringLiteral("Kestrane")));
    StatusQueryWindow &form = *w;
    bool unloaded = false;
    connect(&form, &StatusQueryWindow::unloaded, this, [&unloaded] { unloaded = true; });
    // The answer has to be set beforehand, as the question is asked and answered within the action
    // that follows. The data column holds it as an int, hence the conversion.
    MessageBox::setNextAnswer(MessageBox::Answer(answer));
    if (how == QLatin1String("esc"))
        press(form, Qt::Key_Escape);
    else if (how == QLatin1String("exit"))
        form.Toolbar1->click(QStringLiteral("exit"));
    else if (how == QLatin1String("closebox"))
        w.clickCloseBox();
    else
        form.close();
    QCOMPARE(shownTexts(), question.isEmpty() ? QStringList() : QStringList{question});
    if (!question.isEmpty()) {
        QCOMPARE(MessageBox::last().title, QStringLiteral("Kestrane"));
        QCOMPARE(MessageBox::last().icon, MessageBox::Question);
        QCOMPARE(MessageBox::last().buttons, MessageBox::YesNo);
    }
    QCOMPARE(form.isUnloaded(), ends);
    // The signal and the state must agree: a refused exit leaves the window loaded and sends
    // nothing.
    QCOMPARE(unloaded, ends);
    if (!ends) {
        QVERIFY(form.isVisible());
        // After a no, the toolbar has to be usable again so that the clerk can carry on.
        QVERIFY(form.Toolbar1->isEnabled());
    }
}

void TestStatusWindow::siblingButtons_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("button");
    // Rights are strings of flags read by position, with 1 meaning allowed. Velmora looks at the
    // sixth swipe right, Brastin at the third, and Tambrec at the first basic-data right. The
    // other string is often filled the opposite way, to show that it plays no part.
    QTest::addColumn<QString>("basicData");
    QTest::addColumn<QString>("swipe");
    QTest::addColumn<bool>("starts");

    QTest::newRow("Velmora with the sixth swipe right") << "Mirevo"
                                                        << "Velmora"
                                                        << ""
                                                        << "000001" << true;
    QTest::newRow("Velmora without it") << "Mirevo"
                                        << "Velmora"
                                        << "1"
                                        << "111110" << false;
    // With five characters there is no sixth to read, and a missing position counts as not
    // allowed, even though all those present are 1.
    QTest::newRow("Velmora, rights too short") << "Mirevo"
                                               << "Velmora"
                                               << "1"
                                               << "11111" << false;
    QTest::newRow("Brastin with the third swipe right") << "Kestrane"
                                                        << "Brastin"
                                                        << ""
                                                        << "001" << true;
    QTest::newRow("Brastin without it") << "Kestrane"
                                        << "Brastin"
                                        << "1"
                                        << "110111" << false;
    QTest::newRow("Tambrec with the first basic-data right") << "Mirevo"
                                                             << "Tambrec"
                                                             << "1"
                                                             << "" << true;
    QTest::newRow("Tambrec, basic-data rights empty") << "Kestrane"
                                                      << "Tambrec"
                                                      << ""
                                                      << "111111" << false;
    QTest::newRow("Tambrec, first basic-data right off") << "Kestrane"
                                                         << "Tambrec"
                                                         << "0111"
                                                         << "" << false;
}

void TestStatusWindow::siblingButtons()
{
    QFETCH(QString, program);
    QFETCH(QString, button);
    QFETCH(bool, starts);
    QFETCH(QString, basicData);
    QFETCH(QString, swipe);
    // Set before the window is opened, over the empty record that init() left.
    UserRights.BasicDataRights = basicData;
    UserRights.SwipeRights = swipe;
    Window w;
    QVERIFY(w.open(program));
    StatusQueryWindow &form = *w;
    // The current row is A07's (the second of the list).
    form.fml明細->setActiveCell(2, 4);
    form.Toolbar2->click(button);
    QVERIFY(form.isEnabled());
    const QString handoff = m_program.filePath(QStringLiteral("PTMP.TXT"));
    if (!starts) {
        QCOMPARE(shownTexts(), QStringList{"你的權限無法使用該項功能!"});
        QCOMPARE(MessageBox::last().title, QStringLiteral("訊息"));
        QCOMPARE(MessageBox::last().icon, MessageBox::Exclamation);
        // A program started by mistake would write its file only after a delay, so some time must
        // pass before its absence means anything.
        QTest::qWait(200);
        QVERIFY(!QFileInfo::exists(m_program.filePath(button + QStringLiteral(".args"))));
        QVERIFY(!QFileInfo::exists(handoff));
        return;
    }
    QVERIFY(MessageBox::shown().isEmpty());
    // The recorder is a separate process, so its file appears some time after the click has
    // returned.
    QTRY_VERIFY(QFileInfo::exists(m_program.filePath(button + QStringLiteral(".args"))));
    QCOMPARE(recordedArguments(m_program.path(), button),
             (QStringList{"ATTSUITE", "-AD=王建國", "-NAME=林淑芬", "-ID=1000002", "-XLS=", "-DOC="}));
    QFile file(handoff);
    if (button == QLatin1String("Tambrec")) {
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Read without text translation and compared byte by byte: a fixed first line, then the
        // code of the current row, each ended by CR LF. Row 2 was made current, hence A07 and not
        // the first row's A03.
        QCOMPARE(file.readAll(), QByteArray("\xAC\x64\xB8\xDF\r\nA07\r\n"));
        // Besides the file, the handover fills the global employee record; its entry 1 is the name
        // belonging to A07.
        QCOMPARE(EmployeeRecord[1], QStringLiteral("吳佩珊"));
    } else {
        // Only Tambrec is handed an employee; the other programs start without the file.
        QVERIFY(!file.exists());
    }
}

void TestStatusWindow::handoverOfAnEmptyRow()
{
    UserRights.BasicDataRights = QStringLiteral("1");
    Window w;
    QVERIFY(w.open(QStringLiteral("Mirevo")));
    StatusQueryWindow &form = *w;
    chooseStatus(form, QStringLiteral("已下班"));
    // Together with 已下班 this empties the grid, as in dayWithoutRows(). The message it causes is
    // cleared next, so that the final check covers the button alone.
    enterDate(form, QStringLiteral("1130601"));
    MessageBox::clear();
    form.Toolbar2->click(QStringLiteral("Tambrec"));
    QTRY_VERIFY(QFileInfo::exists(m_program.filePath(QStringLiteral("Tambrec.args"))));
    QFile file(m_program.filePath(QStringLiteral("PTMP.TXT")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The second line is still written, but empty. The program is started all the same and no
    // message appears.
    QCOMPARE(file.readAll(), QByteArray("\xAC\x64\xB8\xDF\r\n\r\n"));
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestStatusWindow::personnelProgramMissing()
{
    UserRights.BasicDataRights = QStringLiteral("1");
    QTemporaryDir folder;
    // This folder holds no recorder, so the start must fail although the right is granted.
    ProgramFolderOverride = folder.path();
    Window w;
    QVERIFY(w.open(QStringLiteral("Mirevo")));
    StatusQueryWindow &form = *w;
    form.Toolbar2->click(QStringLiteral("Tambrec"));
    // Put back before the checks, since a failing one would return and leave the later tests with
    // a deleted folder.
    ProgramFolderOverride = m_program.path();
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::last().title, QStringLiteral("錯誤"));
    QCOMPARE(MessageBox::last().icon, MessageBox::Exclamation);
    QVERIFY(!MessageBox::last().text.isEmpty());
    QVERIFY(form.isEnabled());
    QFile file(folder.filePath(QStringLiteral("PTMP.TXT")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file is there although the program could not be started, so it is written before the
    // attempt. A03 is the first row of the opening list and was current, as no other row was
    // chosen.
    QCOMPARE(file.readAll(), QByteArray("\xAC\x64\xB8\xDF\r\nA03\r\n"));
}

void TestStatusWindow::hiddenColumns()
{
    Window w;
    QVERIFY(w.open(QStringLiteral("Mirevo")));
    StatusQueryWindow &form = *w;
    // One entry per grid: its object name, then a flag for each of the 13 columns, 1 for hidden.
    // The name takes index 0, so a column's number is also its index, here 5 and 10.
    QCOMPARE(form.HiddenColumns, (HiddenColumnTable{QStringList{"fml明細", "0", "0", "0", "0", "1", "0", "0", "0", "0",
                                                                "1", "0", "0", "0"}}));
    SheetGrid *grid = form.fml明細;
    // The columns remembered as hidden defend themselves: showing them again has no lasting
    // effect, and neither does giving one a width first, as done with column 10.
    grid->setColumnHidden(5, false);
    QVERIFY(grid->isColumnHidden(5));
    grid->setColumnWidth(10, 3072);
    grid->setColumnHidden(10, false);
    QVERIFY(grid->isColumnHidden(10));
    // A column hidden later is the program's business: left as it is.
    grid->setColumnHidden(3, true);
    QVERIFY(grid->isColumnHidden(3));
    grid->setColumnHidden(3, false);
    // A column absent from the remembered flags can be shown again freely.
    QVERIFY(!grid->isColumnHidden(3));
}

void TestStatusWindow::hiddenColumnsOfOtherWindows()
{
    QWidget window;
    // Both grids are children of the window, which is how they are found and how they are freed.
    // Their object names are the keys in the table.
    auto *first = new SheetGrid(&window);
    first->setObjectName(QStringLiteral("fmlFirst"));
    first->setLastColumn(3);
    auto *second = new SheetGrid(&window);
    second->setObjectName(QStringLiteral("fmlSecond"));
    second->setLastColumn(2);
    // Starts with old content to show that remembering replaces the table instead of adding to it.
    HiddenColumnTable table{QStringList{"stale"}};
    RememberHiddenColumns(&window, table);
    QVERIFY(table.isEmpty()); // nothing hidden anywhere
    RestoreHiddenColumns(first, table);
    QVERIFY(!first->isColumnHidden(1));

    // A width of 0 counts as hidden, without any call to setColumnHidden().
    second->setColumnWidth(1, 0);
    RememberHiddenColumns(&window, table);
    // One hidden column in the window is enough for every grid to be listed, even fmlFirst with
    // only zeros. With none hidden the table was empty.
    QCOMPARE(table, (HiddenColumnTable{QStringList{"fmlFirst", "0", "0", "0"}, QStringList{"fmlSecond", "1", "0"}}));
    // The column is made visible again so that the restoring call has something to undo.
    second->setColumnWidth(1, 800);
    RestoreHiddenColumns(second, table);
    QVERIFY(second->isColumnHidden(1));
    QVERIFY(!second->isColumnHidden(2));
    auto *other = new SheetGrid(&window);
    other->setObjectName(QStringLiteral("fmlOther"));
    other->setLastColumn(2);
    // This grid was created after the table was filled and has no entry there, so restoring leaves
    // it as it is.
    RestoreHiddenColumns(other, table);
    QVERIFY(!other->isColumnHidden(1));
}

// Supplies main() with a QApplication, which the widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestStatusWindow)
#include "test_statuswindow.moc"
