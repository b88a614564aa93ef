// The holiday window: its first load, the entry of a holiday with the weekday
// following the date, saves refused and done, browsing to both ends, the
// delete of the only holiday, the query and print pages, and the year
// generation opened from the second toolbar.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include "FixedHolidayDialog.h"
#include "HolidayData.h"
#include "KeyScript.h"
#include "MessageBox.h"
#include "ModalDialogDriver.h"
#include "RecordWindowFixture.h"
#include "RocDate.h"
#include "Widgets.h"
#include "YearHolidayDialog.h"
#include "frmQuillet.h"

using record_window_test::press;

namespace {
// 15 March 2024 (ROC 113), a Friday.
void resetProcess()
{
    // The expected values hang on this day: the prefilled 11303, the month 03 in the query, the
    // year range 1130101 to 1131231 and the print range of March. Changing it means changing them
    // as well.
    record_window_test::resetProcess(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
}

// Stores one holiday per date, with the weekday worked out from the date and the date repeated in
// the remark, so that a row can still be recognised after its date was changed. The three phrases
// fill the category list. Stops with false at the first statement that fails.
bool seedHolidays(TempDatabase &temp, const QStringList &dates)
{
    for (const QString &date : dates)
        if (!temp.exec(QStringLiteral("INSERT INTO 假日資料 (休假日期, 休假星期, 休假類別, 備註) VALUES (?, ?, ?, ?)"),
                       {date, WeekdayNameROC(date), QStringLiteral("節日"), QStringLiteral("備註") + date}))
            return false;
    return temp.exec(QStringLiteral("INSERT INTO 片語資料 (代號, 類別, 內容) VALUES ('001', 'E-休假類別', '節日'), "
                                    "('002', 'E-休假類別', '假日'), ('003', 'E-休假類別', '補假')"));
}

// Creates the window on a database already holding the given dates; tests may change that database
// through temp before open() makes the window load it. The list is captured by copy, so the
// seeding does not depend on the lifetime of the argument.
struct Fixture : record_window_test::WindowFixture<frmQuillet> {
    explicit Fixture(const QStringList &dates = {"1130101", "1130228", "1130404"})
        : WindowFixture([dates](TempDatabase &db) { return seedHolidays(db, dates); })
    { }
};

QString row(TempDatabase &temp, const QString &date)
{
    const QVector<QStringList> rows =
        temp.rows(QStringLiteral("SELECT 休假星期, 休假類別, 備註 FROM 假日資料 WHERE 休假日期 = ?"), {date});
    return rows.isEmpty() ? QStringLiteral("<none>") : rows.first().join(QLatin1Char('|'));
}

// Replaces the date through key events, so the box goes through the same handling as with a clerk
// at the keyboard. An empty date sends only the Backspace and leaves the box empty. The box must
// not be read-only, so in edit mode it has to be unlocked first.
void typeDate(frmQuillet &form, const QString &date)
{
    form.txt休假日期->setFocus();
    form.txt休假日期->selectAll();
    QTest::keyClick(form.txt休假日期, Qt::Key_Backspace);
    QTest::keyClicks(form.txt休假日期, date);
}

MessageBox::Shown lastBox()
{
    return MessageBox::last();
}
} // namespace

// Each test builds its own Fixture, opens the window, drives it by keys and buttons and then
// compares the boxes, the messages and the stored rows. An answer to a question has to be set
// before the action that asks it, because the message box is answered while that action is still
// running.
class TestFrmQuillet : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before every test and also before every row of a data-driven one, so the
    // clock is set anew before each of them.
    void init() { resetProcess(); }

    void startsInAddMode();
    void weekdayFollowsTheDate();
    void addRefusals_data();
    void addRefusals();
    void addSaves();
    void editMovesHolidayToNewDate();
    void editDuplicateKeepsRow();
    void editOfRemovedHoliday();
    void browseEnds();
    void browsingShowsWhatIsStored();
    void prefillKeptWhenWindowComesBack();
    void deleteOnlyHoliday();
    void queryPage();
    void cancelAfterEmptyQuery();
    void printPage();
    void generationFromSecondToolbar();
    void leapDayFestivalPassedOverInCommonYear();
    void festivalEditorFromSecondToolbar();
};

