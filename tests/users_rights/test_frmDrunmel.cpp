// The users window: the list with its marks and highlight, the
// administrator gate, deletion, and adding and editing through the dialog.
#include <QAbstractItemModel>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include <functional>
#include <memory>

#include "ModalDialogDriver.h"
#include "SheetGrid.h"
#include "UserDialog.h"
#include "UsersFixture.h"
#include "Widgets.h"
#include "frmDrunmel.h"

using namespace users_test;

namespace {
using Overview = Window<frmDrunmel>;

const QColor Highlight(255, 255, 192);

// Reads from column 1 up to and including lastColumn(), because the grid counts its cells from 1.
// The whole row goes into the list, so comparing it with a literal also catches a missing or extra
// column; a row of the users list gives 11 cells.
QStringList gridRow(SheetGrid *grid, int row)
{
    QStringList cells;
    for (int column = 1; column <= grid->lastColumn(); ++column)
        cells << grid->text(row, column);
    return cells;
}

// Column 1 answers for the whole row. A cell with no background set counts as not highlighted, and
// that is tested first because the optional must not be read while empty.
bool highlighted(SheetGrid *grid, int row)
{
    const SheetFormat format = grid->format(row, 1);
    return format.background && *format.background == Highlight;
}

// A click on a cell, as the user makes it.
void clickCell(SheetGrid *grid, int row, int column)
{
    QTableView *view = grid->view();
    // The grid counts from 1 and the model from 0, so grid cell (3, 5) is index (2, 4). The
    // rectangle is in viewport coordinates, which is why the click goes to the viewport and not to
    // the view.
    const QRect cell = view->visualRect(view->model()->index(row - 1, column - 1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
}

// Hands the user dialog to `act` each time it has opened modally and loaded.
std::unique_ptr<ModalDialogDriver> whenDialogOpens(const std::function<void(frm使用者設定 &)> &act)
{
    // `act` is captured by value, so the driver keeps its own copy after this function has
    // returned. The static_cast relies on the dynamic_cast below having accepted the widget.
    return std::make_unique<ModalDialogDriver>([act](QWidget *dialog) { act(*static_cast<frm使用者設定 *>(dialog)); },
                                               [](QWidget *dialog) {
                                                   // The cast gives null for any other modal widget,
                                                   // and the && then stops before it is dereferenced.
                                                   // The other two conditions hold the action back
                                                   // until the first activation is over and the dialog
                                                   // is idle, so `act` never works on half-filled
                                                   // boxes.
                                                   auto *user = dynamic_cast<frm使用者設定 *>(dialog);
                                                   return user && !user->FirstActivation && !user->isBusy();
                                               });
}
} // namespace

// Each test builds an Overview, changes its database through w.temp where needed, opens the window
// and then works it by clicks and toolbar keys. Answers to message boxes are queued before the
// action that asks, and the texts shown are compared afterwards in order. Unless a test changes
// the data, the list holds three users: the administrator in row 1, ClerkWithoutDetail in row 2
// and Clerk in row 3.
class TestDrunmel : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs init() before every test function and again before every data row. The tests
    // change process-wide values such as AdministratorSignedIn and CurrentUser and don't put them
    // back, so they rely on this reset.
    void init() { resetProcess(); }

    void listsUsersWithTheirMarks()
    {
        Overview w;
        QVERIFY(w.open());
        SheetGrid *grid = w->fml資料;
        QCOMPARE(w->windowTitle(), QStringLiteral("Drunmel"));
        QCOMPARE(grid->columnHeading(2), QStringLiteral("使用者名稱"));
        QCOMPARE(grid->columnHeading(7), QStringLiteral("刷卡作業"));
        QCOMPARE(grid->columnHeading(10), QStringLiteral("基本資料"));
        QCOMPARE(grid->lastRow(), 3);
        const QString Y = QStringLiteral("Y");
        QCOMPARE(gridRow(grid, 1), (QStringList{"Y", Admin, Y, Y, Y, Y, Y, Y, Y, Y, Y}));
        QCOMPARE(gridRow(grid, 2), (QStringList{"N", ClerkWithoutDetail, "", "", "", "", "", "", "", "", ""}));
        // Levels in column order: 加班作業 1, 刷卡作業 2, 差勤記錄 1, 基本資料 " 2 ".
        QCOMPARE(gridRow(grid, 3), (QStringList{"N", Clerk, "", "Y", "", "", "*", "Y", "", "*", ""}));
        QVERIFY(MessageBox::shown().isEmpty());

        QVERIFY(highlighted(grid, 1));
        QVERIFY(!highlighted(grid, 2));
        // Opening alone must choose the first user, with the current cell in the name column.
        // PreviousRow has to agree with the highlighted row.
        QCOMPARE(grid->currentRow(), 1);
        QCOMPARE(grid->currentColumn(), 2);
        QCOMPARE(w->PreviousRow, 1);
    }

    void highlightFollowsTheUser()
    {
        Overview w;
        QVERIFY(w.open());
        SheetGrid *grid = w->fml資料;
        // The click lands in column 5, yet the current column is expected to be 2: choosing any
        // cell of a row leads back to the name.
        clickCell(grid, 3, 5);
        QVERIFY(highlighted(grid, 3));
        QVERIFY(!highlighted(grid, 1));
        // The borders change along with the background: magenta on the chosen row, black again on
        // the row that was left. value_or turns a missing border into an invalid colour, so the
        // comparison fails instead of reading an empty optional.
        QCOMPARE(grid->format(3, 4).topBorder.value_or(QColor()), QColor(255, 0, 255));
        QCOMPARE(grid->format(1, 4).topBorder.value_or(QColor()), QColor(Qt::black));
        QCOMPARE(grid->currentColumn(), 2);
        QCOMPARE(w->PreviousRow, 3);
    }

    void onlyTheConfirmedAdministratorManagesUsers_data()
    {
        QTest::addColumn<bool>("administrator");
        QTest::newRow("administrator") << true;
        QTest::newRow("anyone else") << false;
    }

    void onlyTheConfirmedAdministratorManagesUsers()
    {
        QFETCH(bool, administrator);
        // Set before the window is built, so the form sees the value at whatever moment it reads
        // it. CurrentUser is Clerk in both data rows, which shows that the buttons follow this
        // flag and not the user's name.
        AdministratorSignedIn = administrator;
        CurrentUser = Clerk;
        Overview w;
        QVERIFY(w.open());
        for (const char *key : {"add", "edit", "del"})
            QCOMPARE(w->Toolbar1->button(QString::fromLatin1(key))->isEnabled(), administrator);
        QVERIFY(w->Toolbar1->button(QStringLiteral("exit"))->isEnabled());
        // The gate covers the three buttons only; the list is filled for everyone.
        QCOMPARE(w->fml資料->lastRow(), 3);

        w->SSCommand1->click();
        QCOMPARE(MessageBox::last().text, QStringLiteral("使用者：") + Clerk + "\n管理者：" + Admin);
        QCOMPARE(MessageBox::last().title, QStringLiteral("Drunmel"));
        QCOMPARE(MessageBox::last().icon, MessageBox::Information);

        press(*w, Qt::Key_Escape);
        QVERIFY(!w->isVisible());
    }

    // `users` is how many of the three users remain, and `texts` holds the messages in the order
    // they appear. The administrator's refusal comes only after Yes, so that row expects both the
    // question and the refusal.
    void deletion_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("users");
        const int yes = MessageBox::AnswerYes, no = MessageBox::AnswerNo;
        QTest::newRow("a clerk") << 3 << yes << QStringList{"確定要刪除此筆資料?", "資料刪除完畢!"} << 2;
        QTest::newRow("answered No") << 3 << no << QStringList{"確定要刪除此筆資料?"} << 3;
        QTest::newRow("the administrator")
            << 1 << yes << QStringList{"確定要刪除此筆資料?", "此使用者是系統管理者, 所以無法刪除!"} << 3;
    }

