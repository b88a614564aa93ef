/*
 * Drives the festival editor with simulated keys and clicks on a temporary database, and checks
 * the grid, the message boxes and the rows stored on saving. The Editor fixture fills the tables,
 * points the global ConnectionString at them and has message boxes recorded. A test constructs it,
 * usually calls open, acts through type or click, and then compares rowsShown, stored and
 * messages. Both the connection string and the recorded boxes are global, so one Editor at a time
 * is in use.
 */
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include <memory>

#include "FixedHolidayDialog.h"
#include "Globals.h"
#include "KeyScript.h"
#include "MessageBox.h"
#include "ModalDialogDriver.h"
#include "TestSupport.h"

namespace {
// The editor on a fresh database holding `festivals` ("MM/DD" or
// "MM/DD/類別/備註") and `phrases` ("代號/類別/內容").
struct Editor {
    // Declared before the dialog and therefore destroyed after it, so the database outlives the
    // dialog that uses it.
    TempDatabase temp;
    std::unique_ptr<frm固定節日設定> dialog;

    // Rows have to be in the tables before the dialog is shown, since it is the dialog that loads
    // them.
    explicit Editor(const QStringList &festivals = {}, const QStringList &phrases = {})
    {
        for (const QString &f : festivals) {
            QStringList p = f.split(QLatin1Char('/'));
            // Missing parts become empty: "05/01" is filled up to month 05, day 01 and two empty
            // texts. A slash can't be part of a value, as it would split it.
            while (p.size() < 4)
                p << QString();
            temp.exec(QStringLiteral("INSERT INTO 固定假日資料 (月, 日, 類別, 備註) VALUES (?, ?, ?, ?)"),
                      {p[0], p[1], p[2], p[3]});
        }
        for (const QString &f : phrases) {
            // A phrase needs its three parts, because they are read without padding.
            const QStringList p = f.split(QLatin1Char('/'));
            temp.exec(QStringLiteral("INSERT INTO 片語資料 (代號, 類別, 內容) VALUES (?, ?, ?)"), {p[0], p[1], p[2]});
        }
        // The dialog is given no connection, so this global has to be set before it is created.
        ConnectionString = temp.connectionString();
        // Scripted boxes are recorded for messages() and MessageBox::last(). The list is shared by
        // the whole program, so it is emptied here and again in the destructor.
        MessageBox::setScripted(true);
        MessageBox::clear();
    }

    ~Editor() { MessageBox::clear(); }

    // Opens the dialog and lets its first activation (and the keys it sends
    // itself) run.
    bool open()
    {
        // A second call builds a new dialog and drops the old one, so a test can check what is
        // loaded afresh.
        dialog = std::make_unique<frm固定節日設定>();
        dialog->show();
        if (!QTest::qWaitForWindowActive(dialog.get()))
            return false;
        settle();
        // Ready means that the dialog accepts input and the focus is in the grid, since the tests
        // begin typing at once.
        return dialog->isEnabled() && grid()->hasFocusWithin();
    }

    static void settle()
    {
        // Handling one event can queue others, such as the keys the dialog sends itself. Repeated
        // passes give those their turn too.
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
    }

    SheetGrid *grid() const { return dialog->fml明細; }
    // Row and column as "row,column", both counted from 1.
    QString current() const { return QStringLiteral("%1,%2").arg(grid()->currentRow()).arg(grid()->currentColumn()); }

    // What the user typed, as a person types: then the keys the dialog sends itself.
    void type(const QString &keys)
    {
        typeKeys(keys);
        settle();
    }

    void click(QPushButton *button)
    {
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }

    // Rows and columns count from 1 here and in the grid, but from 0 in the Qt model: cell 4,1 is
    // index 3,0. The click goes to the viewport because visualRect gives viewport coordinates.
    void clickCell(int row, int column)
    {
        QTableView *view = grid()->view();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(row - 1, column - 1)).center());
        settle();
    }

    // Joins the four columns of each row with slashes, so an empty row reads "///".
    QStringList rowsShown(int rows) const
    {
        QStringList shown;
        for (int r = 1; r <= rows; ++r) {
            QStringList cells;
            for (int c = 1; c <= 4; ++c)
                cells << grid()->text(r, c);
            shown << cells.join(QLatin1Char('/'));
        }
        return shown;
    }

    // Sorted by month and day, so the result does not depend on the order in which rows were
    // saved.
    QStringList stored()
    {
        QStringList rows;
        for (const QStringList &row :
             temp.rows(QStringLiteral("SELECT 月, 日, 類別, 備註 FROM 固定假日資料 ORDER BY 月, 日")))
            rows << row.join(QLatin1Char('/'));
        return rows;
    }

    // Each box becomes "title|text", in the order shown.
    static QStringList messages()
    {
        QStringList shown;
        for (const MessageBox::Shown &box : MessageBox::shown())
            shown << box.title + QLatin1Char('|') + box.text;
        return shown;
    }
};
} // namespace

