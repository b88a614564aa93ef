// The record window's key preview, busy flag and grid colours, on a form
// with a bare record panel and no database behind it.
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include "Database.h"
#include "EmployeeRecord.h"
#include "Globals.h"
#include "MessageBox.h"
#include "ModalDialogDriver.h"
#include "RecordData.h"
#include "RecordForm.h"
#include "Screen.h"
#include "TestSupport.h"
#include "Widgets.h"

namespace {

// Supplies the smallest panel a record form can be wired to, and turns saving into a counter plus
// an optional hook. The tests read the counter to see how often a key took effect, and use the
// hook to act while the save routine is still running.
class BareForm : public RecordForm
{
public:
    BareForm() : RecordForm(QStringLiteral("Bare"))
    {
        buildFrame(15270, 10470);
        // The boxes get pic基本資料 as their Qt parent, which owns and deletes them, so the form keeps
        // plain pointers.
        QWidget *p = pic基本資料;
        panel.serial = new QLineEdit(p);
        panel.date = new QLineEdit(p);
        panel.time = new QLineEdit(p);
        panel.employee = new QLineEdit(p);
        panel.picker = new QPushButton(p);
        panel.remark = new QLineEdit(p);
        panel.dateCaption = QStringLiteral("下班日期");
        // Wiring and loading come after the panel's widgets and caption are filled in; a widget
        // added to the panel belongs above these calls.
        wirePanel();
        Form_Load();
        // F8 acts only while the save button is enabled, so without this the key tests would count
        // no saves at all.
        setButtonEnabled(QStringLiteral("save"), true);
    }

    using RecordForm::runGuarded;
    using RecordForm::setButtonEnabled;
    QLineEdit *remark() const { return panel.remark; }

    // What a routine started by the key may do: let a posted Tab go through,
    // release included.
    std::function<void()> duringSave;
    // Raised before duringSave runs, so a save started from inside the hook would be counted as
    // well.
    int saves = 0;

    void SaveRecord() override
    {
        ++saves;
        if (duringSave)
            duringSave();
    }
    int ShowRecord(QString) override { return 9; }

protected:
    const BrowseOrder &browseOrder() const override
    {
        static const BrowseOrder order{QStringLiteral("下班資料"), QStringLiteral("下班日期"),
                                       QStringLiteral("下班時間"), QStringLiteral("流水單號"),
                                       QStringLiteral("員工代號")};
        return order;
    }
    SerialTable serialTable() const override { return SerialTable::ClockOut; }
    // Reports success with nothing deleted, so the caller has to read the flag and not the return
    // value alone.
    bool DeleteRows(Database &, const QString &, bool *deleted) override
    {
        *deleted = false;
        return true;
    }
    void LoadEmployee(const QString &) override {}
    void FillEmployee() override {}
    void EmployeeKeyChanged() override {}
};

// sendEvent delivers before it returns, so the release is handled while the routine that called
// this is still running. It does not take ownership, which is why the event can live on the stack.
void releaseKey(QWidget *target, int key)
{
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
}

} // namespace

class TestRecordForm : public QObject
{
    Q_OBJECT
private slots:
    void keyRunsOnceWhenOtherKeysAreReleasedMeanwhile_data();
    void keyRunsOnceWhenOtherKeysAreReleasedMeanwhile();
    void pressRunsOnceWhenReleasedIntoItsBox_data();
    void pressRunsOnceWhenReleasedIntoItsBox();
    void busyRoutineKeepsKeysAndOtherRoutinesOut();
    void gridSelectionShowsOverTheCellColour();
    void boxesKeepWholeCharacters();
    void toolbarButtons_data();
    void toolbarButtons();
    void employeeLookupScope_data();
    void employeeLookupScope();
};

void TestRecordForm::keyRunsOnceWhenOtherKeysAreReleasedMeanwhile_data()
{
    // 0 stands for no release; the test installs the hook only for a non-zero key.
    QTest::addColumn<int>("releasedMeanwhile");
    QTest::addColumn<int>("expectedSaves");
    QTest::newRow("nothing released") << 0 << 1;
    // The line edit leaves F8 alone, so the press goes on to its parents.
    QTest::newRow("a posted Tab released") << int(Qt::Key_Tab) << 1;
    QTest::newRow("an Enter released") << int(Qt::Key_Return) << 1;
}

void TestRecordForm::keyRunsOnceWhenOtherKeysAreReleasedMeanwhile()
{
    QFETCH(int, releasedMeanwhile);
    QFETCH(int, expectedSaves);
    BareForm form;
    if (releasedMeanwhile)
        form.duringSave = [&form, releasedMeanwhile] { releaseKey(form.remark(), releasedMeanwhile); };
    // Only the press is sent here. The same press can be offered to the box and then to each of
    // its parents, yet it must count as one save, even if another key was released in between.
    QTest::keyPress(form.remark(), Qt::Key_F8);
    QCOMPARE(form.saves, expectedSaves);
    // Sent separately from the press, so that the check above runs while F8 is still held down.
    QTest::keyRelease(form.remark(), Qt::Key_F8);
    // The release of the key itself ends its preview: the next press counts.
    QTest::keyClick(form.remark(), Qt::Key_F8);
    // The first press gave 1, so the second one must bring the count to 2. A key still taken for
    // held down would leave it at 1.
    QCOMPARE(form.saves, expectedSaves + 1);
}