void TestFrmQuillet::startsInAddMode()
{
    Fixture f(QStringList{});
    QVERIFY(f.open());
    QCOMPARE(f->CurrentMode, WindowShell::Mode::Add);
    QCOMPARE(f->txt休假日期->text(), QStringLiteral("11303"));
    // The weekday is that of today, 15 March, although the date box holds only the year and month.
    QCOMPARE(f->txt休假星期->text(), QStringLiteral("五"));
    QCOMPARE(f->cbo休假類別->currentText(), QStringLiteral("節日"));
    QCOMPARE(f->cbo休假類別->count(), 4); // the empty item and the three categories
    QCOMPARE(f->cbo月份查詢->currentText(), QStringLiteral("03"));
    // With no record shown there is nothing to delete or browse, so among the record buttons only
    // save may be enabled.
    for (const QString &key : WindowShell::RecordButtonKeys)
        QCOMPARE(f->Toolbar1->button(key)->isEnabled(), key == QLatin1String("save"));
    QVERIFY(f->Toolbar2->isVisible());
    // The caret after the year and month, nothing selected.
    QVERIFY(!f->txt休假日期->hasSelectedText());
    QCOMPARE(f->txt休假日期->cursorPosition(), 5);
}

void TestFrmQuillet::weekdayFollowsTheDate()
{
    Fixture f;
    QVERIFY(f.open());
    f->txt休假日期->setFocus();
    f->txt休假日期->end(false);
    // The two digits complete the prefilled 11303 to 1130317. That is 17 March 2024, two days
    // after the Friday of the test clock and so a Sunday.
    QTest::keyClicks(f->txt休假日期, QStringLiteral("17"));
    // Without Enter: the box already holds a whole date.
    QCOMPARE(f->txt休假星期->text(), QStringLiteral("日"));
    // A two-digit year gets its leading zero on Enter, and the weekday follows.
    typeDate(*f, QStringLiteral("990101"));
    press(*f, Qt::Key_Return);
    QCOMPARE(f->txt休假日期->text(), QStringLiteral("0990101"));
    QCOMPARE(f->txt休假星期->text(), QStringLiteral("五")); // 1 January 2010
    // The Enter's move to the next box runs.
    QTest::qWait(20);
    // Enter on an impossible date.
    typeDate(*f, QStringLiteral("1130230"));
    press(*f, Qt::Key_Return);
    QCOMPARE(lastBox().text, QStringLiteral("「休假日期」日期輸入錯誤!"));
    QCOMPARE(lastBox().icon, MessageBox::Exclamation);
    // The refused date is selected as a whole, so the next key typed replaces it.
    QCOMPARE(f->txt休假日期->selectedText(), QStringLiteral("1130230"));
    // The refused date keeps the focus once the Enter's own handling is over.
    QTest::qWait(20);
    QCOMPARE(QApplication::focusWidget(), f->txt休假日期);
}

// An unfinished date and an empty one are different errors with different icons, and the duplicate
// is the only case with the title 儲存錯誤. The icon travels as int, which QtTest can keep in a column
// without registering the enum as a metatype.
void TestFrmQuillet::addRefusals_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("icon");
    QTest::newRow("year and month as prefilled") << "11303"
                                                 << "節日"
                                                 << "「休假日期」日期輸入錯誤!"
                                                 << "錯誤" << int(MessageBox::Exclamation);
    QTest::newRow("empty date") << ""
                                << "節日"
                                << "「休假日期」欄位不可為空白!"
                                << "錯誤" << int(MessageBox::Critical);
    // The date is complete, so the weekday is filled in and only the category is missing; the
    // message names both fields all the same.
    QTest::newRow("empty category") << "1130501"
                                    << ""
                                    << "「休假星期」、「類別」欄位不可為空白!"
                                    << "錯誤" << int(MessageBox::Critical);
    QTest::newRow("date already there") << "1130404"
                                        << "節日"
                                        << "休假日期重複!"
                                        << "儲存錯誤" << int(MessageBox::Critical);
}