class TestFixedHolidayDialog : public QObject
{
    Q_OBJECT

private slots:
    void opens_data()
    {
        QTest::addColumn<QStringList>("festivals");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("current");
        QTest::newRow("empty table") << QStringList{} << QStringList{"///"} << "1,1";
        // The festivals are given out of order and one remark starts with a blank. The grid must
        // show them sorted and the remark trimmed, with the cursor on row 4 after three filled
        // rows.
        QTest::newRow("festivals by month and day, then the first empty row")
            << QStringList{"10/10/節日/國慶日", "01/01/節日/ 元旦", "05/01"}
            << QStringList{"01/01/節日/元旦", "05/01//", "10/10/節日/國慶日", "///"} << "4,1";
    }

    void opens()
    {
        QFETCH(QStringList, festivals);
        QFETCH(QStringList, shown);
        Editor e(festivals);
        QVERIFY(e.open());
        QCOMPARE(Editor::messages(), QStringList{});
        QCOMPARE(e.dialog->windowTitle(), QStringLiteral("固定節日設定"));
        QCOMPARE(e.dialog->Label1->text(), QStringLiteral("僅可設定國曆日期，無法設定農曆日期。"));
        QCOMPARE(e.dialog->cmd刪除->text(), QStringLiteral("明細刪除"));
        QCOMPARE(e.grid()->columnHeading(1), QStringLiteral("月"));
        QCOMPARE(e.grid()->columnHeading(4), QStringLiteral("備註"));
        QCOMPARE(e.rowsShown(int(shown.size())), shown);
        // The empty row offered for typing is not counted.
        QCOMPARE(e.dialog->filledRowCount(), int(festivals.size()));
        QTEST(e.current(), "current");
        // On the first empty row nothing is there to delete.
        QVERIFY(!e.dialog->cmd刪除->isEnabled());
        QCOMPARE(Editor::messages(), QStringList{});
    }

