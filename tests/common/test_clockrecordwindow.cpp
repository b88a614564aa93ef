// The clock-record layer's record panel on a bare window (ClockWindowFixture.h):
// what both clerk programs do alike is tested here once, the panel's locks,
// the status label, the record number, the employee lookup by code, name or
// picker behind the date guard, and the save's checks, numbering, duplicates
// and failures. The programs keep one row of each to show what they wire in.
#include <QAction>
#include <QtTest>

#include "Clock.h"
#include "ClockWindowFixture.h"
#include "MessageBox.h"
#include "ModalDialogDriver.h"
#include "PickerDriver.h"
#include "Settings.h"
#include "Startup.h"
#include "Widgets.h"

using namespace clock_window_test;

namespace {

// The whole table in number order. A save that must store nothing is tested by reading this before
// and after and comparing the two lists row by row, which catches an added, changed or deleted
// record alike.
const QString AllRecords = QStringLiteral("SELECT * FROM 下班資料 ORDER BY 流水單號");

// Looks the employee up by Enter, as the clerk does, and waits until the
// Enter has moved on to the remark.
bool lookUp(BareClockWindow &w, const QString &key)
{
    // setText replaces whatever key stood in the box, so the helper also works on a box already
    // filled.
    w.txt員工代號->setFocus();
    w.txt員工代號->setText(key);
    press(w, Qt::Key_Return);
    // The focus moves in a later turn of the event loop, so a check straight after the Enter could
    // still see the key box. A focus that never reaches the remark gives false when the wait runs
    // out, which is why callers wrap this in QVERIFY.
    return QTest::qWaitFor([&w] { return QApplication::focusWidget() == w.txt備註; });
}

// How often each widget of a window was drawn while it lives.
class PaintCount : public QObject
{
public:
    // Watches the widgets the window holds at this moment, nested ones included, but not the
    // window itself nor children made later. Counting starts at zero here, so drawing still
    // pending has to be worked off first or it is counted too.
    explicit PaintCount(QWidget &window)
    {
        for (QWidget *widget : window.findChildren<QWidget *>())
            widget->installEventFilter(this);
    }
    // A widget not drawn since the count began gives 0, as value() returns the default for a
    // missing key and adds no entry.
    int of(QWidget *widget) const { return m_counts.value(widget); }
    // The widgets drawn more than once, by name.
    QStringList drawnAgain() const
    {
        // Each entry joins name and count, such as txt時間@2, so a failed test says which box was
        // drawn again. The order is the hash's and means nothing.
        QStringList names;
        for (auto it = m_counts.cbegin(); it != m_counts.cend(); ++it)
            if (it.value() > 1)
                names << it.key()->objectName() + QLatin1Char('@') + QString::number(it.value());
        return names;
    }

protected:
    // The cast holds because the filter is installed on widgets alone. Returning false lets the
    // event go on to the widget, so counting does not stop the drawing.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_counts[static_cast<QWidget *>(watched)];
        return false;
    }

private:
    // The keys are bare pointers that drawnAgain() follows to get the names, so the window has to
    // be alive when it is called.
    QHash<QWidget *, int> m_counts;
};

} // namespace

// Every test opens a fixture and window of its own, so records, messages typed values and modes do
// not carry over from one window to the next. Expected numbers rest on the fixture's seeded
// records: a stored row added there for 1130506 or for A03 shifts results in several tests at
// once.
class TestClockRecordWindow : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test and each data row. The date shows on the form with the year counted
    // from 1911, so 2024-05-06 is 1130506, and 17:05:09 is the time a new record starts with.
    void init() { resetProcessState(QDateTime(QDate(2024, 5, 6), QTime(17, 5, 9))); }
    // QtTest calls this after a failed row too, so the clock set in init() does not outlast the
    // test.
    void cleanup() { Clock::reset(); }

    // Record panel
    void newAndShownRecord();
    // QtTest pairs a slot ending in _data with the test of the same name: the first builds the
    // table, then the second runs once for each row and reads its values with QFETCH. The column
    // names and types in the two must agree, or the run aborts.
    void statusLabel_data();
    void statusLabel();
    void newSerialNumber_data();
    void newSerialNumber();

    // Employee entry
    void enterFindsExactKey_data();
    void enterFindsExactKey();
    void unknownKeyOpensPicker_data();
    void unknownKeyOpensPicker();
    void dateGuard_data();
    void dateGuard();
    void pickerButton_data();
    void pickerButton();
    void keyChangeEmptiesEmployee();
    void keyBoxTyping();
    void lookupFailureOpensPicker();

    // Save
    void checks_data();
    void checks();
    void newRecordNumbering_data();
    void newRecordNumbering();
    void failureStoresNothing_data();
    void failureStoresNothing();
    void retryAfterFailureNumbersAfresh();
    void settingsMissingSinceStartUp_data();
    void settingsMissingSinceStartUp();
    void noMessageWhileTheSaveHoldsTheDatabase_data();
    void noMessageWhileTheSaveHoldsTheDatabase();
    void duplicates_data();
    void duplicates();
    void editRenumbers();
    void editOfRecordGoneMeanwhile();
    void longCodeSavedWhole();
    void newRecordDrawnOnce();
};

// ---------------------------------------------------------------------------
// Record panel
// ---------------------------------------------------------------------------

