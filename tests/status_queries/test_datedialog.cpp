// The date dialog: what it opens on, picking a day in the calendar, typing a
// date, confirming and cancelling.
#include <QCalendarWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include "Clock.h"
#include "DateDialog.h"
#include "MessageBox.h"
#include "TestSupport.h"

namespace {
// The dialog as the caller opens it on a starting date, shown and waited for.
struct OpenDialog {
    frm日期 dialog;
    explicit OpenDialog(const QString &start) : dialog(nullptr, start)
    {
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.activateWindow();
    }
};

// QCalendarWidget shows its days in an inner table view. Keys and clicks meant for a day have to
// be sent to that view.
QTableView *calendarView(frm日期 &dialog)
{
    return dialog.MonthView1->findChild<QTableView *>();
}
} // namespace

class TestDateDialog : public QObject
{
    Q_OBJECT
private slots:
    // The clock is fixed at 6 May 2024, day 1130506, so the rows that expect today have a known
    // answer.
    void init() { resetProcessState(QDateTime(QDate(2024, 5, 6), QTime(9, 0))); }
    void cleanup()
    {
        Clock::reset();
        // A test that expects a message box must check it and clear the record itself; a box left
        // over here fails the test.
        QVERIFY(MessageBox::shown().isEmpty());
    }

    void opensOn_data();
    void opensOn();
    void calendarHoldsOnlyThreeDigitYears();
    void clickPutsTheDay();
    void enterInCalendarPutsTheDayAndMovesOn();
    void confirm_data();
    void confirm();
    void refusedDateKeepsDialogOpen();
    void cancelKeepsCallersDate();
    void onlyDigitsTyped();
};

void TestDateDialog::opensOn_data()
{
    // The dialog counts years from 1912 as year 1, so adding 1911 gives the calendar's year: 113
    // becomes 2024, 99 becomes 2010 and 999 becomes 2910.
    QTest::addColumn<QString>("start");
    QTest::addColumn<QDate>("calendar");
    QTest::newRow("empty: today") << "" << QDate(2024, 5, 6);
    QTest::newRow("a 7-digit day") << "1130305" << QDate(2024, 3, 5);
    QTest::newRow("a day of year 99") << "0991231" << QDate(2010, 12, 31);
    QTest::newRow("6 digits, as typed") << "991231" << QDate(2010, 12, 31);
    QTest::newRow("year and month: its first day") << "11302" << QDate(2024, 2, 1);
    QTest::newRow("partial entry: today") << "1130" << QDate(2024, 5, 6);
    QTest::newRow("impossible day: today") << "1130230" << QDate(2024, 5, 6);
    QTest::newRow("last day of year 999") << "9991231" << QDate(2910, 12, 31);
}

void TestDateDialog::opensOn()
{
    QFETCH(QString, start);
    QFETCH(QDate, calendar);
    OpenDialog open(start);
    QCOMPARE(open.dialog.MonthView1->selectedDate(), calendar);
    // The box keeps the caller's text as it was given, even where the calendar falls back to
    // today, as with "1130230".
    QCOMPARE(open.dialog.txt日期->text(), start);
    QCOMPARE(open.dialog.DialogOK(), false);
    QCOMPARE(open.dialog.windowTitle(), QStringLiteral("日期"));
}

void TestDateDialog::calendarHoldsOnlyThreeDigitYears()
{
    OpenDialog open(QStringLiteral("0010101"));
    QCalendarWidget *calendar = open.dialog.MonthView1;
    QCOMPARE(calendar->minimumDate(), QDate(1912, 1, 1));
    QCOMPARE(calendar->maximumDate(), QDate(2910, 12, 31));
    QCOMPARE(calendar->selectedDate(), QDate(1912, 1, 1));
    // Paging before the first month stays on it; every pick stays 7 digits.
    calendarView(open.dialog)->setFocus();
    // Starting on the first day allowed, both a month back and a day back would leave the range,
    // so the selection has to stay put for Return to give 0010101.
    QTest::keyClick(calendarView(open.dialog), Qt::Key_PageUp);
    QTest::keyClick(calendarView(open.dialog), Qt::Key_Left);
    QTest::keyClick(calendarView(open.dialog), Qt::Key_Return);
    QCOMPARE(open.dialog.txt日期->text(), QStringLiteral("0010101"));
}