    void deletion()
    {
        QFETCH(int, row);
        QFETCH(int, answer);
        QFETCH(int, users);
        Overview w;
        QVERIFY(w.open());
        // Read before deleting, because afterwards this row is gone and the number no longer leads
        // to the name.
        const QString name = w->fml資料->text(row, 2);
        clickCell(w->fml資料, row, 1);
        // Must come before the click below, since the question is asked and answered while click()
        // is still running.
        MessageBox::setNextAnswer(MessageBox::Answer(answer));

        w->Toolbar1->click(QStringLiteral("del"));

        QTEST(shownTexts(), "texts");
        QCOMPARE(w.temp.count(QStringLiteral("使用者資料")), users);
        // Only the successful deletion leaves two users. The detail count expected is then 0,
        // otherwise 1, which suits rows 1 and 3 because both users have a detail row;
        // ClerkWithoutDetail in row 2 would not fit this table.
        const bool gone = users == 2;
        QCOMPARE(w.temp.value(QStringLiteral("SELECT COUNT(*) FROM 使用者資料明細 WHERE 使用者 = ?"), {name}),
                 gone ? QStringLiteral("0") : QStringLiteral("1"));
        QCOMPARE(w->fml資料->lastRow(), users);
        // A refresh highlights the first row again; No refreshes nothing.
        QCOMPARE(w->fml資料->currentRow(), answer == MessageBox::AnswerNo ? row : 1);
        QVERIFY(w->isEnabled());
    }