void TestClockRecordWindow::newAndShownRecord()
{
    // The fixture owns the database and gives out the window, so it is declared first and outlives
    // the reference taken from it.
    Fixture f;
    QVERIFY(f.open());
    BareClockWindow &w = *f;
    // A new record: the number open and marked, the employee's own fields
    // locked, today and the time now.
    QCOMPARE(w.CurrentMode, WindowShell::Mode::Add);
    QCOMPARE(w.txt日期->text(), QStringLiteral("1130506"));
    QCOMPARE(w.txt時間->text(), QStringLiteral("17:05:09"));
    QCOMPARE(w.txt流水單號->text(), QString());
    QCOMPARE(w.txt流水單號->palette().color(QPalette::Base), highlightedFieldColor());
    for (QLineEdit *box : {w.txt流水單號, w.txt日期, w.txt時間, w.txt員工代號})
        QVERIFY2(!box->isReadOnly(), qPrintable(box->objectName()));
    // These three are filled from the employee looked up, so they are locked even while the rest
    // of a new record is open.
    for (QLineEdit *box : {w.txt性別, w.txt部門, w.txt卡號})
        QVERIFY2(box->isReadOnly(), qPrintable(box->objectName()));
    QVERIFY(w.scmd員工代號->isEnabled());
    QVERIFY(!w.lbl狀態->isVisible());
    QCOMPARE(QApplication::focusWidget(), w.txt員工代號);

    // A shown record: its key fields locked, the remark open and selected.
    w.OpenRecordForEdit(FirstSerial);
    // The same window is reused without a reset, so this also shows that the move from Add to Edit
    // locks the four boxes found open above.
    QCOMPARE(w.CurrentSerial(), FirstSerial);
    QVERIFY(!w.SerialEditing());
    QCOMPARE(w.lbl員工姓名->text(), QStringLiteral("王小明"));
    for (QLineEdit *box : {w.txt流水單號, w.txt日期, w.txt時間, w.txt員工代號, w.txt性別, w.txt部門, w.txt卡號})
        QVERIFY2(box->isReadOnly(), qPrintable(box->objectName()));
    QVERIFY(!w.scmd員工代號->isEnabled());
    QVERIFY(!w.txt備註->isReadOnly());
    QCOMPARE(QApplication::focusWidget(), w.txt備註);
    // With the old remark selected, the clerk's first key replaces it.
    QCOMPARE(w.txt備註->selectedText(), QStringLiteral("加班"));

    // A record whose employee is missing from 人事資料 opens by its number,
    // nobody's fields left from the record before.
    w.OpenRecordForEdit(QStringLiteral("1130507001"));
    QCOMPARE(w.CurrentSerial(), QStringLiteral("1130507001"));
    QCOMPARE(w.txt日期->text(), QStringLiteral("1130507"));
    // The record shown just before filled these boxes with 王小明's data, so finding them empty
    // proves they were cleared and not merely left alone.
    for (QLineEdit *box : {w.txt員工代號, w.txt性別, w.txt部門, w.txt卡號})
        QVERIFY2(box->text().isEmpty(), qPrintable(box->objectName()));
    QCOMPARE(w.lbl員工姓名->text(), QString());
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestClockRecordWindow::statusLabel_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("label"); // "" hidden
    QTest::newRow("status") << QStringLiteral("二刷") << QStringLiteral("(二刷)");
    QTest::newRow("blanks around") << QStringLiteral("  首刷 ") << QStringLiteral("(首刷)");
    // Blanks are trimmed before the label decides: three blanks leave nothing, so it is hidden
    // rather than shown as empty brackets.
    QTest::newRow("only blanks") << QStringLiteral("   ") << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestClockRecordWindow::statusLabel()
{
    QFETCH(QString, status);
    QFETCH(QString, label);
    Fixture f;
    QVERIFY(f.open());
    BareClockWindow &w = *f;
    // A line edit reports a change only when its text really changes. Without the x first, setting
    // an empty status on an empty box would report nothing and the hidden label would prove
    // nothing; with it, the label has to go from shown to hidden.
    w.txt狀態->setText(QStringLiteral("x"));
    w.txt狀態->setText(status);
    QCOMPARE(w.lbl狀態->isVisible(), !label.isEmpty());
    if (!label.isEmpty())
        QCOMPARE(w.lbl狀態->text(), label);
}

void TestClockRecordWindow::newSerialNumber_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("expected"); // "" refused
    QTest::addColumn<QString>("message");

    // The counter's own cases are the rule's (test_clockrules): these show the
    // window's table, its date box and its messages.
    QTest::newRow("after 007") << QStringList{"1130510003", "1130510007"} << "1130510"
                               << "1130510008" << QString();
    // The day is found under its padded form: 990101 becomes 0990101, the stored number 0990101004
    // belongs to it, and the next is 005. Unpadded, the stored number would be missed.
    QTest::newRow("date typed one digit short") << QStringList{"0990101004"} << "990101"
                                                << "0990101005" << QString();
    // The counter has three digits, so there is no number after 999. The caller's number stays
    // empty and a message tells why.
    QTest::newRow("999 numbers: refused")
        << QStringList{"1130510999"} << "1130510" << QString() << QStringLiteral("當日流水單號已達999筆!");
    // Five digits give a year and a month without a day, and padding does not turn them into a
    // date.
    QTest::newRow("a month is no date") << QStringList{} << "11305" << QString()
                                        << QStringLiteral("「打卡日期」日期輸入錯誤!");
}

void TestClockRecordWindow::newSerialNumber()
{
    QFETCH(QStringList, stored);
    QFETCH(QString, date);
    QFETCH(QString, expected);
    QFETCH(QString, message);
    // With false the record table starts empty, so the numbers stored below are the only ones the
    // counter finds.
    Fixture f(false);
    // A number is the seven digits of its date followed by a three-digit counter, so left(7) of
    // 1130510003 gives the date 1130510 for the row.
    for (const QString &serial : stored)
        QVERIFY(
            f.temp.exec(QStringLiteral("INSERT INTO 下班資料 (流水單號, 下班日期, 下班時間, 員工代號) VALUES (?, ?, "
                                       "'17:00:00', 'A01')"),
                        {serial, serial.left(7)}));
    QVERIFY(f.open());
    BareClockWindow &w = *f;
    w.txt日期->setText(date);
    // The date box pads itself when the focus leaves it, as before a save.
    w.txt日期->setFocus();
    // Moving on to the remark is what makes the date box pad itself; setText alone leaves 990101
    // as it is.
    w.txt備註->setFocus();
    QString number;
    {
        Database db(ConnectionString);
        QVERIFY(db.open());
        // The number and the message come from two calls: this one returns a status, and the
        // window reports it separately. The check for exactly one message would fail if the
        // numbering showed one of its own as well.
        const RuleStatus status = w.NewSerialNumber(db, &number);
        if (!status)
            w.ReportSerialFailure(status);
    }
    // On a refusal the number must still be empty, so that a caller cannot store a half-made one.
    QCOMPARE(number, expected);
    QCOMPARE(shownTexts(), message.isEmpty() ? QStringList() : QStringList{message});
}

// ---------------------------------------------------------------------------
// Employee entry
// ---------------------------------------------------------------------------

void TestClockRecordWindow::enterFindsExactKey_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("department");
    // Whose lookup passes former employees over is the program's to say;
    // the rule's table of scopes is test_recorddata's.
    QTest::newRow("code") << "A01"
                          << "A01"
                          << "王小明"
                          << "生產部";
    // The same box takes a code or a name. After a hit by name, the name typed is replaced by the
    // code, here 王小明 by A01.
    QTest::newRow("name") << "王小明"
                          << "A01"
                          << "王小明"
                          << "生產部";
    // Found because this window does not limit its lookup to current employees unless currentOnly
    // is set; unknownKeyOpensPicker has the same code with the limit on.
    QTest::newRow("former employee's code") << "B01"
                                            << "B01"
                                            << "林大同"
                                            << "生產部";
    QTest::newRow("former employee's name") << "林大同"
                                            << "B01"
                                            << "林大同"
                                            << "生產部";
}

void TestClockRecordWindow::enterFindsExactKey()
{
    QFETCH(QString, key);
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, department);
    Fixture f;
    QVERIFY(f.open());
    BareClockWindow &w = *f;
    PickerDriver picker;
    // No focus call is needed, as a new record opens with the focus in this box.
    w.txt員工代號->setText(key);
    press(w, Qt::Key_Return);
    // An exact key must settle the lookup alone: a picker opening here would cost the clerk a
    // needless choice, even if the right employee came out of it.
    QVERIFY(!picker.opened);
    QVERIFY(MessageBox::shown().isEmpty());
    // The code is shown first: its change would empty a name shown before it.
    QCOMPARE(w.txt員工代號->text(), code);
    QCOMPARE(w.lbl員工姓名->text(), name);
    QCOMPARE(w.txt部門->text(), department);
    // Enter then moves on past the locked fields to the remark.
    QTRY_COMPARE(QApplication::focusWidget(), w.txt備註);
}