void TestRecordForm::pressRunsOnceWhenReleasedIntoItsBox_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("button"); // enabled for the key to act
    // Titles of the boxes in the order they must appear. The whole list is compared, so an extra
    // box from a press handled twice fails the row.
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("F8") << int(Qt::Key_F8) << "save" << QStringList{QStringLiteral("資料儲存")};
    QTest::newRow("F3") << int(Qt::Key_F3) << "del" << QStringList{QStringLiteral("刪除詢問")};
    // Esc needs no button, so the name is left empty and the test enables none.
    QTest::newRow("Esc") << int(Qt::Key_Escape) << "" << QStringList{QStringLiteral("Bare")};
    // No database: the step fails, then says where it stands.
    QTest::newRow("Page Down") << int(Qt::Key_PageDown) << "next"
                               << QStringList{QStringLiteral("移動資料錯誤"), QStringLiteral("訊息")};
}

// A real server delivers the press, the routine opens a real modal box, and
// the key's release arrives while the box is open, in the box.
void TestRecordForm::pressRunsOnceWhenReleasedIntoItsBox()
{
    QFETCH(int, key);
    QFETCH(QString, button);
    QFETCH(QStringList, titles);
    // Scripted answers are switched off so that each box really opens and runs its own event loop,
    // in which the key's release can arrive.
    MessageBox::setScripted(false);
    // Clears the connection string and keeps the old value in one step, so that the browse step
    // has no database to reach.
    const QString connection = std::exchange(ConnectionString, QString());
    BareForm form;
    if (!button.isEmpty())
        form.setButtonEnabled(button, true);
    // Reached through SaveRecord, so it matters to the F8 row only; the boxes of the other rows
    // come from the form itself.
    form.duringSave = [&form] {
        MessageBox::show(QStringLiteral("資料儲存完畢!"), QStringLiteral("資料儲存"), MessageBox::Information,
                         MessageBox::OK, &form);
    };
    QStringList shown;
    // Called for each modal box while keyPress below is still waiting. The key is captured by
    // value and the title list by reference, as the list is read after the boxes have closed.
    ModalDialogDriver boxes([&shown, key](QWidget *box) {
        shown << box->windowTitle();
        // A box without a focus widget receives the keys itself.
        QWidget *focus = box->focusWidget() ? box->focusWidget() : box;
        // The release has to precede the Escape that closes the box, otherwise it would arrive
        // outside the box and the case would not be tested.
        QTest::keyRelease(focus, Qt::Key(key));
        QTest::keyClick(focus, Qt::Key_Escape); // No, or OK
    });
    // Returns only when the routine and its boxes are finished, so the title list is complete by
    // the next line.
    QTest::keyPress(form.remark(), Qt::Key(key));
    // Put back before the first check, because a failing QCOMPARE leaves the function at once and
    // later tests would run with the cleared string.
    ConnectionString = connection;
    QCOMPARE(shown, titles);
    // Escape declines the question in the Esc row, so the form has to be still loaded.
    QVERIFY(!form.isUnloaded());
}

void TestRecordForm::busyRoutineKeepsKeysAndOtherRoutinesOut()
{
    BareForm form;
    bool nestedRan = false;
    // Starts as true so that the check below fails if the nested call is never reached; only a
    // refusal by runGuarded turns it to false.
    bool nestedStarted = true;
    // The outer routine holds the guard while it tries both ways in: a key press, which must not
    // save, and a second guarded routine, which must be refused without running.
    const bool ran = form.runGuarded([&] {
        QTest::keyClick(form.remark(), Qt::Key_F8);
        nestedStarted = form.runGuarded([&] { nestedRan = true; });
    });
    QVERIFY(ran);
    QCOMPARE(form.saves, 0);
    QVERIFY(!nestedStarted);
    QVERIFY(!nestedRan);
    // Once it has returned, keys work again.
    QTest::keyClick(form.remark(), Qt::Key_F8);
    QCOMPARE(form.saves, 1);
}