void TestFrmQuillet::addRefusals()
{
    QFETCH(QString, date);
    QFETCH(QString, category);
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(int, icon);
    Fixture f;
    QVERIFY(f.open());
    typeDate(*f, date);
    f->cbo休假類別->setCurrentText(category);
    f->Toolbar1->click(QStringLiteral("save"));
    QCOMPARE(lastBox().text, text);
    QCOMPARE(lastBox().title, title);
    QCOMPARE(int(lastBox().icon), icon);
    // Three rows as seeded: nothing was added, and in the duplicate case the holiday already
    // stored for 1130404 was not overwritten either. The window stays in add mode and keeps the
    // typed date for correction.
    QCOMPARE(f.temp.count(QStringLiteral("假日資料")), 3);
    QCOMPARE(row(f.temp, "1130404"), QStringLiteral("四|節日|備註1130404"));
    QCOMPARE(f->CurrentMode, WindowShell::Mode::Add);
    QCOMPARE(f->txt休假日期->text(), date);
}

void TestFrmQuillet::addSaves()
{
    Fixture f;
    QVERIFY(f.open());
    typeDate(*f, QStringLiteral("1130501"));
    // The category is not one of the three in the list, so free text has to be accepted, and the
    // blanks at both ends must not reach the table.
    f->cbo休假類別->setCurrentText(QStringLiteral(" 勞動節假 "));
    f->txt備註->setText(QStringLiteral("勞動節"));
    // F8 saves like the save button of the toolbar.
    press(*f, Qt::Key_F8);
    QCOMPARE(lastBox().text, QStringLiteral("資料儲存完畢!"));
    QCOMPARE(lastBox().title, QStringLiteral("資料儲存"));
    QCOMPARE(row(f.temp, "1130501"), QStringLiteral("三|勞動節假|勞動節"));
    // The next entry starts.
    QCOMPARE(f->txt休假日期->text(), QStringLiteral("11303"));
}

void TestFrmQuillet::editMovesHolidayToNewDate()
{
    Fixture f;
    QVERIFY(f.open());
    f->Toolbar1->click(QStringLiteral("edit"));
    // Edit mode opens on the latest holiday by date, the last of the three seeded. Several tests
    // below rely on this starting point.
    QCOMPARE(f->CurrentHolidayDate(), QStringLiteral("1130404"));
    QCOMPARE(f->txt休假日期->text(), QStringLiteral("1130404"));
    QVERIFY(f->txt休假日期->isReadOnly());
    // The date identifies the holiday, so it is locked in edit mode until a click on the box is
    // confirmed. This answer is for that question; the save below asks again and needs an answer
    // of its own.
    MessageBox::setNextAnswer(MessageBox::AnswerYes);
    QTest::mouseClick(f->txt休假日期, Qt::LeftButton);
    QCOMPARE(lastBox().text, QStringLiteral("確定修改休假日期?"));
    QVERIFY(f->DateEditing());
    QVERIFY(!f->txt休假日期->isReadOnly());
    typeDate(*f, QStringLiteral("1130405"));
    QCOMPARE(f->txt休假星期->text(), QStringLiteral("五"));
    MessageBox::setNextAnswer(MessageBox::AnswerYes);
    f->Toolbar1->click(QStringLiteral("save"));
    QCOMPARE(lastBox().text, QStringLiteral("資料更新完畢!"));
    QCOMPARE(row(f.temp, "1130404"), QStringLiteral("<none>"));
    // The remark still names 1130404. The row itself was moved, with its weekday brought up to
    // date, instead of a new one being made from scratch.
    QCOMPARE(row(f.temp, "1130405"), QStringLiteral("五|節日|備註1130404"));
    // The first holiday in date order is shown afterwards.
    QCOMPARE(f->CurrentHolidayDate(), QStringLiteral("1130101"));
    QCOMPARE(f->txt休假日期->text(), QStringLiteral("1130101"));
    QVERIFY(!f->DateEditing());
}