void TestClockRecordWindow::unknownKeyOpensPicker_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("currentOnly");
    QTest::addColumn<QString>("pick"); // "" closes the picker without a choice
    // 王小 begins two names in the data, 王小明 and 王小華, so the lookup must not pick one itself. The
    // choice of A03 tells the two apart.
    QTest::newRow("partial name, picked") << "王小" << false << "A03";
    QTest::newRow("partial code, closed") << "A0" << false << "";
    QTest::newRow("empty key, picked") << "" << false << "A02";
    // B01 is a full code that exists, yet the limit to current employees passes it over, so it
    // counts as unknown and opens the picker.
    QTest::newRow("former employee, current only") << "B01" << true << "";
}

void TestClockRecordWindow::unknownKeyOpensPicker()
{
    QFETCH(QString, key);
    QFETCH(bool, currentOnly);
    QFETCH(QString, pick);
    Fixture f;
    QVERIFY(f.open());
    BareClockWindow &w = *f;
    w.currentOnly = currentOnly;
    w.txt員工代號->setText(key);
    PickerDriver picker;
    // Without an action the driver closes the picker and chooses nobody.
    if (!pick.isEmpty())
        picker.action = pickCode(pick);
    press(w, Qt::Key_Return);
    QVERIFY(picker.opened);
    // The typed key is handed on to the picker, so the clerk does not type it twice.
    QCOMPARE(picker.searchText, key);
    // After a failed lookup, closing the picker empties the key box: A0 becomes an empty text, not
    // a leftover that looks like a code. The picker button behaves differently, see pickerButton.
    QCOMPARE(w.txt員工代號->text(), pick);
    if (pick == QLatin1String("A03")) {
        QCOMPARE(w.lbl員工姓名->text(), QStringLiteral("王小華"));
        QCOMPARE(w.txt部門->text(), QStringLiteral("倉儲部"));
    } else if (pick.isEmpty()) {
        QCOMPARE(w.lbl員工姓名->text(), QString());
        QCOMPARE(w.txt部門->text(), QString());
    }
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestClockRecordWindow::dateGuard_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("message"); // "" the lookup runs
    QTest::addColumn<QString>("dateAfter");
    // 1130231 is 31 February 2024: the right length, but no day in the calendar. It stays in the
    // box to be mended.
    QTest::newRow("invalid") << "1130231"
                             << "「打卡日期」日期輸入錯誤!"
                             << "1130231";
    QTest::newRow("empty") << ""
                           << "「打卡日期」欄位不可為空白!"
                           << "";
    // A date that padding can mend does not stop the lookup: 990101 becomes 0990101 and the
    // employee is found.
    QTest::newRow("one digit short") << "990101"
                                     << ""
                                     << "0990101";
}

void TestClockRecordWindow::dateGuard()
{
    QFETCH(QString, date);
    QFETCH(QString, message);
    QFETCH(QString, dateAfter);
    Fixture f;
    QVERIFY(f.open());
    BareClockWindow &w = *f;
    // The date is set while the focus stays in the key box, so the date box has no chance to pad
    // itself on leaving. The padded 0990101 in the last row therefore comes from the guard that
    // Enter runs.
    w.txt日期->setText(date);
    w.txt員工代號->setFocus();
    QTest::keyClicks(w.txt員工代號, QStringLiteral("A01"));
    // A mark in the shared employee record: a lookup would write over it, so finding it again
    // shows the guard stopped before any lookup. It is set after the typing, so that only the
    // Enter can be what changes it.
    EmployeeRecord[0] = QStringLiteral("untouched");
    PickerDriver picker;
    press(w, Qt::Key_Return);
    QVERIFY(!picker.opened);
    QCOMPARE(w.txt日期->text(), dateAfter);
    if (message.isEmpty()) {
        QVERIFY(MessageBox::shown().isEmpty());
        QCOMPARE(w.lbl員工姓名->text(), QStringLiteral("王小明"));
        return;
    }
    QCOMPARE(shownTexts(), QStringList{message});
    QCOMPARE(MessageBox::last().title, QStringLiteral("錯誤"));
    // A missing date and a wrong one differ in weight: empty gives Critical, 1130231 gives
    // Exclamation.
    QCOMPARE(MessageBox::last().icon, date.isEmpty() ? MessageBox::Critical : MessageBox::Exclamation);
    QCOMPARE(EmployeeRecord[0], QStringLiteral("untouched"));
    QCOMPARE(w.lbl員工姓名->text(), QString());
    // The key typed is kept when the date stops the lookup, so once the date is right another
    // Enter is enough.
    QCOMPARE(w.txt員工代號->text(), QStringLiteral("A01"));
    if (!date.isEmpty()) {
        // The Enter moves nothing on once the guard has put the focus in the date.
        QTest::qWait(20);
        // The wait has run the event loop, so a move queued by the Enter would have happened by
        // now. Checked at once, the focus could look right and still jump away afterwards.
        QCOMPARE(QApplication::focusWidget(), w.txt日期);
    }
}

void TestClockRecordWindow::pickerButton_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("pick"); // "" closes the picker without a choice
    // A01 alone would satisfy Enter. The button opens the picker all the same, so the clerk can
    // change an employee already found.
    QTest::newRow("exact code, closed without a choice") << "A01"
                                                         << "";
    QTest::newRow("partial code, picked") << "A0"
                                          << "A02";
}

void TestClockRecordWindow::pickerButton()
{
    QFETCH(QString, key);
    QFETCH(QString, pick);
    Fixture f;
    QVERIFY(f.open());
    BareClockWindow &w = *f;
    w.txt員工代號->setText(key);
    // The employee is looked up first so that there is something to lose: without a name on the
    // form, the check that it stays would pass for nothing.
    if (pick.isEmpty()) {
        press(w, Qt::Key_Return);
        QCOMPARE(w.lbl員工姓名->text(), QStringLiteral("王小明"));
        w.txt員工代號->setFocus();
    }

    // Made after the Enter above, so opened can only stand for the button's click.
    PickerDriver picker;
    if (!pick.isEmpty())
        picker.action = pickCode(pick);
    QTest::mouseClick(w.scmd員工代號, Qt::LeftButton);
    QVERIFY(picker.opened);
    QCOMPARE(picker.searchText, key);
    if (pick.isEmpty()) {
        // Closed without a choice: the employee shown stays.
        QCOMPARE(w.txt員工代號->text(), QStringLiteral("A01"));
        QCOMPARE(w.lbl員工姓名->text(), QStringLiteral("王小明"));
        QCOMPARE(w.txt部門->text(), QStringLiteral("生產部"));
    } else {
        // The choice replaces the partial key A0 and fills the employee's fields, the same result
        // as an Enter that finds the code.
        QCOMPARE(w.txt員工代號->text(), QStringLiteral("A02"));
        QCOMPARE(w.lbl員工姓名->text(), QStringLiteral("陳美玲"));
        QCOMPARE(w.txt部門->text(), QStringLiteral("業務部"));
        // The window's focus; the window itself is activated again by the
        // window manager once the picker has gone.
        QCOMPARE(w.focusWidget(), w.txt備註);
    }
}