void TestRecordForm::gridSelectionShowsOverTheCellColour()
{
    // The settings are decimal text, with blue in the high byte: 8388608 is 0x800000, a blue of
    // 128 with no red or green. They are set before the form is built.
    GridBackColor = QStringLiteral("16777215");    // white cells
    GridSelBackColor = QStringLiteral("8388608");  // &H800000: navy
    GridSelForeColor = QStringLiteral("16777215");
    BareForm form;
    QStandardItemModel model(3, 2);
    form.MSHFlexGrid1->setModel(&model);
    form.MSHFlexGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    form.MSHFlexGrid1->selectRow(1);
    // grab() renders the viewport into an image without the form having to be on screen.
    const QImage image = form.MSHFlexGrid1->viewport()->grab().toImage();
    // The model's cells hold no text, so the pixel in the middle of a cell is its background and
    // not part of a letter.
    const auto centre = [&](int row) {
        return image.pixelColor(form.MSHFlexGrid1->visualRect(model.index(row, 1)).center());
    };
    // Row 1 is selected and must show the selection colour; row 0 is not and must keep the white
    // cell colour.
    QCOMPARE(centre(1), vbColor(0x800000));
    QCOMPARE(centre(0), vbColor(0xFFFFFF));
}

void TestRecordForm::boxesKeepWholeCharacters()
{
    BareForm form;
    form.remark()->setMaxLength(100);
    // The emoji takes two UTF-16 units, so 99 letters and the emoji make 101, one over the limit
    // of 100. A plain cut at 100 would keep half a surrogate pair; the box must drop the whole
    // character and keep the 99 letters.
    const QString letters(99, QLatin1Char('A'));
    form.remark()->setText(letters + QString::fromUtf8("\U0001F600"));
    QCOMPARE(form.remark()->text(), letters);
}

void TestRecordForm::toolbarButtons_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("toolTip");
    // Captions keep their blanks, as the buttons show them.
    QTest::newRow("add") << "add" << "新增  " << "新增(F1)";
    QTest::newRow("edit") << "edit" << "修改  " << "修改";
    QTest::newRow("search") << "search" << "查詢" << "查詢(F2)";
    QTest::newRow("print") << "print" << "列印" << "列印(F4)";
    QTest::newRow("reload") << "reload" << "還原" << "還原";
    QTest::newRow("del") << "del" << "刪除" << "刪除(F3)";
    QTest::newRow("first") << "first" << "  第一筆  " << "第一筆(Ctrl-Home)";
    QTest::newRow("previous") << "previous" << "上一筆" << "上一筆(Page Up)";
    QTest::newRow("next") << "next" << "下一筆" << "下一筆(Page Down)";
    QTest::newRow("last") << "last" << "最末筆" << "最末筆(Ctrl-End)";
    QTest::newRow("save") << "save" << "儲存" << "儲存(F8)";
    QTest::newRow("exit") << "exit" << "離開" << "離開(ESC)";
}

void TestRecordForm::toolbarButtons()
{
    QFETCH(QString, key);
    QFETCH(QString, caption);
    QFETCH(QString, toolTip);
    BareForm form;
    QAction *action = form.Toolbar1->button(key);
    QVERIFY(action);
    // The caption is read from the button widget that the toolbar made for the action, the tool
    // tip from the action itself. The cast gives null for another kind of widget, and the check
    // stops the test before it is used.
    auto *button = qobject_cast<QToolButton *>(form.Toolbar1->widgetForAction(action));
    QVERIFY(button);
    QCOMPARE(button->text(), caption);
    QCOMPARE(action->toolTip(), toolTip);
}

void TestRecordForm::employeeLookupScope_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("currentOnly");
    QTest::addColumn<QString>("expectedCode");
    QTest::newRow("current employee by code") << "A01" << true << "A01";
    QTest::newRow("current employee by name") << "王小明" << true << "A01";
    QTest::newRow("former employee, current only") << "B01" << true << "";
    QTest::newRow("former employee by name, current only") << "林大同" << true << "";
    QTest::newRow("former employee included") << "B01" << false << "B01";
    QTest::newRow("former employee by name included") << "林大同" << false << "B01";
    QTest::newRow("nobody") << "Z99" << false << "";
}

void TestRecordForm::employeeLookupScope()
{
    QFETCH(QString, key);
    QFETCH(bool, currentOnly);
    QFETCH(QString, expectedCode);
    TempDatabase temp;
    // B01 has a leaving date and A01 has none, which is what currentOnly goes by.
    QVERIFY(temp.exec(QStringLiteral("INSERT INTO 人事資料 (員工代號, 員工姓名, 離職日期) VALUES "
                                     "('A01', '王小明', NULL), ('B01', '林大同', '1120101')")));
    // A stale record from an earlier lookup must not survive a miss.
    EmployeeRecord[0] = QStringLiteral("OLD");
    Database db(temp.connectionString());
    // Must succeed for a miss too, where the stale OLD gives way to an empty field.
    QVERIFY(loadEmployeeRecord(db, key, currentOnly));
    // Reads the first slot of the shared record directly; it is trimmed, so padding around the
    // code does not matter.
    QCOMPARE(EmployeeRecord[0].trimmed(), expectedCode);
}

// These tests create widgets, which need the QApplication that QTEST_MAIN sets up.
QTEST_MAIN(TestRecordForm)
#include "test_recordform.moc"