    void deletingAUserGoneMeanwhile()
    {
        Overview w;
        QVERIFY(w.open());
        clickCell(w->fml資料, 2, 2);
        // Deleted behind the window's back after the list was loaded, so the grid still shows a
        // user that the table no longer has. The list must drop to two rows once this is noticed.
        QVERIFY(w.temp.exec(QStringLiteral("DELETE FROM 使用者資料 WHERE 使用者 = ?"), {ClerkWithoutDetail}));
        MessageBox::setNextAnswer(MessageBox::AnswerYes);
        w->Toolbar1->click(QStringLiteral("del"));
        QCOMPARE(shownTexts(), (QStringList{"確定要刪除此筆資料?", "此筆資料已不存在!"}));
        QCOMPARE(MessageBox::last().title, QStringLiteral("刪除錯誤"));
        QCOMPARE(w->fml資料->lastRow(), 2);
    }

    void deletionThatFailsKeepsBothRows()
    {
        Overview w;
        // In SQLite, RAISE(ABORT) undoes only the statement that failed. A users row deleted just
        // before would stay deleted unless both deletions share a transaction, so the count of 3
        // below shows that they stand or fall together.
        QVERIFY(w.temp.exec(QStringLiteral(
            "CREATE TRIGGER fail BEFORE DELETE ON 使用者資料明細 BEGIN SELECT RAISE(ABORT, 'locked'); END")));
        QVERIFY(w.open());
        clickCell(w->fml資料, 3, 2);
        MessageBox::setNextAnswer(MessageBox::AnswerYes);
        w->Toolbar1->click(QStringLiteral("del"));
        QCOMPARE(shownTexts(), (QStringList{"確定要刪除此筆資料?", "locked"}));
        QCOMPARE(MessageBox::last().title, QStringLiteral("刪除錯誤"));
        QCOMPARE(w.temp.count(QStringLiteral("使用者資料")), 3);
        QCOMPARE(w->fml資料->lastRow(), 3);
    }

    void addingThroughTheDialog()
    {
        Overview w;
        QVERIFY(w.open());
        // Starts as None, so a handler that never ran can't pass for the Add mode expected below.
        frm使用者設定::Mode mode = frm使用者設定::Mode::None;
        // The driver has to exist before the toolbar click, because the dialog is modal and the
        // click returns only once it has closed. The lambda runs during that click, while `mode`
        // is still in scope.
        const auto driver = whenDialogOpens([&mode](frm使用者設定 &dialog) {
            mode = dialog.EditMode();
            dialog.cbo使用者名稱->setEditText(QStringLiteral("新同事"));
            dialog.chk刷卡作業權限->click();
            MessageBox::setNextAnswer(MessageBox::AnswerYes);
            dialog.Toolbar1->click(QStringLiteral("save"));
        });
        w->Toolbar1->click(QStringLiteral("add"));

        QCOMPARE(driver->handled(), 1);
        QCOMPARE(mode, frm使用者設定::Mode::Add);
        QCOMPARE(shownTexts(), (QStringList{"確定儲存此筆資料?", "資料儲存完畢!"}));
        QCOMPARE(w->fml資料->lastRow(), 4);
        // The new user appears in row 2, between the administrator and the other two, not at the
        // end. Ticking the area box granted all of 刷卡作業, hence "Y" and not "*" in column 7.
        QCOMPARE(gridRow(w->fml資料, 2), (QStringList{"N", "新同事", "", "", "", "", "Y", "", "", "", ""}));
        QVERIFY(highlighted(w->fml資料, 1));
        QVERIFY(w->isEnabled());
    }