void TestClockRecordWindow::keyChangeEmptiesEmployee()
{
    Fixture f;
    QVERIFY(f.open());
    BareClockWindow &w = *f;
    QVERIFY(lookUp(w, QStringLiteral("A01")));
    // lookUp left the focus in the remark, so it has to come back before a key is sent.
    w.txt員工代號->setFocus();
    // Puts the cursor at the end with nothing selected. Entering the box can select the whole
    // code, and Backspace would then delete all of it instead of turning A01 into A0.
    w.txt員工代號->end(false);
    QTest::keyClick(w.txt員工代號, Qt::Key_Backspace);
    QCOMPARE(w.txt員工代號->text(), QStringLiteral("A0"));
    // Name and department belong to the code that was looked up. Once the code changes they go, so
    // the form cannot show one employee's name beside another's code.
    QCOMPARE(w.lbl員工姓名->text(), QString());
    QCOMPARE(w.txt部門->text(), QString());
}

void TestClockRecordWindow::keyBoxTyping()
{
    Fixture f;
    QVERIFY(f.open());
    BareClockWindow &w = *f;
    // Eleven characters are typed: the letters are raised to capitals, ten fit, and the final z is
    // dropped.
    QTest::keyClicks(w.txt員工代號, QStringLiteral("ab12345678z"));
    QCOMPARE(w.txt員工代號->text(), QStringLiteral("AB12345678"));
    w.txt備註->setFocus();
    // Coming in by Tab selects the whole code, so the next key starts a new one.
    w.txt員工代號->setFocus(Qt::TabFocusReason);
    QCOMPARE(w.txt員工代號->selectedText(), QStringLiteral("AB12345678"));

    w.txt日期->clear();
    // The a, the dash and the x are ignored, which leaves 1130506. That fills the seven places, so
    // the last 9 is dropped too.
    QTest::keyClicks(w.txt日期, QStringLiteral("1a13-0506x9"));
    QCOMPARE(w.txt日期->text(), QStringLiteral("1130506"));
}

void TestClockRecordWindow::lookupFailureOpensPicker()
{
    Fixture f;
    QVERIFY(f.open());
    BareClockWindow &w = *f;
    // Changed only after the window is open, so that the lookup is the first thing to fail. The
    // folder named does not exist, and SQLite creates a missing file but not a missing folder, so
    // opening is sure to fail.
    ConnectionString =
        QStringLiteral("Provider=SQLite;Data Source=") + f.temp.folder() + QStringLiteral("/missing/Feldrin.db");
    w.txt員工代號->setText(QStringLiteral("A01"));
    PickerDriver picker;
    press(w, Qt::Key_Return);
    // Only the first message is fixed, as the lookup's own; how many follow is left open.
    QVERIFY(!MessageBox::shown().isEmpty());
    QCOMPARE(MessageBox::shown().at(0).title, QStringLiteral("依員工代號取得員工資料錯誤"));
    QVERIFY(picker.opened);
    // A failed lookup ends like an unknown key: the picker opens, is closed without a choice, and
    // the key box is emptied.
    QCOMPARE(w.txt員工代號->text(), QString());
}

// ---------------------------------------------------------------------------
// Save
// ---------------------------------------------------------------------------

void TestClockRecordWindow::checks_data()
{
    // Each row breaks one rule and names the single message it must bring. Add rows use the typed
    // values and ignore clearSerial; edit rows use only clearSerial, as the record opened supplies
    // the rest.
    QTest::addColumn<bool>("edit");
    QTest::addColumn<QString>("key");      // add mode: looked up when it is A03, else only typed
    QTest::addColumn<QString>("date");     // add mode
    QTest::addColumn<QString>("time");     // add mode
    QTest::addColumn<QString>("number");   // add mode: typed into the number box
    QTest::addColumn<bool>("clearSerial"); // edit mode: unlock the number box and empty it
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("focus"); // "" unchanged

    const QString blank = QStringLiteral("「員工姓名」、「打卡日期」、「打卡時間」欄位不可為空白!");
    const QString badDate = QStringLiteral("「打卡日期」日期輸入錯誤!");
    const QString badTime = QStringLiteral("「打卡時間」時間輸入錯誤!");
    const int critical = MessageBox::Critical;
    const int exclamation = MessageBox::Exclamation;
    // The form may look filled in, but a code only typed has no employee behind it, so it is
    // refused as a missing name.
    QTest::newRow("key typed, never looked up") << false << "A03x"
                                                << "1130506"
                                                << "19:00:00"
                                                << "" << false << blank << "錯誤" << critical << "";
    QTest::newRow("no time") << false << "A03"
                             << "1130506"
                             << ""
                             << "" << false << blank << "錯誤" << critical << "";
    QTest::newRow("no date") << false << "A03"
                             << ""
                             << "19:00:00"
                             << "" << false << blank << "錯誤" << critical << "";
    // Unlike an empty field, a wrong value draws the focus to its box.
    QTest::newRow("no calendar date") << false << "A03"
                                      << "1130231"
                                      << "19:00:00"
                                      << "" << false << badDate << "錯誤" << exclamation << "txt日期";
    // With a number typed nothing is numbered: the check alone stops the row.
    QTest::newRow("a month is no date") << false << "A03"
                                        << "11305"
                                        << "19:00:00"
                                        << "X1" << false << badDate << "錯誤" << exclamation << "txt日期";
    QTest::newRow("time without seconds") << false << "A03"
                                          << "1130506"
                                          << "19:00"
                                          << "" << false << badTime << "錯誤" << exclamation << "txt時間";
    // A time is not padded as a date is: 9:00:00 is refused, where 990506 would be taken as
    // 0990506.
    QTest::newRow("one-digit hour") << false << "A03"
                                    << "1130506"
                                    << "9:00:00"
                                    << "" << false << badTime << "錯誤" << exclamation << "txt時間";
    // The day ends at 23:59:59, so midnight written as 24:00:00 is refused.
    QTest::newRow("hour 24") << false << "A03"
                             << "1130506"
                             << "24:00:00"
                             << "" << false << badTime << "錯誤" << exclamation << "txt時間";
    QTest::newRow("minute 60") << false << "A03"
                               << "1130506"
                               << "09:60:00"
                               << "" << false << badTime << "錯誤" << exclamation << "txt時間";
    // An edit does not number a record by itself, so an emptied number is an error here, while in
    // a new record it asks for the next one.
    QTest::newRow("edit: number emptied") << true << ""
                                          << ""
                                          << ""
                                          << "" << true << "「流水單號」欄位不可為空白!"
                                          << "錯誤" << critical << "";
    QTest::newRow("edit: update declined") << true << ""
                                           << ""
                                           << ""
                                           << "" << false << "確定更新此筆資料?"
                                           << "詢問" << int(MessageBox::Question) << "";
}