void TestFrmQuillet::editDuplicateKeepsRow()
{
    Fixture f;
    QVERIFY(f.open());
    f->Toolbar1->click(QStringLiteral("edit"));
    MessageBox::setNextAnswer(MessageBox::AnswerYes);
    QTest::mouseClick(f->txt休假日期, Qt::LeftButton);
    // The date of another seeded holiday, so the update collides with an existing row.
    typeDate(*f, QStringLiteral("1130228"));
    MessageBox::setNextAnswer(MessageBox::AnswerYes);
    f->Toolbar1->click(QStringLiteral("save"));
    QCOMPARE(lastBox().text, QStringLiteral("休假日期重複!"));
    QCOMPARE(lastBox().title, QStringLiteral("更新錯誤"));
    // Both holidays keep their own values, and the box keeps the refused date so that it can be
    // corrected.
    QCOMPARE(row(f.temp, "1130404"), QStringLiteral("四|節日|備註1130404"));
    QCOMPARE(row(f.temp, "1130228"), QStringLiteral("三|節日|備註1130228"));
    QCOMPARE(f->txt休假日期->text(), QStringLiteral("1130228"));
}

void TestFrmQuillet::editOfRemovedHoliday()
{
    Fixture f;
    QVERIFY(f.open());
    f->Toolbar1->click(QStringLiteral("edit"));
    // Removes the holiday behind the window's back while the window still shows it, as another
    // user could.
    QVERIFY(f.temp.exec(QStringLiteral("DELETE FROM 假日資料 WHERE 休假日期 = '1130404'")));
    f->txt備註->setText(QStringLiteral("改"));
    MessageBox::setNextAnswer(MessageBox::AnswerYes);
    press(*f, Qt::Key_F8);
    QCOMPARE(lastBox().text, QStringLiteral("此筆資料已不存在!"));
    QCOMPARE(lastBox().title, QStringLiteral("更新錯誤"));
    MessageBox::setNextAnswer(MessageBox::AnswerYes);
    press(*f, Qt::Key_F3);
    QCOMPARE(lastBox().text, QStringLiteral("此筆資料已不存在!"));
    QCOMPARE(lastBox().title, QStringLiteral("刪除錯誤"));
    // The two other holidays remain: the refused update did not bring the removed row back, and
    // the refused delete did not hit a neighbour.
    QCOMPARE(f.temp.count(QStringLiteral("假日資料")), 2);
}