void TestDateDialog::clickPutsTheDay()
{
    OpenDialog open(QStringLiteral("0991230"));
    QTableView *view = calendarView(open.dialog);
    QTest::keyClick(view, Qt::Key_Right);
    QCOMPARE(open.dialog.txt日期->text(), QStringLiteral("0991230")); // moving picks nothing
    // Item views take mouse events on their viewport. The current cell is the 31st after the key
    // above, so its rectangle gives the place to click.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->currentIndex()).center());
    QCOMPARE(open.dialog.txt日期->text(), QStringLiteral("0991231"));
}

void TestDateDialog::enterInCalendarPutsTheDayAndMovesOn()
{
    // Braces are needed here: with round brackets the line would declare a function and not a
    // dialog.
    OpenDialog open{QString()};
    QTableView *view = calendarView(open.dialog);
    view->setFocus();
    // One row down is one week later, from 6 May to 13 May, hence 1130513 below.
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(open.dialog.txt日期->text(), QStringLiteral("1130513"));
    QTRY_COMPARE(QApplication::focusWidget(), open.dialog.txt日期);
    QVERIFY(open.dialog.isVisible());
}

void TestDateDialog::confirm_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("confirmed");
    QTest::newRow("7 digits") << "1130506"
                              << "1130506";
    QTest::newRow("6 digits get a leading zero") << "991231"
                                                 << "0991231";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("year and month, as the shared check allows") << "11305"
                                                                << "11305";
}

void TestDateDialog::confirm()
{
    QFETCH(QString, typed);
    OpenDialog open(QStringLiteral("1130101"));
    open.dialog.txt日期->setFocus();
    open.dialog.txt日期->selectAll();
    // Deletes the selected starting date explicitly. In the empty row nothing is typed afterwards,
    // so the old date would otherwise remain.
    QTest::keyClick(open.dialog.txt日期, Qt::Key_Backspace);
    QTest::keyClicks(open.dialog.txt日期, typed);
    // Enter moves to the OK button; Enter there confirms.
    QTest::keyClick(open.dialog.txt日期, Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), open.dialog.scmd確定);
    QTest::keyClick(open.dialog.scmd確定, Qt::Key_Return);
    QVERIFY(!open.dialog.isVisible());
    QCOMPARE(open.dialog.result(), int(QDialog::Accepted));
    QCOMPARE(open.dialog.DialogOK(), true);
    QTEST(open.dialog.DateDialogText(), "confirmed");
}

void TestDateDialog::refusedDateKeepsDialogOpen()
{
    OpenDialog open(QStringLiteral("1130101"));
    // Month 13 is put in with setText and refused at OK. The message is cleared below because
    // cleanup() accepts none.
    open.dialog.txt日期->setText(QStringLiteral("1131306"));
    open.dialog.scmd確定->click();
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::last().text, QStringLiteral("「日期」輸入錯誤!"));
    QCOMPARE(MessageBox::last().title, QStringLiteral("錯誤"));
    QCOMPARE(MessageBox::last().icon, MessageBox::Exclamation);
    MessageBox::clear();
    QVERIFY(open.dialog.isVisible());
    QCOMPARE(QApplication::focusWidget(), open.dialog.txt日期);
    QCOMPARE(open.dialog.DialogOK(), false);
    // The result still holds the date the dialog was opened with, not the refused text.
    QCOMPARE(open.dialog.DateDialogText(), QStringLiteral("1130101"));
}

void TestDateDialog::cancelKeepsCallersDate()
{
    OpenDialog open(QStringLiteral("1130101"));
    // The new date is a valid one, so it is the cancelling alone that keeps it from the caller.
    open.dialog.txt日期->setText(QStringLiteral("1130506"));
    open.dialog.scmd取消->click();
    QVERIFY(!open.dialog.isVisible());
    QCOMPARE(open.dialog.DialogOK(), false);
    QCOMPARE(open.dialog.DateDialogText(), QStringLiteral("1130101"));
}

void TestDateDialog::onlyDigitsTyped()
{
    OpenDialog open{QString()};
    open.dialog.txt日期->setFocus();
    // The digits in this text are 1, 1, 3, 0, 5, 0, 6 and 9. The other characters are dropped, and
    // so is the 9, because the box is full at seven.
    QTest::keyClicks(open.dialog.txt日期, QStringLiteral("1a13-0/5 06xyz9"));
    QCOMPARE(open.dialog.txt日期->text(), QStringLiteral("1130506"));
}

QTEST_MAIN(TestDateDialog)
#include "test_datedialog.moc"