void TestClockRecordWindow::checks()
{
    QFETCH(bool, edit);
    QFETCH(QString, key);
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(QString, number);
    QFETCH(bool, clearSerial);
    QFETCH(QString, message);
    QFETCH(QString, title);
    QFETCH(int, icon);
    QFETCH(QString, focus);
    Fixture f;
    QVERIFY(f.open());
    BareClockWindow &w = *f;
    const auto before = f.temp.rows(AllRecords);

    if (edit) {
        w.OpenRecordForEdit(FirstSerial);
        // In edit mode a click on the locked number box asks whether to unlock it. The Yes has to
        // be waiting before the click, because the question comes up during it.
        if (clearSerial) {
            MessageBox::setNextAnswer(MessageBox::AnswerYes);
            QTest::mouseClick(w.txt流水單號, Qt::LeftButton);
            w.txt流水單號->clear();
        }
        w.txt備註->setText(QStringLiteral("改過"));
        // Drops the unlock question, so the list checked below holds the save's message alone. The
        // No is for the update question; with the number emptied, that question is not reached.
        MessageBox::clear();
        MessageBox::setNextAnswer(MessageBox::AnswerNo);
    } else {
        // The employee is looked up before the date is set: with a wrong date already in the box,
        // the date guard would stop the lookup and the save would complain about the missing name
        // instead.
        if (key == QLatin1String("A03"))
            QVERIFY(lookUp(w, key));
        else
            QTest::keyClicks(w.txt員工代號, key);
        w.txt日期->setText(date);
        w.txt時間->setText(time);
        w.txt流水單號->setText(number);
    }
    QWidget *focusBefore = QApplication::focusWidget();
    press(w, Qt::Key_F8);

    QCOMPARE(shownTexts(), QStringList{message});
    QCOMPARE(MessageBox::last().title, title);
    QCOMPARE(int(MessageBox::last().icon), icon);
    if (focus.isEmpty())
        QCOMPARE(QApplication::focusWidget(), focusBefore);
    else
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    // A refused save must not change the mode, or the next try would add a record in place of
    // updating one, or the reverse.
    QCOMPARE(w.CurrentMode, edit ? WindowShell::Mode::Edit : WindowShell::Mode::Add);
    if (edit)
        QCOMPARE(w.txt備註->text(), QStringLiteral("改過")); // kept for another try
    else
        QCOMPARE(w.txt流水單號->text(), number);
    if (!edit && key != QLatin1String("A03"))
        QCOMPARE(w.txt員工代號->text(), QString()); // an employee never looked up counts as missing
    QCOMPARE(f.temp.rows(AllRecords), before);
    // The checks come before any work: nothing was derived and no entry was written to SYSEDIT.
    QCOMPARE(w.derivedFor, QStringList());
    QCOMPARE(f.temp.count(QStringLiteral("SYSEDIT")), 0);
}

void TestClockRecordWindow::newRecordNumbering_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("typedNumber");
    QTest::addColumn<QString>("storedDate");
    QTest::addColumn<QString>("storedNumber");
    // No record is stored for 0990506, so the day starts at 001. The number is built from the
    // padded date, not from the 990506 typed.
    QTest::newRow("six-digit date padded") << "990506"
                                           << ""
                                           << "0990506"
                                           << "0990506001";
    // The fixture's last number for this day is 002, so the next is 003.
    QTest::newRow("next number of the day") << "1130506"
                                            << ""
                                            << "1130506"
                                            << "1130506003";
    QTest::newRow("typed number kept, upper-cased") << "1130506"
                                                    << "x1130506"
                                                    << "1130506"
                                                    << "X1130506";
    // Three blanks are trimmed to nothing, so the record is numbered as if the box were empty.
    QTest::newRow("blanks are no number") << "1130506"
                                          << "   "
                                          << "1130506"
                                          << "1130506003";
}

void TestClockRecordWindow::newRecordNumbering()
{
    QFETCH(QString, date);
    QFETCH(QString, typedNumber);
    QFETCH(QString, storedDate);
    QFETCH(QString, storedNumber);
    Fixture f;
    QVERIFY(f.open());
    BareClockWindow &w = *f;
    QVERIFY(lookUp(w, QStringLiteral("A03")));
    w.txt日期->setText(date);
    // Typed by key and not set, so the box's own handling of keys is part of the test: x1130506 is
    // stored as X1130506.
    QTest::keyClicks(w.txt流水單號, typedNumber);
    // The blanks around the remark are there to show that they are trimmed before it is stored.
    w.txt備註->setText(QStringLiteral(" 晚退 "));
    w.Toolbar1->click(QStringLiteral("save"));

    QCOMPARE(shownTexts(), QStringList{QStringLiteral("資料儲存完畢!")});
    QCOMPARE(MessageBox::last().title, QStringLiteral("資料儲存"));
    QCOMPARE(MessageBox::last().icon, MessageBox::Information);
    QCOMPARE(f.temp.rows(QStringLiteral("SELECT 流水單號, 下班日期, 下班時間, 員工代號, 備註, 狀態 FROM 下班資料 "
                                        "WHERE 員工代號 = 'A03'")),
             (QVector<QStringList>{{storedNumber, storedDate, "17:05:09", "A03", "晚退", ""}}));
    // Tells an empty text from NULL, which could look the same in the row read above; for NULL
    // typeof would answer null.
    QCOMPARE(f.temp.value(QStringLiteral("SELECT typeof(狀態) FROM 下班資料 WHERE 員工代號 = 'A03'")),
             QStringLiteral("text"));
    // The derivation ran in the save, with the number stored.
    QCOMPARE(w.derivedFor, QStringList{storedNumber});
    QCOMPARE(f.temp.value(QStringLiteral("SELECT PO FROM SYSEDIT")), storedNumber);

    // Ready for the next record.
    QCOMPARE(w.CurrentMode, WindowShell::Mode::Add);
    QCOMPARE(w.txt流水單號->text(), QString());
    QCOMPARE(w.txt員工代號->text(), QString());
    QCOMPARE(w.lbl員工姓名->text(), QString());
    QCOMPARE(w.txt備註->text(), QString());
    // Today again, not the date just saved: after the first row, which stored 0990506, a kept date
    // would show here.
    QCOMPARE(w.txt日期->text(), QStringLiteral("1130506"));
    QCOMPARE(w.txt時間->text(), QStringLiteral("17:05:09"));
    QCOMPARE(QApplication::focusWidget(), w.txt員工代號);
}