    void cancellingTheDialogStillRefreshes()
    {
        Overview w;
        QVERIFY(w.open());
        clickCell(w->fml資料, 3, 2);
        // Changed directly in the database while the old value is on screen, so "Y" in column 11
        // can only come from reading the table again after the dialog closes.
        QVERIFY(w.temp.exec(QStringLiteral("UPDATE 使用者資料 SET 系統維護權限 = '1' WHERE 使用者 = ?"), {Clerk}));
        const auto driver = whenDialogOpens([](frm使用者設定 &dialog) { press(dialog, Qt::Key_Escape); });
        w->Toolbar1->click(QStringLiteral("add"));
        QVERIFY(MessageBox::shown().isEmpty());
        QCOMPARE(w->fml資料->text(3, 11), QStringLiteral("Y"));
        QCOMPARE(w->fml資料->currentRow(), 1);
        QVERIFY(highlighted(w->fml資料, 1));
        QVERIFY(!highlighted(w->fml資料, 3));
    }

    void editingTheChosenUser()
    {
        Overview w;
        QVERIFY(w.open());
        clickCell(w->fml資料, 3, 4);
        QString loaded, user;
        frm使用者設定::Mode mode = frm使用者設定::Mode::None;
        // The values are copied out while the dialog is open, because the checks run only after it
        // has closed.
        const auto driver = whenDialogOpens([&](frm使用者設定 &dialog) {
            loaded = dialog.cbo使用者名稱->currentText();
            user = dialog.EditUserName();
            mode = dialog.EditMode();
            // The area box loads ticked for Clerk, so one click clears it and its details. The
            // mark in column 7 goes from "*" to empty.
            dialog.chk刷卡作業權限->click(); // all eight off
            MessageBox::setNextAnswer(MessageBox::AnswerYes);
            press(dialog, Qt::Key_F8);
        });
        w->Toolbar1->click(QStringLiteral("edit"));

        QCOMPARE(loaded, Clerk);
        QCOMPARE(user, Clerk);
        QCOMPARE(mode, frm使用者設定::Mode::Edit);
        QCOMPARE(w->fml資料->text(3, 7), QString());
        // Reads the saved rights as a signed-in user would have them. Positions 3 and 6 were both
        // granted before the edit, so both refusals come from the save.
        loadRightsOf(Clerk);
        QVERIFY(!HasDetailRight(UserRights.SwipeRights, 3));
        QVERIFY(!HasDetailRight(UserRights.SwipeRights, 6));
    }

    void usersThatCannotBeReadLeaveAnEmptyList()
    {
        Overview w;
        // Dropped before opening, so the very first load fails. The window must still open, report
        // the error once and stay usable with no rows.
        QVERIFY(w.temp.exec(QStringLiteral("DROP TABLE 使用者資料")));
        QVERIFY(w.open());
        QCOMPARE(shownTexts().size(), 1);
        QCOMPARE(MessageBox::last().title, QStringLiteral("取得所有使用者資料錯誤"));
        QCOMPARE(MessageBox::last().icon, MessageBox::Critical);
        QCOMPARE(w->fml資料->lastRow(), 0);
        QVERIFY(w->isEnabled());
    }

    void emptyUsersTableShowsAnEmptyList()
    {
        Overview w;
        QVERIFY(w.temp.exec(QStringLiteral("DELETE FROM 使用者資料")));
        QVERIFY(w.open());
        QVERIFY(MessageBox::shown().isEmpty());
        QCOMPARE(w->fml資料->lastRow(), 0);
        // Nothing to edit or delete.
        w->Toolbar1->click(QStringLiteral("del"));
        // No answer is queued, and none is needed: with no row to act on, neither button may ask
        // anything or open the dialog.
        w->Toolbar1->click(QStringLiteral("edit"));
        QVERIFY(MessageBox::shown().isEmpty());
    }
};

// Widgets need a QApplication, which QTEST_MAIN creates. The moc file is included below because
// the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestDrunmel)
#include "test_frmDrunmel.moc"