void TestFrmQuillet::browseEnds()
{
    Fixture f;
    QVERIFY(f.open());
    f->Toolbar1->click(QStringLiteral("edit"));
    // Edit mode starts on the last holiday, so the first PageDown already meets the end. The
    // message must leave the position where it was.
    press(*f, Qt::Key_PageDown);
    QCOMPARE(lastBox().text, QStringLiteral("目前的資料錄位置在最後一筆!"));
    QCOMPARE(lastBox().title, QStringLiteral("訊息"));
    QCOMPARE(f->txt休假日期->text(), QStringLiteral("1130404"));
    press(*f, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(f->txt休假日期->text(), QStringLiteral("1130101"));
    QCOMPARE(f->txt休假星期->text(), QStringLiteral("一"));
    press(*f, Qt::Key_PageUp);
    QCOMPARE(lastBox().text, QStringLiteral("目前的資料錄位置在第一筆!"));
    QCOMPARE(f->CurrentHolidayDate(), QStringLiteral("1130101"));
    // One step from the first holiday leads to 1130228, so the refused PageUp did not move the
    // position in front of the first.
    press(*f, Qt::Key_PageDown);
    QCOMPARE(f->txt休假日期->text(), QStringLiteral("1130228"));
    press(*f, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(f->txt休假日期->text(), QStringLiteral("1130404"));
}

void TestFrmQuillet::browsingShowsWhatIsStored()
{
    Fixture f(QStringList{"1130101", "1130106", "1130228", "1130404"});
    // Neighbouring holidays now have different categories: 節日, 假日, 補假, 節日. With equal ones, a
    // category box still showing the previous holiday would go unnoticed.
    QVERIFY(f.temp.exec(QStringLiteral("UPDATE 假日資料 SET 休假類別 = '假日' WHERE 休假日期 = '1130106'")));
    QVERIFY(f.temp.exec(QStringLiteral("UPDATE 假日資料 SET 休假類別 = '補假' WHERE 休假日期 = '1130228'")));
    QVERIFY(f.open());
    f->Toolbar1->click(QStringLiteral("edit"));
    // Each key goes where the clerk's focus is; showing a holiday puts it in the category box.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char *shown;
    } steps[] = {
        {Qt::Key_Home, Qt::ControlModifier, "1130101"},
        {Qt::Key_PageDown, {}, "1130106"},
        {Qt::Key_PageDown, {}, "1130228"},
        {Qt::Key_PageUp, {}, "1130106"},
        {Qt::Key_PageUp, {}, "1130101"},
        {Qt::Key_PageUp, {}, "1130101"}, // at the first: a message
        {Qt::Key_End, Qt::ControlModifier, "1130404"},
        {Qt::Key_Home, Qt::ControlModifier, "1130101"},
        {Qt::Key_PageDown, {}, "1130106"},
    };
    // The steps reach 1130106 from both sides and again after a jump, and after each one all the
    // boxes are compared with a fresh read of the table.
    for (const auto &step : steps) {
        press(*f, step.key, step.modifiers);
        const QString date = QString::fromLatin1(step.shown);
        QCOMPARE(f->txt休假日期->text(), date);
        const QString shown =
            QStringLiteral("%1|%2|%3").arg(f->txt休假星期->text(), f->cbo休假類別->currentText(), f->txt備註->text());
        QCOMPARE(shown, row(f.temp, date));
    }
    QCOMPARE(QApplication::focusWidget(), f->cbo休假類別);
    // Saving what is shown stores what was there.
    MessageBox::setNextAnswer(MessageBox::AnswerYes);
    press(*f, Qt::Key_F8);
    QCOMPARE(lastBox().text, QStringLiteral("資料更新完畢!"));
    QCOMPARE(row(f.temp, "1130106"), QStringLiteral("六|假日|備註1130106"));
}

void TestFrmQuillet::prefillKeptWhenWindowComesBack()
{
    Fixture f;
    QVERIFY(f.open());
    // A second window takes the activation, so that the holiday window loses it and gets it back.
    // The waits are needed because activation arrives through events and not at once.
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QApplication::setActiveWindow(f.form.get());
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    QCOMPARE(QApplication::focusWidget(), f->txt休假日期);
    QVERIFY(!f->txt休假日期->hasSelectedText());
    QCOMPARE(f->txt休假日期->cursorPosition(), 5);
    // The day typed as the clerk types it follows the year and month.
    press(*f, Qt::Key_1);
    press(*f, Qt::Key_7);
    press(*f, Qt::Key_F8);
    QCOMPARE(lastBox().text, QStringLiteral("資料儲存完畢!"));
    QCOMPARE(row(f.temp, "1130317"), QStringLiteral("日|節日|"));
}

void TestFrmQuillet::deleteOnlyHoliday()
{
    Fixture f(QStringList{"1130404"});
    QVERIFY(f.open());
    press(*f, Qt::Key_F3); // inert in add mode
    // Not even the question may appear, since add mode shows no stored holiday that could be
    // deleted.
    QVERIFY(MessageBox::shown().isEmpty());
    f->Toolbar1->click(QStringLiteral("edit"));
    MessageBox::setNextAnswer(MessageBox::AnswerYes);
    press(*f, Qt::Key_F3);
    // The order matters: the question, the confirmation and then the notice that no holiday is
    // left, after which the inputs are locked and the delete button is off.
    QCOMPARE(shownTexts(), (QStringList{"確定要刪除此筆資料?", "資料刪除完畢!", "資料庫無任何資料, 請先新增資料!"}));
    QCOMPARE(f.temp.count(QStringLiteral("假日資料")), 0);
    QVERIFY(allInputsLocked(*f));
    QVERIFY(!f->Toolbar1->button(QStringLiteral("del"))->isEnabled());
}

void TestFrmQuillet::queryPage()
{
    // 1120305 is also in March but a year earlier, so it shows whether the month filter is
    // combined with the date range.
    Fixture f(QStringList{"1130101", "1130302", "1130310", "1130404", "1120305"});
    QVERIFY(f.open());
    f->Toolbar1->click(QStringLiteral("search"));
    QCOMPARE(f->CurrentMode, WindowShell::Mode::Query);
    QVERIFY(!f->Toolbar2->isVisible());
    QCOMPARE(f->txt查詢內容[1]->text(), QStringLiteral("1130101"));
    QCOMPARE(f->txt查詢內容[2]->text(), QStringLiteral("1131231"));
    // March of this year only, by date.
    QCOMPARE(f->QueryModel->rowCount(), 2);
    QCOMPARE(f->QueryModel->text(0, 4), QStringLiteral("1130302"));
    QCOMPARE(f->StatusBar1->panelText(2), QStringLiteral("2"));
    // The empty month lists the whole range.
    f->cbo月份查詢->setCurrentIndex(0);
    QCOMPARE(f->QueryModel->rowCount(), 4);
    // A category that matches nothing: only the header, nothing to open.
    f->scmd查詢條件->click();
    f->cbo休假類別查詢->setCurrentText(QStringLiteral("颱"));
    f->scmd確定->click();
    QCOMPARE(f->QueryModel->rowCount(), 0);
    QVERIFY(!f->scmd看此資料->isEnabled());
    // Enter would open the current row; with an empty list it must do nothing and leave the window
    // in query mode.
    press(*f, Qt::Key_Return);
    QCOMPARE(f->CurrentMode, WindowShell::Mode::Query);
    // A row opened from the grid is edited.
    f->scmd查詢條件->click();
    // Part of the category is enough: 節 finds the holidays stored with 節日.
    f->cbo休假類別查詢->setCurrentText(QStringLiteral("節"));
    f->scmd確定->click();
    QCOMPARE(f->QueryModel->rowCount(), 4);
    // The rows stand in date order, 1130101, 1130302, 1130310, 1130404, so row 1 is 1130302.
    // Opening it must bring the edit page to that holiday and not to the latest one.
    f->MSHFlexGrid1->setCurrentIndex(f->QueryModel->index(1, 0));
    f->scmd看此資料->click();
    QCOMPARE(f->CurrentMode, WindowShell::Mode::Edit);
    QCOMPARE(f->CurrentHolidayDate(), QStringLiteral("1130302"));
    QCOMPARE(f->txt休假日期->text(), QStringLiteral("1130302"));
}

void TestFrmQuillet::cancelAfterEmptyQuery()
{
    // The seeded dates are in January, February and April, so the month 03 offered by the query
    // finds nothing.
    Fixture f;
    QVERIFY(f.open());
    f->Toolbar1->click(QStringLiteral("search"));
    QCOMPARE(f->QueryModel->rowCount(), 0); // nothing in March
    QVERIFY(!f->scmd看此資料->isEnabled());
    QTest::mouseClick(f->scmd查詢條件, Qt::LeftButton);
    QTest::mouseClick(f->scmd取消, Qt::LeftButton);
    // Leaving the conditions by 取消 turns the page's buttons on again, but the one that opens a row
    // must still depend on there being a row.
    QVERIFY(f->scmd查詢條件->isEnabled() && f->scmd回前畫面_查詢->isEnabled());
    QVERIFY(!f->scmd看此資料->isEnabled());
    QTest::mouseClick(f->scmd看此資料, Qt::LeftButton);
    QCOMPARE(f->CurrentMode, WindowShell::Mode::Query);
    QVERIFY(MessageBox::shown().isEmpty());
    // With rows again, 取消 leaves the button on.
    f->cbo月份查詢->setCurrentIndex(0);
    QCOMPARE(f->QueryModel->rowCount(), 3);
    QTest::mouseClick(f->scmd查詢條件, Qt::LeftButton);
    QTest::mouseClick(f->scmd取消, Qt::LeftButton);
    QVERIFY(f->scmd看此資料->isEnabled());
}

void TestFrmQuillet::printPage()
{
    Fixture f(QStringList{"1130301", "1130331", "1130401"});
    QVERIFY(f.open());
    f->Toolbar1->click(QStringLiteral("print"));
    QCOMPARE(f->CurrentMode, WindowShell::Mode::Print);
    QCOMPARE(f->txt列印範圍[0]->text(), QStringLiteral("1130301"));
    QCOMPARE(f->txt列印範圍[1]->text(), QStringLiteral("1130331"));
    // Stored after the window was opened, so the name can only be found if it is read when
    // printing starts.
    QVERIFY(f.temp.exec(QStringLiteral("INSERT INTO 公司基本資料 (公司名稱) VALUES ('示範公司')")));
    f->ssc列印->click();
    // The two March holidays lie exactly on the ends of the range, so both ends are included;
    // 1130401 is left out.
    QCOMPARE(f->PrintRows->rowCount(), 2);
    QCOMPARE(CompanyName, QStringLiteral("示範公司"));
    // An empty end selects everything from the start on.
    f->txt列印範圍[1]->clear();
    f->ssc預覽列印->click();
    // The empty end is replaced by the highest seven-digit text, which no date exceeds, and
    // 1130401 is now included.
    QCOMPARE(PrintEndDate, QStringLiteral("9999999"));
    QCOMPARE(f->PrintRows->rowCount(), 3);
    // The end is still empty here, so the list is empty because no holiday is stored from 1140101
    // on, not because the range is reversed.
    f->txt列印範圍[0]->setText(QStringLiteral("1140101"));
    f->ssc列印->click();
    QCOMPARE(lastBox().text, QStringLiteral("查無任何資料!"));
    // Back to the mode the toolbar was used in.
    f->ssc回前畫面_列印->click();
    QCOMPARE(f->CurrentMode, WindowShell::Mode::Add);
    QVERIFY(f->Toolbar2->isVisible());
}

void TestFrmQuillet::generationFromSecondToolbar()
{
    Fixture f(QStringList{"1130404"});
    QVERIFY(f.open());
    f->Toolbar1->click(QStringLiteral("edit"));
    QCOMPARE(f->CurrentHolidayDate(), QStringLiteral("1130404"));

    QStringList years;
    // Starts as true, so that only the cancelled dialog can make it false.
    bool completed = true;
    {
        // The toolbar click does not return while the dialog is open, so the driver has to exist
        // before the click; its function then works the dialog from inside. The block ends this
        // driver before the next one is made.
        ModalDialogDriver cancel([&](QWidget *dialog) {
            auto *generation = static_cast<frm假日匯入 *>(dialog);
            years << generation->txt年度->text();
            generation->scmd取消->click();
            completed = generation->DialogOK();
        });
        f->Toolbar2->click(QStringLiteral("匯入"));
    }
    QVERIFY(!completed);
    QCOMPARE(f->CurrentHolidayDate(), QStringLiteral("1130404"));

    // A refused year, then a run; the window stands on and shows the newest holiday.
    ModalDialogDriver run([&](QWidget *dialog) {
        auto *generation = static_cast<frm假日匯入 *>(dialog);
        // The refused year leaves the dialog open, so the same dialog takes the second year. Its
        // message is kept in years because a later box replaces the last one.
        generation->txt年度->setText(QStringLiteral("0"));
        generation->scmd確定->click();
        years << MessageBox::last().text;
        generation->txt年度->setText(QStringLiteral("113"));
        generation->scmd確定->click();
        completed = generation->DialogOK();
    });
    f->Toolbar2->click(QStringLiteral("匯入"));
    QCOMPARE(years.first(), QStringLiteral("113"));
    QCOMPARE(years.last(), QStringLiteral("請輸入 1 至 999 的年度!"));
    QVERIFY(completed);
    // 2024 has 366 days and starts on a Monday: 52 full weeks plus a Monday and a Tuesday, hence
    // 52 Saturdays and 52 Sundays. No fixed holidays are stored here. The last weekend day is
    // Sunday 29 December, the date shown next.
    QCOMPARE(lastBox().text, QStringLiteral("共匯入 104 筆假日資料!"));
    QCOMPARE(f->CurrentHolidayDate(), QStringLiteral("1131229"));
    QCOMPARE(f->txt休假日期->text(), QStringLiteral("1131229"));
    QVERIFY(f->isEnabled());
}

void TestFrmQuillet::leapDayFestivalPassedOverInCommonYear()
{
    Fixture f(QStringList{});
    // 112 is 2023, a common year, so 02 29 has no date there. The generation has to pass over it
    // and go on to 10 10, which comes after it.
    QVERIFY(f.temp.exec(QStringLiteral("INSERT INTO 固定假日資料 (月, 日, 類別, 備註) VALUES "
                                       "('01', '01', '節日', '開國紀念日'), ('02', '29', '節日', '閏日'), "
                                       "('10', '10', '節日', '國慶日')")));
    QVERIFY(f.open());
    bool leftOpen = false;
    bool completed = false;
    {
        ModalDialogDriver run([&](QWidget *dialog) {
            // The year typed over the one offered, Enter to the button, Space presses it.
            typeKeys(QStringLiteral("112{Enter} "));
            auto *generation = static_cast<frm假日匯入 *>(dialog);
            // A dialog still visible after the keys is noted as a failure and then cancelled, as
            // the toolbar click would otherwise not return and the test would hang.
            leftOpen = generation->isVisible();
            completed = generation->DialogOK();
            if (leftOpen)
                generation->scmd取消->click();
        });
        f->Toolbar2->click(QStringLiteral("匯入"));
    }
    QVERIFY(!leftOpen);
    QVERIFY(completed);
    // 2023 starts and ends on a Sunday: 53 Sundays and 52 Saturdays make 105. 1 January is one of
    // those Sundays, and 10 October, a Tuesday, adds one, giving 106. The single message shows
    // that the leap day is passed over silently.
    QCOMPARE(shownTexts(), QStringList{"共匯入 106 筆假日資料!"});
    // A festival on a weekend takes the place of the plain weekend entry: this Sunday carries 節日
    // and the remark, while 1121230 below is an ordinary Saturday with 假日 and no remark.
    QCOMPARE(row(f.temp, "1120101"), QStringLiteral("日|節日|開國紀念日"));
    QCOMPARE(row(f.temp, "1121010"), QStringLiteral("二|節日|國慶日"));
    QCOMPARE(row(f.temp, "1121230"), QStringLiteral("六|假日|"));
    QCOMPARE(f.temp.count(QStringLiteral("假日資料")), 106);
}

void TestFrmQuillet::festivalEditorFromSecondToolbar()
{
    Fixture f;
    QVERIFY(f.open());
    f->Toolbar1->click(QStringLiteral("edit"));
    QStringList opened;
    {
        // The editor is ready once its first load has enabled it.
        ModalDialogDriver close(
            [&](QWidget *dialog) {
                // The state of the holiday window is noted while the editor is still open, since
                // it is enabled again afterwards. The title is recorded before the cast, so that a
                // different dialog would show up in the comparison below.
                opened << QStringLiteral("%1 %2").arg(dialog->windowTitle()).arg(f->isEnabled());
                if (auto *editor = dynamic_cast<frm固定節日設定 *>(dialog))
                    QTest::mouseClick(editor->scmd取消, Qt::LeftButton);
            },
            [](QWidget *dialog) { return dialog->isEnabled(); });
        f->Toolbar2->click(QStringLiteral("固定節日"));
    }
    // The holiday window waits disabled while the editor is open.
    QCOMPARE(opened, QStringList{QStringLiteral("固定節日設定 0")});
    QVERIFY(f->isEnabled());
    // Closing the editor by 取消 leaves the mode and the holiday shown as they were.
    QCOMPARE(f->CurrentMode, WindowShell::Mode::Edit);
    QCOMPARE(f->txt休假日期->text(), QStringLiteral("1130404"));
}

QTEST_MAIN(TestFrmQuillet)
#include "test_frmQuillet.moc"