void TestClockRecordWindow::failureStoresNothing_data()
{
    QTest::addColumn<bool>("deriveFails");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("message");
    // This failure comes late, once the record has a number, so it shows that work already done is
    // undone. The other row fails while the number is being made.
    QTest::newRow("derivation refused") << true << ""
                                        << "衍生資料拒收";
    QTest::newRow("999 numbers that day") << false
                                          << "INSERT INTO 下班資料 (流水單號, 下班日期, 下班時間, 員工代號) VALUES "
                                             "('1130506999', '1130506', '17:00:00', 'B01')"
                                          << "當日流水單號已達999筆!";
}

void TestClockRecordWindow::failureStoresNothing()
{
    QFETCH(bool, deriveFails);
    QFETCH(QString, setup);
    QFETCH(QString, message);
    Fixture f;
    if (!setup.isEmpty())
        QVERIFY(f.temp.exec(setup));
    // Read after the row's own setup, so the record inserted there counts as already present.
    const auto records = f.temp.rows(AllRecords);
    QVERIFY(f.open());
    BareClockWindow &w = *f;
    w.deriveFails = deriveFails;
    QVERIFY(lookUp(w, QStringLiteral("A03")));
    // Differs from the 17:05:09 a new record starts with, so a form reset by mistake would be
    // noticed below.
    w.txt時間->setText(QStringLiteral("22:40:00"));
    w.txt備註->setText(QStringLiteral("趕工"));
    press(w, Qt::Key_F8);

    QCOMPARE(shownTexts(), QStringList{message});
    QCOMPARE(MessageBox::last().title, QStringLiteral("儲存錯誤"));
    QCOMPARE(MessageBox::last().icon, MessageBox::Critical);
    QCOMPARE(f.temp.rows(AllRecords), records);
    QCOMPARE(f.temp.count(QStringLiteral("SYSEDIT")), 0);
    // The clerk's values stay for another try.
    QCOMPARE(w.CurrentMode, WindowShell::Mode::Add);
    QCOMPARE(w.txt員工代號->text(), QStringLiteral("A03"));
    QCOMPARE(w.txt時間->text(), QStringLiteral("22:40:00"));
    QCOMPARE(w.txt備註->text(), QStringLiteral("趕工"));
    QVERIFY(w.Toolbar1->button(QStringLiteral("save"))->isEnabled());
    // The number the save gave was never stored: the box is empty again.
    QCOMPARE(w.txt流水單號->text(), QString());
}

void TestClockRecordWindow::retryAfterFailureNumbersAfresh()
{
    Fixture f;
    QVERIFY(f.open());
    BareClockWindow &w = *f;
    w.deriveFails = true;
    QVERIFY(lookUp(w, QStringLiteral("A03")));
    press(w, Qt::Key_F8);
    QCOMPARE(MessageBox::last().title, QStringLiteral("儲存錯誤"));
    // The derivation is noted even when it refuses, which shows the number the failed save had
    // reached.
    QCOMPARE(w.derivedFor, QStringList{QStringLiteral("1130506003")});

    // Another writer takes the number the failed save had; the clerk tries again.
    w.deriveFails = false;
    // If 1130506003 had stayed in the box it would now count as typed and be refused as taken. The
    // retry has to ask again and gets 004. The row is B01's, so it does not make A03's record a
    // second one for the day.
    QVERIFY(f.temp.exec(QStringLiteral("INSERT INTO 下班資料 (流水單號, 下班日期, 下班時間, 員工代號) "
                                       "VALUES ('1130506003', '1130506', '17:00:00', 'B01')")));
    MessageBox::clear();
    press(w, Qt::Key_F8);
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("資料儲存完畢!")});
    QCOMPARE(f.temp.value(QStringLiteral("SELECT 流水單號 FROM 下班資料 WHERE 員工代號 = 'A03'")),
             QStringLiteral("1130506004"));
}

void TestClockRecordWindow::settingsMissingSinceStartUp_data()
{
    QTest::addColumn<bool>("readableAgain");
    QTest::newRow("readable again") << true;
    QTest::newRow("still unreadable") << false;
}

void TestClockRecordWindow::settingsMissingSinceStartUp()
{
    QFETCH(bool, readableAgain);
    Fixture f;
    QVERIFY(f.temp.exec(QStringLiteral("INSERT INTO 發薪日期設定 (發薪方式, 發薪日期) VALUES ('1', '05')")));
    // The start-up load fails: its settings stay empty.
    QVERIFY(f.temp.exec(QStringLiteral("ALTER TABLE 人事差勤預設 RENAME TO 人事差勤預設_暫")));
    // Set by hand because the settings are loaded here before the fixture opens its window.
    ConnectionString = f.temp.connectionString();
    LoadSystemSettings();
    QCOMPARE(MessageBox::last().title, QStringLiteral("取得系統相關設定資料錯誤"));
    QVERIFY(!SystemSettingsLoaded());
    // The table comes back after the failed load, so the settings in memory are still empty when
    // the save begins, and only a fresh read can fill them.
    if (readableAgain)
        QVERIFY(f.temp.exec(QStringLiteral("ALTER TABLE 人事差勤預設_暫 RENAME TO 人事差勤預設")));
    const auto records = f.temp.rows(AllRecords);

    QVERIFY(f.open());
    BareClockWindow &w = *f;
    QVERIFY(lookUp(w, QStringLiteral("A03")));
    // Drops the start-up message, which has the same title as the one the save may show.
    MessageBox::clear();
    press(w, Qt::Key_F8);

    if (readableAgain) {
        // Read once more before anything is derived.
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("資料儲存完畢!")});
        // The derivation saw the pay method 1 inserted above, so the settings were read before it
        // ran and not after.
        QCOMPARE(w.payMethodSeen, QStringLiteral("1"));
        QVERIFY(SystemSettingsLoaded());
    } else {
        // One message and no derivation: without settings the save stops, rather than work out
        // figures from empty ones.
        QCOMPARE(MessageBox::shown().size(), 1);
        QVERIFY(!MessageBox::last().text.isEmpty());
        QCOMPARE(MessageBox::last().title, QStringLiteral("取得系統相關設定資料錯誤"));
        QCOMPARE(MessageBox::last().icon, MessageBox::Critical);
        QCOMPARE(f.temp.rows(AllRecords), records);
        QCOMPARE(w.derivedFor, QStringList());
        QCOMPARE(w.txt流水單號->text(), QString());
    }
}

void TestClockRecordWindow::noMessageWhileTheSaveHoldsTheDatabase_data()
{
    // The rows fail at three different stages, when numbering, when looking for a duplicate and
    // when deriving, since each could leave the connection open in its own way.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("deriveFails");
    QTest::addColumn<QString>("message");
    QTest::newRow("999 numbers that day") << "INSERT INTO 下班資料 (流水單號, 下班日期, 下班時間, 員工代號) VALUES "
                                             "('1130506999', '1130506', '17:00:00', 'B01')"
                                          << false << "當日流水單號已達999筆!";
    QTest::newRow("second record of the day") << "INSERT INTO 下班資料 (流水單號, 下班日期, 下班時間, 員工代號) VALUES "
                                                 "('1130506009', '1130506', '17:00:00', 'A03')"
                                              << false << "資料重複!";
    QTest::newRow("derivation refused") << "" << true << "衍生資料拒收";
}