    // The text in "before" is put into the cell first, then the keys are typed. "after" is the
    // cell's text once Enter has ended the edit.
    void typing_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("messages");
        const QString info = QStringLiteral("訊息|");
        QTest::newRow("month: one digit") << 1 << ""
                                          << "3{Enter}"
                                          << "03" << QStringList{};
        // Digits beyond the second are cut with a message, while a single digit, as in the row
        // above, gets a leading zero without one.
        QTest::newRow("month: three digits") << 1 << ""
                                             << "123{Enter}"
                                             << "12" << QStringList{info + QStringLiteral("最多只可輸入2個字!")};
        QTest::newRow("month: letters discarded") << 1 << ""
                                                  << "a1b{Enter}"
                                                  << "01" << QStringList{};
        QTest::newRow("day: one digit") << 2 << ""
                                        << "5{Enter}"
                                        << "05" << QStringList{};
        // Unlike the month, a long day is left as typed. Saving is what refuses it, see
        // typedDayOfThreeDigitsRefusedAtSave.
        QTest::newRow("day: three digits stay, no message") << 2 << ""
                                                            << "123{Enter}"
                                                            << "123" << QStringList{};
        // A Chinese character counts as two of the ten: six make 12, so the sixth is cut and five
        // remain.
        QTest::newRow("category: six Chinese characters")
            << 3 << ""
            << "中華民國國慶{Enter}"
            << "中華民國國" << QStringList{info + QStringLiteral("最多只可輸入10個字!")};
        QTest::newRow("category: typing replaces") << 3 << "節日"
                                                   << "補假{Enter}"
                                                   << "補假" << QStringList{};
        // In the category above typing replaces the old text, but here it is added to it: "ab" and
        // "c" give "abc".
        QTest::newRow("remark: typing goes on after the text") << 4 << "ab"
                                                               << "c{Enter}"
                                                               << "abc" << QStringList{};
        // The limit applies to old and new text together: two characters and four more make 12
        // bytes, so the last one goes.
        QTest::newRow("remark: cut at 10 bytes")
            << 4 << "國定"
            << "假日紀念{Enter}"
            << "國定假日紀" << QStringList{info + QStringLiteral("最多只可輸入10個字!")};
    }

    void typing()
    {
        QFETCH(int, column);
        QFETCH(QString, before);
        QFETCH(QString, keys);
        Editor e;
        QVERIFY(e.open());
        // Set directly and not by keys, so the text is in the cell without an edit having taken
        // place.
        e.grid()->setText(1, column, before);
        e.grid()->setActiveCell(1, column);
        e.type(keys);
        QTEST(e.grid()->text(1, column), "after");
        QTEST(Editor::messages(), "messages");
        // Enter moved on to the next cell, and the row counts as filled.
        QCOMPARE(e.current(), QStringLiteral("%1,%2").arg(column < 4 ? 1 : 2).arg(column < 4 ? column + 1 : 1));
        QCOMPARE(e.dialog->filledRowCount(), 1);
    }

    void letterStartsNoEdit()
    {
        Editor e;
        QVERIFY(e.open());
        // The cursor stands in the month column of the first row, where a letter must not even
        // open the cell.
        e.type(QStringLiteral("x"));
        QVERIFY(!e.grid()->isEditing());
        QCOMPARE(e.grid()->text(1, 1), QString());
        QCOMPARE(e.dialog->filledRowCount(), 0);
    }

    void rowsAreFilledInOrder()
    {
        Editor e;
        QVERIFY(e.open());
        // Row 3 is chosen while row 2 is still empty. The digit and the Enter that follow are each
        // refused, which gives two equal warnings.
        e.grid()->setActiveCell(3, 1);
        e.type(QStringLiteral("1"));
        e.type(QStringLiteral("{Enter}"));
        QCOMPARE(Editor::messages(),
                 (QStringList{QStringLiteral("警告|前一列資料尚未輸入!"), QStringLiteral("警告|前一列資料尚未輸入!")}));
        QCOMPARE(MessageBox::last().icon, MessageBox::Exclamation);
        QVERIFY(!e.grid()->isEditing());
        QCOMPARE(e.grid()->text(3, 1), QString());
        QCOMPARE(e.current(), QStringLiteral("3,1"));
        // Anything in the row above opens the row.
        MessageBox::clear();
        // The remark alone is enough. Row 1 is still empty at this point, so just the row directly
        // above decides.
        e.grid()->setText(2, 4, QStringLiteral("x"));
        e.type(QStringLiteral("1{Enter}"));
        QCOMPARE(e.grid()->text(3, 1), QStringLiteral("01"));
        QCOMPARE(Editor::messages(), QStringList{});
    }

    void categoryPickedFromTheList()
    {
        // Two phrases belong to the category E-休假類別 and one to A-部門. The list must offer the first
        // two and leave out the third.
        Editor e({}, {"001/E-休假類別/國定假日", "002/A-部門/總務", "003/E-休假類別/國定假日之補假日子"});
        QVERIFY(e.open());
        // Fills in month and day and lands in the category column, where the list appears.
        e.type(QStringLiteral("1{Enter}1{Enter}"));
        QCOMPARE(e.current(), QStringLiteral("1,3"));
        const int id = e.grid()->findList(QStringLiteral("fml明細"));
        SheetList *list = e.grid()->list(id);
        QVERIFY(list);
        QVERIFY(list->isVisible());
        // Counted from 0, the edges 2 and 3 enclose the third column, and the top edge 0 is the
        // first row.
        QCOMPARE(list->position(), QRectF(QPointF(2, 0), QPointF(3, 5)));
        // Two phrases and one entry before them, so the phrases start at index 1. Nothing is
        // selected while the cell is empty.
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->itemText(1), QStringLiteral("國定假日"));
        QCOMPARE(list->itemText(2), QStringLiteral("國定假日之補假日子"));
        QCOMPARE(list->selected(), -1);

        e.type(QStringLiteral("{AltDown}"));
        // The popup may take a moment to open, so this retries. The next keys go straight to the
        // popup's view, not to the grid.
        QTRY_VERIFY(list->box()->view()->isVisible());
        QTest::keyClick(list->box()->view(), Qt::Key_Down);
        QTest::keyClick(list->box()->view(), Qt::Key_Down);
        QTest::keyClick(list->box()->view(), Qt::Key_Return);
        Editor::settle();
        // A picked phrase goes in whole, beyond the 10 bytes a typed one may have.
        QCOMPARE(e.grid()->text(1, 3), QStringLiteral("國定假日之補假日子"));
        QCOMPARE(e.dialog->filledRowCount(), 1);
        QVERIFY(e.dialog->cmd刪除->isEnabled());
        QVERIFY(e.grid()->hasFocusWithin());

        // Leaving the cell hides the list; coming back shows the cell's value first, selected.
        e.type(QStringLiteral("{Tab}"));
        QVERIFY(!list->isVisible());
        e.type(QStringLiteral("{Backtab}"));
        QVERIFY(list->isVisible());
        QCOMPARE(list->itemText(0), QStringLiteral("國定假日之補假日子"));
        // The cell's value is one of the phrases and is not listed twice: itself first, then the
        // other phrase.
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->selected(), 0);
        // Coming back to the cell uses the same list again and does not add a second one.
        QCOMPARE(e.grid()->findList(QStringLiteral("fml明細")), id);

        e.click(e.dialog->scmd確定);
        QCOMPARE(e.stored(), QStringList{QStringLiteral("01/01/國定假日之補假日子/")});
    }

    void rowsTypedAreSaved()
    {
        Editor e;
        QVERIFY(e.open());
        // Traced: 1 and 1 become 01 and 01, a bare Enter skips the category, 元旦 is the remark, and
        // its Enter wraps to row 2. There 12 and 25 follow, which leaves the cursor in column 3.
        e.type(QStringLiteral("1{Enter}1{Enter}{Enter}元旦{Enter}12{Enter}25{Enter}"));
        QCOMPARE(e.rowsShown(3), (QStringList{"01/01//元旦", "12/25//", "///"}));
        QCOMPARE(e.current(), QStringLiteral("2,3"));
        e.click(e.dialog->scmd確定);
        QCOMPARE(Editor::messages(), QStringList{});
        QCOMPARE(e.dialog->result(), int(QDialog::Accepted));
        QVERIFY(!e.dialog->isVisible());
        QCOMPARE(e.stored(), (QStringList{"01/01//元旦", "12/25//"}));
        // Empty columns are stored as "", so readers comparing text find them.
        QCOMPARE(e.temp.value(QStringLiteral("SELECT COUNT(*) FROM 固定假日資料 WHERE 類別 = '' AND 備註 IS NOT NULL")),
                 QStringLiteral("2"));
    }

    void anEditInProgressCounts()
    {
        Editor e;
        QVERIFY(e.open());
        // Tab ends the month as 02, while the 9 is still being edited when the button is clicked.
        // Saving has to finish that edit first, so the day is stored as 09.
        e.type(QStringLiteral("2{Tab}9"));
        QVERIFY(e.grid()->isEditing());
        e.click(e.dialog->scmd確定);
        QCOMPARE(e.stored(), QStringList{QStringLiteral("02/09//")});
    }

    // The festivals are put straight into the table, past what is done to typed text. No year is
    // known, so 29 February is accepted. The message names the row in the grid, counted from 1.
    void rowCheck_data()
    {
        QTest::addColumn<QStringList>("festivals");
        QTest::addColumn<QString>("message");
        QTest::newRow("29 February") << QStringList{"01/01", "02/29"} << "";
        QTest::newRow("30 February") << QStringList{"01/01", "02/30"} << "第 2 行「日期」輸入錯誤!";
        QTest::newRow("a month without a day") << QStringList{"03/"} << "第 1 行「日期」輸入錯誤!";
        QTest::newRow("a day without a month") << QStringList{"/12"} << "第 1 行「日期」輸入錯誤!";
        QTest::newRow("month 13") << QStringList{"01/01", "05/01", "13/01"} << "第 3 行「日期」輸入錯誤!";
        QTest::newRow("a three-digit day") << QStringList{"03/123"} << "第 1 行「日期」輸入錯誤!";
    }

    void rowCheck()
    {
        QFETCH(QStringList, festivals);
        QFETCH(QString, message);
        Editor e(festivals);
        QVERIFY(e.open());
        const QStringList before = e.stored();
        e.click(e.dialog->scmd確定);
        // A list without errors closes the dialog silently. Otherwise the dialog stays open and
        // the table keeps its old rows.
        if (message.isEmpty()) {
            QCOMPARE(Editor::messages(), QStringList{});
            QVERIFY(!e.dialog->isVisible());
            return;
        }
        QCOMPARE(Editor::messages(), QStringList{QStringLiteral("警告|") + message});
        QCOMPARE(MessageBox::last().icon, MessageBox::Exclamation);
        QVERIFY(e.dialog->isVisible());
        QCOMPARE(e.stored(), before);
    }

    void typedDayOfThreeDigitsRefusedAtSave()
    {
        Editor e;
        QVERIFY(e.open());
        // Enter leaves 123 in the day cell without a message, so the warning expected below comes
        // from the save.
        e.type(QStringLiteral("1{Enter}123{Enter}"));
        e.click(e.dialog->scmd確定);
        QCOMPARE(Editor::messages(), QStringList{QStringLiteral("警告|第 1 行「日期」輸入錯誤!")});
        QCOMPARE(e.stored(), QStringList{});
    }

    void duplicateDates()
    {
        Editor e({"05/01/節日/勞動節"});
        QVERIFY(e.open());
        // Typing starts on row 2, below the stored festival. Four Enters take the cursor through a
        // row, so the same date ends up in rows 2 and 3.
        e.type(QStringLiteral("1{Enter}1{Enter}{Enter}{Enter}1{Enter}1{Enter}"));
        QCOMPARE(e.rowsShown(3), (QStringList{"05/01/節日/勞動節", "01/01//", "01/01//"}));
        e.click(e.dialog->scmd確定);
        QCOMPARE(Editor::messages(), QStringList{QStringLiteral("更新錯誤|日期重複!")});
        QCOMPARE(MessageBox::last().icon, MessageBox::Critical);
        // The first 01/01 is not stored either: saving takes the whole list or nothing, and the
        // old row survives the failure.
        QCOMPARE(e.stored(), QStringList{QStringLiteral("05/01/節日/勞動節")});
        // The dialog stays with the user's edits.
        QVERIFY(e.dialog->isVisible());
        QCOMPARE(e.rowsShown(3), (QStringList{"05/01/節日/勞動節", "01/01//", "01/01//"}));
    }

    void deletingARow()
    {
        Editor e({"01/01", "05/01", "10/10"});
        QVERIFY(e.open());
        // Opening put the cursor on the empty row 4, so two steps up reach 05/01.
        e.type(QStringLiteral("{Up}{Up}"));
        QCOMPARE(e.current(), QStringLiteral("2,1"));
        QVERIFY(e.dialog->cmd刪除->isEnabled());
        e.click(e.dialog->cmd刪除);
        // The row below moves up into the gap and the cursor stays at 2,1, which now holds 10/10.
        QCOMPARE(e.rowsShown(3), (QStringList{"01/01//", "10/10//", "///"}));
        QCOMPARE(e.dialog->filledRowCount(), 2);
        QCOMPARE(e.current(), QStringLiteral("2,1"));
        QVERIFY(e.grid()->hasFocusWithin());
        // Deleting the last filled row and saving removes that festival.
        e.type(QStringLiteral("{Down}"));
        QVERIFY(!e.dialog->cmd刪除->isEnabled());
        e.type(QStringLiteral("{Up}"));
        e.click(e.dialog->cmd刪除);
        e.click(e.dialog->scmd確定);
        QCOMPARE(e.stored(), QStringList{QStringLiteral("01/01//")});
    }

    // The button keeps the state it had while the cell lies below an empty
    // row; deleting there must not hide a filled row from the save.
    void deletingBelowAnEmptyRowKeepsEveryFestival()
    {
        Editor e({"01/01", "05/01"});
        QVERIFY(e.open());
        e.type(QStringLiteral("{Up}"));
        QVERIFY(e.dialog->cmd刪除->isEnabled());
        // With two festivals, row 3 is the empty one and row 4 lies below it. The button is still
        // enabled from row 2, so the click below does reach the delete code.
        e.clickCell(4, 1);
        QVERIFY(e.dialog->cmd刪除->isEnabled());
        e.click(e.dialog->cmd刪除);
        // The deleted row was empty, so both festivals still count as filled and are saved.
        QCOMPARE(e.dialog->filledRowCount(), 2);
        e.click(e.dialog->scmd確定);
        QCOMPARE(e.stored(), (QStringList{"01/01//", "05/01//"}));
    }

    void cancelAndCloseBoxKeepTheTable_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("Cancel") << false;
        QTest::newRow("close box") << true;
    }

    // Both ways out end as Rejected and drop the typed 01/01 without asking.
    void cancelAndCloseBoxKeepTheTable()
    {
        QFETCH(bool, closeBox);
        Editor e({"05/01"});
        QVERIFY(e.open());
        e.type(QStringLiteral("1{Enter}1{Enter}"));
        if (closeBox)
            e.dialog->close();
        else
            e.click(e.dialog->scmd取消);
        QCOMPARE(e.dialog->result(), int(QDialog::Rejected));
        QVERIFY(!e.dialog->isVisible());
        QCOMPARE(e.stored(), QStringList{QStringLiteral("05/01//")});
        QCOMPARE(Editor::messages(), QStringList{});
        // Opened again, it shows the stored list.
        QVERIFY(e.open());
        QCOMPARE(e.rowsShown(2), (QStringList{"05/01//", "///"}));
    }

    void escapeDoesNotClose()
    {
        Editor e;
        QVERIFY(e.open());
        // The first Escape discards the digit being typed. The second comes when no edit is open,
        // and the dialog must ignore it.
        e.type(QStringLiteral("1{Esc}{Esc}"));
        QVERIFY(e.dialog->isVisible());
        QCOMPARE(e.grid()->text(1, 1), QString());
    }

    void loadFailures_data()
    {
        QTest::addColumn<QString>("dropped");
        QTest::addColumn<QString>("title");
        QTest::newRow("phrases") << "片語資料"
                                 << "取得所有片語資料錯誤";
        QTest::newRow("festivals") << "固定假日資料"
                                   << "錯誤";
    }

    void loadFailures()
    {
        QFETCH(QString, dropped);
        Editor e;
        QVERIFY(e.temp.exec(QStringLiteral("DROP TABLE ") + dropped));
        // Built by hand because the table is dropped after the fixture is set up, and the test
        // goes on to check that a dialog with a failed load is still shown and enabled.
        e.dialog = std::make_unique<frm固定節日設定>();
        e.dialog->show();
        QVERIFY(QTest::qWaitForWindowActive(e.dialog.get()));
        Editor::settle();
        QCOMPARE(MessageBox::shown().size(), 1);
        QTEST(MessageBox::last().title, "title");
        // SQLite names the missing table in its error, so the name in the box shows that the
        // database's own text is passed on.
        QVERIFY(MessageBox::last().text.contains(dropped));
        QCOMPARE(MessageBox::last().icon, MessageBox::Critical);
        QVERIFY(e.dialog->isVisible());
        QVERIFY(e.dialog->isEnabled());
    }

    void saveFailureIsReported()
    {
        Editor e({"05/01"});
        QVERIFY(e.open());
        // Dropped after the rows were loaded, so opening succeeds and just the save fails.
        QVERIFY(e.temp.exec(QStringLiteral("DROP TABLE 固定假日資料")));
        e.click(e.dialog->scmd確定);
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::last().title, QStringLiteral("更新錯誤"));
        QVERIFY(MessageBox::last().text.contains(QStringLiteral("固定假日資料")));
        QVERIFY(e.dialog->isVisible());
    }

    void opensModally()
    {
        Editor e({"05/01"});
        QString caption;
        // Set up before showModal, which does not return until the dialog is closed. The first
        // function notes the caption and clicks the cancel button. The second tells whether the
        // dialog is enabled, and so ready for that.
        ModalDialogDriver driver(
            [&caption](QWidget *dialog) {
                caption = dialog->windowTitle();
                if (auto *editor = dynamic_cast<frm固定節日設定 *>(dialog))
                    QTest::mouseClick(editor->scmd取消, Qt::LeftButton);
            },
            [](QWidget *dialog) { return dialog->isEnabled(); });
        frm固定節日設定::showModal(nullptr);
        QCOMPARE(caption, QStringLiteral("固定節日設定"));
        // One dialog was handled, so no other box appeared along the way.
        QCOMPARE(driver.handled(), 1);
    }
};

// Widgets need a QApplication, which QTEST_MAIN creates and the guiless variant does not.
QTEST_MAIN(TestFixedHolidayDialog)
#include "test_fixedholidaydialog.moc"