void TestClockRecordWindow::noMessageWhileTheSaveHoldsTheDatabase()
{
    // A message waits for the clerk: the save's transaction and connection
    // must be gone by then, or the database stays held meanwhile.
    QFETCH(QString, setup);
    QFETCH(bool, deriveFails);
    QFETCH(QString, message);
    Fixture f;
    if (!setup.isEmpty())
        QVERIFY(f.temp.exec(setup));
    QVERIFY(f.open());
    BareClockWindow &w = *f;
    w.deriveFails = deriveFails;
    QVERIFY(lookUp(w, QStringLiteral("A03")));
    // A list to compare with, not an assumption that nothing is open: the message must find the
    // same connections as before the save.
    const QStringList before = openConnections();
    const auto records = f.temp.rows(AllRecords);
    {
        AnsweredMessageBoxes boxes;
        press(w, Qt::Key_F8);
        QCOMPARE(boxes.texts, QStringList{message});
        // One inner list for each message, taken while it was up. A connection of the save still
        // open at that moment would be an extra entry.
        QCOMPARE(boxes.openWhileShown, QList<QStringList>{before});
    }
    QCOMPARE(f.temp.rows(AllRecords), records);
    QCOMPARE(w.CurrentMode, WindowShell::Mode::Add);
}

void TestClockRecordWindow::duplicates_data()
{
    QTest::addColumn<QString>("extra");  // another record stored first ("" none)
    QTest::addColumn<QString>("open");   // edit this record; "" add mode
    QTest::addColumn<QString>("key");    // add mode: the employee
    QTest::addColumn<QString>("date");   // "" as it stands
    QTest::addColumn<QString>("number"); // typed into the number box ("" none)
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");

    // A01 already has 1130506001 on this day, and an employee may have one record a day.
    QTest::newRow("second record of the day") << ""
                                              << ""
                                              << "A01"
                                              << "1130506"
                                              << ""
                                              << "資料重複!"
                                              << "儲存錯誤";
    // The record opened is A01's for 1130505; moved to 1130506 it meets A01's other one. The same
    // rule as for a new record, under the same title.
    QTest::newRow("edit moves onto another record's day") << "" << FirstSerial << ""
                                                          << "1130506"
                                                          << ""
                                                          << "資料重複!"
                                                          << "儲存錯誤";
    // Nothing is changed here, yet the save is refused: the day is checked on each edit, not only
    // when the date moves.
    QTest::newRow("edit while another record shares the day") << "('1130506009', '1130506', '12:00:00', 'A01')"
                                                              << "1130506001"
                                                              << ""
                                                              << ""
                                                              << ""
                                                              << "資料重複!"
                                                              << "儲存錯誤";
    QTest::newRow("typed number taken") << ""
                                        << ""
                                        << "A03"
                                        << ""
                                        << "1130506001"
                                        << "流水單號重複!"
                                        << "儲存錯誤";
    // The title differs from a new record's: a taken number is a 儲存錯誤 when adding and an 更新錯誤 when
    // editing.
    QTest::newRow("renumbered onto a taken number") << "" << FirstSerial << ""
                                                    << ""
                                                    << "1130506001"
                                                    << "流水單號重複!"
                                                    << "更新錯誤";
    // The record being edited must not count as its own duplicate, or no edit could be saved.
    QTest::newRow("edit saved unchanged") << "" << FirstSerial << ""
                                          << ""
                                          << ""
                                          << "資料更新完畢!"
                                          << "資料更新";
}

void TestClockRecordWindow::duplicates()
{
    QFETCH(QString, extra);
    QFETCH(QString, open);
    QFETCH(QString, key);
    QFETCH(QString, date);
    QFETCH(QString, number);
    QFETCH(QString, message);
    QFETCH(QString, title);
    Fixture f;
    if (!extra.isEmpty())
        QVERIFY(f.temp.exec(QStringLiteral("INSERT INTO 下班資料 (流水單號, 下班日期, 下班時間, 員工代號) VALUES ")
                            + extra));
    QVERIFY(f.open());
    BareClockWindow &w = *f;
    const auto before = f.temp.rows(AllRecords);
    if (open.isEmpty()) {
        QVERIFY(lookUp(w, key));
    } else {
        w.OpenRecordForEdit(open);
        MessageBox::setNextAnswer(MessageBox::AnswerYes); // the number unlock, if asked
    }
    // In edit mode the date box is locked, but a lock stops only typing; setText still gets
    // through, and the save takes the value.
    if (!date.isEmpty())
        w.txt日期->setText(date);
    if (!number.isEmpty()) {
        // In edit mode the click brings the unlock question answered above; until then keys sent
        // to the locked box would have no effect. Selecting the old number makes the typing
        // replace it instead of adding to it.
        QTest::mouseClick(w.txt流水單號, Qt::LeftButton);
        w.txt流水單號->selectAll();
        QTest::keyClicks(w.txt流水單號, number);
    }
    MessageBox::clear();
    MessageBox::setNextAnswer(MessageBox::AnswerYes); // 確定更新此筆資料?
    press(w, Qt::Key_F8);

    // Only the last message is compared, as an edit asks its update question first.
    QCOMPARE(MessageBox::last().text, message);
    QCOMPARE(MessageBox::last().title, title);
    QCOMPARE(f.temp.rows(AllRecords), before);
    QCOMPARE(w.derivedFor, QStringList());
    QCOMPARE(w.CurrentMode, open.isEmpty() ? WindowShell::Mode::Add : WindowShell::Mode::Edit);
    if (!open.isEmpty())
        QCOMPARE(w.CurrentSerial(), open);
    if (!number.isEmpty())
        QCOMPARE(w.txt流水單號->text(), number); // a typed number stays to be mended
    // Null means that no override cursor is left, so a busy pointer set during the save was taken
    // back on the refused paths as well.
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

void TestClockRecordWindow::editRenumbers()
{
    Fixture f;
    QVERIFY(f.open());
    BareClockWindow &w = *f;
    w.OpenRecordForEdit(FirstSerial);
    MessageBox::setNextAnswer(MessageBox::AnswerYes);
    QTest::mouseClick(w.txt流水單號, Qt::LeftButton);
    QVERIFY(w.SerialEditing());
    // Keeps the date part 1130505 and changes only the counter, so the record's date does not have
    // to move with it.
    w.txt流水單號->setText(QStringLiteral("1130505009"));
    w.txt時間->setText(QStringLiteral("21:00:00")); // locked to the clerk, stored all the same
    w.txt備註->setText(QStringLiteral("改為九點"));
    // A second answer: the first went to the unlock question, this one is for the update question.
    MessageBox::setNextAnswer(MessageBox::AnswerYes);
    w.Toolbar1->click(QStringLiteral("save"));

    // The order matters as well as the texts: unlock, confirm, done.
    QCOMPARE(shownTexts(), (QStringList{QStringLiteral("確定修改流水單號?"), QStringLiteral("確定更新此筆資料?"),
                                        QStringLiteral("資料更新完畢!")}));
    QCOMPARE(MessageBox::shown().at(0).title, QStringLiteral("詢問"));
    QCOMPARE(MessageBox::last().title, QStringLiteral("資料更新"));
    QCOMPARE(MessageBox::last().icon, MessageBox::Information);
    // The status 二刷 was not touched and must survive the update. A01's other record shows that
    // only the row opened was changed.
    QCOMPARE(f.temp.rows(QStringLiteral("SELECT * FROM 下班資料 WHERE 員工代號 = 'A01' ORDER BY 流水單號")),
             (QVector<QStringList>{{"1130505009", "1130505", "21:00:00", "A01", "改為九點", "二刷"},
                                   {"1130506001", "1130506", "17:00:00", "A01", "", ""}}));
    // An edit derives nothing again.
    QCOMPARE(w.derivedFor, QStringList());
    QCOMPARE(f.temp.count(QStringLiteral("SYSEDIT")), 0);
    // The saved record is shown again in edit mode, its number locked.
    QCOMPARE(w.CurrentMode, WindowShell::Mode::Edit);
    QCOMPARE(w.CurrentSerial(), QStringLiteral("1130505009"));
    QCOMPARE(w.txt流水單號->text(), QStringLiteral("1130505009"));
    QCOMPARE(w.txt備註->text(), QStringLiteral("改為九點"));
    // Each unlock lasts for one save; to change the number again the clerk has to answer the
    // question again.
    QVERIFY(w.txt流水單號->isReadOnly());
    QVERIFY(!w.SerialEditing());
}

void TestClockRecordWindow::editOfRecordGoneMeanwhile()
{
    Fixture f;
    QVERIFY(f.open());
    BareClockWindow &w = *f;
    w.OpenRecordForEdit(FirstSerial);
    // Deleted behind the window's back, as another clerk could do while the record is on the
    // screen.
    QVERIFY(f.temp.exec(QStringLiteral("DELETE FROM 下班資料 WHERE 流水單號 = ?"), {FirstSerial}));
    const auto before = f.temp.rows(AllRecords);
    MessageBox::setNextAnswer(MessageBox::AnswerYes);
    press(w, Qt::Key_F8);

    QCOMPARE(shownTexts(), (QStringList{QStringLiteral("確定更新此筆資料?"), QStringLiteral("此筆資料已不存在!")}));
    QCOMPARE(MessageBox::last().title, QStringLiteral("更新錯誤"));
    QCOMPARE(MessageBox::last().icon, MessageBox::Critical);
    // The snapshot was taken after the deletion, so this shows the edit did not put the record
    // back as a new one.
    QCOMPARE(f.temp.rows(AllRecords), before);
    QCOMPARE(w.CurrentMode, WindowShell::Mode::Edit);
}

void TestClockRecordWindow::longCodeSavedWhole()
{
    // The code box holds ten characters: a longer code is shown cut, and the
    // cut text is another employee's code. Both the add and the edit store
    // the employee as looked up.
    Fixture f(false);
    QVERIFY(f.temp.exec(QStringLiteral("INSERT INTO 人事資料 (員工代號, 員工姓名, 離職日期) VALUES "
                                       "('ABCDEFGHIJK1', 'NGUYEN VAN THANH LONG', NULL), "
                                       "('ABCDEFGHIJ', '另一人', NULL)")));
    QVERIFY(f.open());
    BareClockWindow &w = *f;
    w.txt員工代號->setText(QStringLiteral("ABCDEFGHIJ"));
    PickerDriver picker;
    // The key ABCDEFGHIJ is a full code of 另一人, but the pick is the longer one. From here the box
    // shows the same ten characters for both, and only the employee looked up tells them apart.
    picker.action = pickCode(QStringLiteral("ABCDEFGHIJK1"));
    QTest::mouseClick(w.scmd員工代號, Qt::LeftButton);
    QVERIFY(picker.opened);
    QCOMPARE(w.lbl員工姓名->text(), QStringLiteral("NGUYEN VAN THANH LONG"));
    press(w, Qt::Key_F8);
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("資料儲存完畢!")});
    const QString stored = QStringLiteral("SELECT 流水單號, 員工代號, 備註 FROM 下班資料");
    // The full twelve characters are stored. Taken from the box, the code would be ABCDEFGHIJ and
    // the record would go to 另一人.
    QCOMPARE(f.temp.rows(stored), (QVector<QStringList>{{"1130506001", "ABCDEFGHIJK1", ""}}));

    // Opened again, the box is filled with the cut code once more, so the update could go wrong in
    // the same way even though the add did not.
    w.OpenRecordForEdit(QStringLiteral("1130506001"));
    QCOMPARE(w.lbl員工姓名->text(), QStringLiteral("NGUYEN VAN THANH LONG"));
    w.txt備註->setText(QStringLiteral("補登"));
    MessageBox::setNextAnswer(MessageBox::AnswerYes);
    w.Toolbar1->click(QStringLiteral("save"));
    QCOMPARE(MessageBox::last().text, QStringLiteral("資料更新完畢!"));
    QCOMPARE(f.temp.rows(stored), (QVector<QStringList>{{"1130506001", "ABCDEFGHIJK1", "補登"}}));
}

void TestClockRecordWindow::newRecordDrawnOnce()
{
    // After a save the form is emptied, unlocked and partly locked again on
    // its way to the next record; only the last state is for the clerk to
    // see, and drawing costs more than the save's statements.
    Fixture f;
    QVERIFY(f.open());
    BareClockWindow &w = *f;
    QVERIFY(lookUp(w, QStringLiteral("A03")));
    w.txt時間->setText(QStringLiteral("22:40:00"));
    QCoreApplication::processEvents(); // what the clerk typed is on the screen
    // Made after the pending drawing is done, so the count covers the save alone.
    PaintCount painted(w);
    // The save alone: the key that starts it has its own box drawn again.
    w.SaveRecord();
    // Redraws asked for by update() wait for the event loop and are merged there, which is how
    // many changes can end in one drawing. A direct repaint during the save would be counted on
    // its own and show up as a second one.
    QCoreApplication::processEvents();

    QCOMPARE(shownTexts(), QStringList{QStringLiteral("資料儲存完畢!")});
    const QStringList again = painted.drawnAgain();
    QVERIFY2(again.isEmpty(), qPrintable(again.join(QLatin1Char(' '))));
    // Exactly one, not at most one: a count of 0 would mean the box still shows the saved record,
    // or that the counting does not work.
    for (QLineEdit *box : {w.txt流水單號, w.txt時間, w.txt員工代號, w.txt性別, w.txt部門, w.txt卡號})
        QVERIFY2(painted.of(box) == 1, qPrintable(box->objectName()));
}

// Makes the program's main with a QApplication for the widgets. The class with Q_OBJECT is
// declared in this source and not in a header, so its moc output has to be included after it.
QTEST_MAIN(TestClockRecordWindow)
#include "test_clockrecordwindow.moc"
