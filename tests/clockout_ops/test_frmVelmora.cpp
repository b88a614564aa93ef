// The clock-out window's own parts, driven as a clerk drives it against a
// temporary database: its add-mode defaults and fields, its toolbar, its
// table's browse order and record display, the employee entry and the
// overtime values it looks up, and its record numbers. What every window does alike
// is tested on bare windows (test_windowshell, test_keyedrecordwindow,
// test_clockrecordwindow); here one row of each shows this window's wiring.
#include "VelmoraFixture.h"

using namespace VelmoraTest;

namespace {
// The overtime start of the employee the window looked up, "18:00"; "" for none.
QString overtimeStartOf(const frmVelmora &form)
{
    // No start is an ordinary result, not an error: overtimeStartText() expects it when either the
    // hour or the minute is blank.
    const std::optional<HourMinute> start = form.lookedUpEmployee().overtimeStart;
    if (!start)
        return QString();
    // Both parts are padded to two digits, so an hour of 18 and a minute of 5 read "18:05".
    return QStringLiteral("%1:%2")
        .arg(start->hour, 2, 10, QLatin1Char('0'))
        .arg(start->minute, 2, 10, QLatin1Char('0'));
}

// A column of the looked-up personnel row (EmployeeRecord): what no box shows.
QString recordField(const char *column)
{
    // No window is passed because the row is not read through one. It can therefore outlast the
    // boxes of the window, as keyChangeClearsEmployeeFields() shows. The column names are Chinese,
    // hence the UTF-8 conversion.
    return employeeField(QString::fromUtf8(column));
}
} // namespace

// Each test builds its own Fixture, so database and window start fresh every time. Rows a test
// needs beyond the seed are written before f.open(). Keys sent with press() go to the focused
// control, so the tests set the focus first wherever it is not already in place.
class TestVelmora : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void firstActivationOpensAddMode_data();
    void firstActivationOpensAddMode();
    void functionKeysSwitchModes();
    void printAndReloadNeverShown();
    void captionsLetClicksThroughToTheirBoxes();
    void enterMovesToNextField();

    void browsingOrderAndBounds();
    void shownRecordFillsPanel();
    void recordOfMissingEmployeeOpensByNumber();

    void deleteLeavesDerivedOvertime();
    void newSerialNumber_data();
    void newSerialNumber();

    void enterFindsExactKey_data();
    void enterFindsExactKey();
    void dateGuardNamesItsDate();
    void pickerFillsOvertimeFields();
    void keyChangeClearsEmployeeFields();
    void overtimeStartText_data();
    void overtimeStartText();
};

void TestVelmora::init()
{
    // Runs before every data row as well. The add-mode defaults come from the clock, so the
    // expected 1130506 and 17:05:09 hold only while it is fixed.
    resetProcess();
}

void TestVelmora::cleanup()
{
    // Qt Test calls this after a failed test too, so the fixed clock is reset whatever the
    // outcome.
    Clock::reset();
}

// ---------------------------------------------------------------------------
// Shell
// ---------------------------------------------------------------------------

void TestVelmora::firstActivationOpensAddMode_data()
{
    // Add mode must come up the same way whether or not there are records to browse.
    QTest::addColumn<bool>("withClockOuts");
    QTest::newRow("records stored") << true;
    QTest::newRow("empty table") << false;
}

void TestVelmora::firstActivationOpensAddMode()
{
    QFETCH(bool, withClockOuts);
    Fixture f(withClockOuts);
    QVERIFY(f.open());
    frmVelmora &form = *f;
    QCOMPARE(form.windowTitle(), QStringLiteral("Velmora"));
    QCOMPARE(form.CurrentMode, WindowShell::Mode::Add);
    QVERIFY(form.Toolbar1->button(QStringLiteral("add"))->isChecked());
    QVERIFY(form.pic基本資料->isVisible());
    QVERIFY(!form.pic查詢明細表->isVisible());
    QVERIFY(form.isEnabled());
    // The year is written as 2024 - 1911 = 113, which makes 6 May 2024 "1130506".
    QCOMPARE(form.txt下班日期->text(), QStringLiteral("1130506"));
    QCOMPARE(form.txt下班時間->text(), QStringLiteral("17:05:09"));
    // The number starts out empty, highlighted and open to typing; opening the window does not
    // assign one.
    QCOMPARE(form.txt流水單號->text(), QString());
    QCOMPARE(form.txt流水單號->palette().color(QPalette::Base), highlightedFieldColor());
    QVERIFY(!form.txt流水單號->isReadOnly());
    // These three boxes are filled from the employee's personnel row, so they are locked even in
    // add mode.
    QVERIFY(form.txt性別->isReadOnly() && form.txt部門->isReadOnly() && form.txt卡號->isReadOnly());
    QVERIFY(form.scmd員工代號->isEnabled());
    QCOMPARE(QApplication::focusWidget(), form.txt員工代號);
    // The expected value is the comparison itself: true for "save" and false for every other
    // record button, since no stored record is shown yet.
    for (const QString &key : WindowShell::RecordButtonKeys)
        QCOMPARE(form.Toolbar1->button(key)->isEnabled(), key == QLatin1String("save"));
    for (int panel = 1; panel <= 4; ++panel)
        QCOMPARE(form.StatusBar1->panelText(panel), QString());
    QCOMPARE(form.StatusBar1->panelText(6), QStringLiteral("系統日期"));
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestVelmora::captionsLetClicksThroughToTheirBoxes()
{
    Fixture f;
    QVERIFY(f.open());
    frmVelmora &form = *f;
    // The time caption reaches over the right end of the date box.
    QLineEdit *date = form.txt下班日期;
    // childAt() takes coordinates of the panel, so the point, 3 pixels inside the right edge at
    // half height, is mapped from the box first. It skips widgets that are transparent to the
    // mouse, so getting the box back means the overlapping caption lets clicks through.
    const QPoint rightEnd = date->mapTo(form.pic基本資料, QPoint(date->width() - 3, date->height() / 2));
    QCOMPARE(form.pic基本資料->childAt(rightEnd), static_cast<QWidget *>(date));
}

void TestVelmora::functionKeysSwitchModes()
{
    Fixture f;
    QVERIFY(f.open());
    frmVelmora &form = *f;
    // Half a code is typed so that there is an unfinished entry to lose.
    QTest::keyClicks(form.txt員工代號, QStringLiteral("A0"));

    // F2 leaves add mode at once; nothing typed is kept or saved.
    press(form, Qt::Key_F2);
    QCOMPARE(form.CurrentMode, WindowShell::Mode::Query);
    QVERIFY(form.Toolbar1->button(QStringLiteral("search"))->isChecked());
    QVERIFY(!form.Toolbar1->button(QStringLiteral("add"))->isChecked());
    QVERIFY(form.pic查詢明細表->isVisible());
    QVERIFY(!form.pic基本資料->isVisible());
    QCOMPARE(form.StatusBar1->panelText(1), QStringLiteral("查詢筆數"));
    QVERIFY(recordButtonsEnabled(form, false));
    QVERIFY(MessageBox::shown().isEmpty());
    // The seed stores five clock-outs; still five means the unfinished entry was not written.
    QCOMPARE(f.temp.count(QStringLiteral("下班資料")), 5);

    // F1 from the query panel: a fresh record in add mode.
    press(form, Qt::Key_F1);
    QCOMPARE(form.CurrentMode, WindowShell::Mode::Add);
    QVERIFY(form.pic基本資料->isVisible());
    // The "A0" typed before F2 must not come back with the new record.
    QCOMPARE(form.txt員工代號->text(), QString());
    QCOMPARE(form.StatusBar1->panelText(1), QString());

    // F1 in add mode starts over as well.
    QTest::keyClicks(form.txt員工代號, QStringLiteral("A0"));
    press(form, Qt::Key_F1);
    QCOMPARE(form.txt員工代號->text(), QString());
}

void TestVelmora::printAndReloadNeverShown()
{
    Fixture f;
    QVERIFY(f.open());
    frmVelmora &form = *f;
    // Asked again after each mode change, because switching modes sets the toolbar's buttons anew
    // and could bring one of these back.
    auto hidden = [&form] {
        return !form.Toolbar1->button(QStringLiteral("print"))->isVisible()
               && !form.Toolbar1->button(QStringLiteral("reload"))->isVisible()
               && !form.Toolbar1->button(QStringLiteral("print"))->isEnabled();
    };
    QVERIFY(hidden());
    form.Toolbar1->click(QStringLiteral("edit"));
    QVERIFY(hidden());
    form.Toolbar1->click(QStringLiteral("search"));
    QVERIFY(hidden());
    // Neither a click sent to the hidden print button nor F4 may take the window out of query
    // mode.
    form.Toolbar1->click(QStringLiteral("print"));
    press(form, Qt::Key_F4);
    QCOMPARE(form.CurrentMode, WindowShell::Mode::Query);
}

void TestVelmora::enterMovesToNextField()
{
    Fixture f;
    QVERIFY(f.open());
    frmVelmora &form = *f;
    form.txt下班時間->setFocus();
    press(form, Qt::Key_Return);
    // The macro retries for a while, since the focus may move only after the key press has
    // returned.
    QTRY_COMPARE(QApplication::focusWidget(), form.txt員工代號);
    form.txt備註->setFocus();
    press(form, Qt::Key_Return);
    // Only leaving the remark is checked here, not which control comes next.
    QTRY_VERIFY(QApplication::focusWidget() != form.txt備註);
}

// ---------------------------------------------------------------------------
// Browsing and display
// ---------------------------------------------------------------------------

void TestVelmora::browsingOrderAndBounds()
{
    Fixture f;
    QVERIFY(f.open());
    frmVelmora &form = *f;
    // Editing starts at the newest record, the last in browse order, so the walk has to go back to
    // the first before it can go forward.
    form.Toolbar1->click(QStringLiteral("edit"));
    QCOMPARE(form.CurrentSerial(), NewestSerial);

    form.Toolbar1->click(QStringLiteral("first"));
    QStringList visited{form.CurrentSerial()};
    // Three steps from the first record reach all four that can be browsed, without yet asking for
    // one past the end.
    for (int i = 0; i < 3; ++i) {
        form.Toolbar1->click(QStringLiteral("next"));
        visited << form.CurrentSerial();
    }
    // Same date: the earlier time first, equal times by number; the record
    // of the employee missing from 人事資料 is never reached.
    QCOMPARE(visited,
             (QStringList{FirstSerial, QStringLiteral("1130506003"), QStringLiteral("1130506001"), NewestSerial}));
    QVERIFY(MessageBox::shown().isEmpty());
    // One step too many brings a message and leaves both the number and the displayed employee as
    // they were.
    form.Toolbar1->click(QStringLiteral("next"));
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("目前的資料錄位置在最後一筆!")});
    QCOMPARE(form.CurrentSerial(), NewestSerial);
    QCOMPARE(form.txt員工代號->text(), QStringLiteral("A02"));

    form.Toolbar1->click(QStringLiteral("last"));
    QCOMPARE(form.CurrentSerial(), NewestSerial);
    // The toolbar has to be usable again after the message and the moves.
    QVERIFY(form.Toolbar1->isEnabled());
}

void TestVelmora::shownRecordFillsPanel()
{
    Fixture f;
    QVERIFY(f.open());
    frmVelmora &form = *f;
    // Opens the record straight by its number, without browsing to it.
    form.OpenRecordForEdit(FirstSerial);
    QCOMPARE(form.CurrentMode, WindowShell::Mode::Edit);
    QVERIFY(form.Toolbar1->button(QStringLiteral("edit"))->isChecked());
    QVERIFY(recordButtonsEnabled(form, true));
    QCOMPARE(form.txt流水單號->text(), FirstSerial);
    QCOMPARE(form.txt下班日期->text(), QStringLiteral("1130505"));
    QCOMPARE(form.txt下班時間->text(), QStringLiteral("19:00:00"));
    QCOMPARE(form.txt員工代號->text(), QStringLiteral("A01"));
    QCOMPARE(form.lbl員工姓名->text(), QStringLiteral("王小明"));
    QCOMPARE(form.txt性別->text(), QStringLiteral("男"));
    QCOMPARE(form.txt部門->text(), QStringLiteral("生產部"));
    QCOMPARE(form.txt卡號->text(), QStringLiteral("C001"));
    QCOMPARE(form.txt備註->text(), QStringLiteral("加班"));
    QCOMPARE(form.txt狀態->text(), QStringLiteral("二刷"));
    QVERIFY(form.lbl狀態->isVisible());
    // The caption repeats the stored status in parentheses: 二刷 becomes (二刷).
    QCOMPARE(form.lbl狀態->text(), QStringLiteral("(二刷)"));
    // A stored record keeps its number, date, time and employee: these boxes are locked, and so is
    // the picker button, the other way to change the employee. The remark stays open.
    for (QLineEdit *box : {form.txt流水單號, form.txt下班日期, form.txt下班時間, form.txt員工代號, form.txt性別,
                           form.txt部門, form.txt卡號})
        QVERIFY2(box->isReadOnly(), qPrintable(box->objectName()));
    QVERIFY(!form.scmd員工代號->isEnabled());
    QVERIFY(!form.txt備註->isReadOnly());
    QCOMPARE(QApplication::focusWidget(), form.txt備註);
    // The remark is selected as a whole, so typing replaces it.
    QCOMPARE(form.txt備註->selectedText(), QStringLiteral("加班"));
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestVelmora::recordOfMissingEmployeeOpensByNumber()
{
    Fixture f;
    QVERIFY(f.open());
    frmVelmora &form = *f;
    // Browsing leaves this record out because its employee code GONE has no personnel row. Opening
    // it by number still works, but the employee boxes stay blank, the code included.
    form.OpenRecordForEdit(QStringLiteral("1130507001"));
    QCOMPARE(form.CurrentSerial(), QStringLiteral("1130507001"));
    QCOMPARE(form.txt下班日期->text(), QStringLiteral("1130507"));
    QCOMPARE(form.txt員工代號->text(), QString());
    QCOMPARE(form.lbl員工姓名->text(), QString());
    QVERIFY(MessageBox::shown().isEmpty());
}

// ---------------------------------------------------------------------------
// Entry, editing, deletion
// ---------------------------------------------------------------------------

void TestVelmora::deleteLeavesDerivedOvertime()
{
    Fixture f;
    // The overtime row has the employee and date of the clock-out deleted below, A02 on 1130506,
    // but another number. Deleting the clock-out must not take it along.
    QVERIFY(f.temp.exec(QStringLiteral(
        "INSERT INTO 加班資料 (加班單號, 員工代號, 加班日期, 彈性加班) VALUES ('1130506001', 'A02', '1130506', '0')")));
    QVERIFY(f.open());
    frmVelmora &form = *f;
    form.Toolbar1->click(QStringLiteral("edit"));
    QCOMPARE(form.CurrentSerial(), NewestSerial);
    // The answer has to be queued before the key press, because the confirmation box is asked and
    // answered while the press is being handled.
    MessageBox::setNextAnswer(MessageBox::AnswerYes);
    press(form, Qt::Key_F3);
    QCOMPARE(shownTexts(), (QStringList{QStringLiteral("確定要刪除此筆資料?"), QStringLiteral("資料刪除完畢!")}));
    QCOMPARE(f.temp.value(QStringLiteral("SELECT COUNT(*) FROM 下班資料 WHERE 流水單號 = ?"), {NewestSerial}),
             QStringLiteral("0"));
    QCOMPARE(f.temp.count(QStringLiteral("下班資料")), 4);
    QCOMPARE(f.temp.count(QStringLiteral("加班資料")), 1);
    // After deleting the last record the window shows the one before it in browse order,
    // 1130506001, not the one with the next lower number down from 1130506002 by chance of
    // storage.
    QCOMPARE(form.CurrentSerial(), QStringLiteral("1130506001"));
}

void TestVelmora::newSerialNumber_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("expected");

    // The window's numbering is the clock-record layer's
    // (test_clockrecordwindow): this shows the table it numbers.
    QTest::newRow("after 007") << QStringList{"1130510003", "1130510007"} << "1130510"
                               << "1130510008";
}

void TestVelmora::newSerialNumber()
{
    QFETCH(QStringList, stored);
    QFETCH(QString, date);
    QFETCH(QString, expected);
    // No clock-outs are seeded, so the numbers stored below are the only ones counted; the
    // employees are still there.
    Fixture f(false);
    for (const QString &serial : stored)
        QVERIFY(f.temp.exec(
            QStringLiteral(
                "INSERT INTO 下班資料 (流水單號, 下班日期, 下班時間, 員工代號) VALUES (?, ?, '17:00:00', 'A01')"),
            {serial, serial.left(7)}));
    QVERIFY(f.open());
    frmVelmora &form = *f;
    // The number follows the date box and not the clock, which stands at 1130506.
    form.txt下班日期->setText(date);
    QString number;
    {
        // The inner block closes this separate connection before the fixture and its database go
        // away.
        Database db(ConnectionString);
        QVERIFY(db.open());
        QVERIFY(form.NewSerialNumber(db, &number).ok());
    }
    // The highest stored number counts, not the first gap: after 003 and 007 comes 008, not 004.
    QCOMPARE(number, expected);
    QVERIFY(MessageBox::shown().isEmpty());
}

// ---------------------------------------------------------------------------
// Employee entry
// ---------------------------------------------------------------------------

void TestVelmora::enterFindsExactKey_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("code");
    // The lookup is the clock-record layer's: these show the fields this
    // window fills and its scope, former employees included.
    QTest::newRow("code") << "A01"
                          << "A01";
    // A full name is accepted in the code box and replaced by its code. This employee has a
    // leaving date, 1120101, before the fixed clock, and is found all the same.
    QTest::newRow("former employee's name") << "林大同"
                                            << "B01";
}

void TestVelmora::enterFindsExactKey()
{
    QFETCH(QString, key);
    QFETCH(QString, code);
    Fixture f;
    QVERIFY(f.open());
    frmVelmora &form = *f;
    // Set up before Enter, so that a picker opening against expectation is noticed.
    PickerDriver picker;
    form.txt員工代號->setText(key);
    press(form, Qt::Key_Return);
    QVERIFY(!picker.opened);
    QVERIFY(MessageBox::shown().isEmpty());
    QCOMPARE(form.txt員工代號->text(), code);
    if (code == QLatin1String("A01")) {
        QCOMPARE(form.lbl員工姓名->text(), QStringLiteral("王小明"));
        QCOMPARE(form.txt性別->text(), QStringLiteral("男"));
        QCOMPARE(form.txt部門->text(), QStringLiteral("生產部"));
        QCOMPARE(form.txt卡號->text(), QStringLiteral("C001"));
        QCOMPARE(recordField("行動電話"), QStringLiteral("0911000001"));
        QCOMPARE(recordField("發送"), QStringLiteral("Y"));
        // Five pairs of amount and unit, in the order in which the seed fills the columns; the
        // last pair is counted in 分 and the others in 時.
        const QStringList rates{recordField("加班費1"),   recordField("加班費1_1"), recordField("加班費2"),
                                recordField("加班費2_1"), recordField("加班費3"),   recordField("加班費3_1"),
                                recordField("加班費4"),   recordField("加班費4_1"), recordField("加班費5"),
                                recordField("加班費5_1")};
        QCOMPARE(rates, (QStringList{"100", "時", "120", "時", "150", "時", "200", "時", "90", "分"}));
        // What the save derives the overtime from.
        const AttendanceEmployee &employee = form.lookedUpEmployee();
        QCOMPARE(employee.code, QStringLiteral("A01"));
        // Checked before it is dereferenced below, since an employee may have no rate; QVERIFY
        // leaves the test if it is missing.
        QVERIFY(employee.overtimeRate2);
        QCOMPARE(employee.overtimeRate2->text(), QStringLiteral("120"));
        QCOMPARE(employee.overtimeUnit2.text, QStringLiteral("時"));
        QCOMPARE(overtimeStartOf(form), QStringLiteral("18:00"));
    } else {
        QCOMPARE(form.lbl員工姓名->text(), QStringLiteral("林大同"));
    }
    // Enter then moves on past the locked fields to the remark.
    QTRY_COMPARE(QApplication::focusWidget(), form.txt備註);
}

void TestVelmora::dateGuardNamesItsDate()
{
    // The guard is the clock-record layer's: this shows the date box and
    // the caption this window names it by.
    Fixture f;
    QVERIFY(f.open());
    frmVelmora &form = *f;
    // 31 February of year 113: seven digits in the right form, but no such day.
    form.txt下班日期->setText(QStringLiteral("1130231"));
    form.txt員工代號->setFocus();
    QTest::keyClicks(form.txt員工代號, QStringLiteral("A01"));
    PickerDriver picker;
    press(form, Qt::Key_Return);
    // The date is checked before the employee is looked up. A01 would match exactly, so the name
    // staying blank shows that the lookup never ran.
    QVERIFY(!picker.opened);
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("「下班日期」日期輸入錯誤!")});
    QCOMPARE(form.lbl員工姓名->text(), QString());
    // Waiting first lets any pending focus change take place, so the comparison shows where the
    // focus finally rests.
    QTest::qWait(20);
    QCOMPARE(QApplication::focusWidget(), form.txt下班日期);
}

void TestVelmora::pickerFillsOvertimeFields()
{
    // The picker button is the clock-record layer's: this shows the
    // overtime fields a picked employee fills.
    Fixture f;
    QVERIFY(f.open());
    frmVelmora &form = *f;
    form.txt員工代號->setText(QStringLiteral("A0"));
    PickerDriver picker;
    // Must be set before the click: the picker opens, picks and closes within it, and the results
    // are checked straight afterwards.
    picker.action = pickCode(QStringLiteral("A02"));
    QTest::mouseClick(form.scmd員工代號, Qt::LeftButton);
    QVERIFY(picker.opened);
    QCOMPARE(form.txt員工代號->text(), QStringLiteral("A02"));
    QCOMPARE(form.lbl員工姓名->text(), QStringLiteral("陳美玲"));
    QCOMPARE(recordField("加班費1"), QStringLiteral("110"));
    QCOMPARE(overtimeStartOf(form), QStringLiteral("18:30"));
    // Asks the window for its own focus child, which does not depend on the window being the
    // active one after the picker closes.
    QCOMPARE(form.focusWidget(), form.txt備註);
}

void TestVelmora::keyChangeClearsEmployeeFields()
{
    Fixture f;
    QVERIFY(f.open());
    frmVelmora &form = *f;
    form.txt員工代號->setText(QStringLiteral("A01"));
    press(form, Qt::Key_Return);
    // The seed lookup gives no status, so one is put in by hand to have something that must be
    // cleared.
    form.txt狀態->setText(QStringLiteral("二刷"));
    form.txt員工代號->setFocus();
    // Moves the cursor to the end without selecting, so Backspace takes off one character, A01 to
    // A0, as a clerk correcting the code would.
    form.txt員工代號->end(false);
    QTest::keyClick(form.txt員工代號, Qt::Key_Backspace);
    for (QLineEdit *box : {form.txt性別, form.txt部門, form.txt卡號, form.txt狀態})
        QVERIFY2(box->text().isEmpty(), qPrintable(box->objectName()));
    QCOMPARE(form.lbl員工姓名->text(), QString());
    QVERIFY(!form.lbl狀態->isVisible());
    // Nothing of the former employee is left to save: no code, no overtime start.
    QVERIFY(form.lookedUpEmployee().isEmpty());
    QCOMPARE(overtimeStartOf(form), QString());
    // The looked-up row itself waits for the next employee.
    QCOMPARE(recordField("加班費1"), QStringLiteral("100"));
    QCOMPARE(recordField("加班費5_1"), QStringLiteral("分"));
}

void TestVelmora::overtimeStartText_data()
{
    QTest::addColumn<QString>("hour");
    QTest::addColumn<QString>("minute");
    QTest::addColumn<QString>("expected");
    QTest::newRow("18 and 0") << "18"
                              << "0"
                              << "18:00";
    QTest::newRow("18 and 30") << "18"
                               << "30"
                               << "18:30";
    // Blanks around either number are dropped: " 18 " and " 05" are read as 18 and 5.
    QTest::newRow("blanks trimmed") << " 18 "
                                    << " 05"
                                    << "18:05";
    QTest::newRow("no hour") << ""
                             << "30"
                             << "";
    // A blank minute is not taken as 0; hour and minute must both be there for a start to exist.
    QTest::newRow("no minute") << "18"
                               << ""
                               << "";
}

void TestVelmora::overtimeStartText()
{
    QFETCH(QString, hour);
    QFETCH(QString, minute);
    QFETCH(QString, expected);
    Fixture f;
    // A02's stored hour and minute are overwritten before the window opens, so the lookup reads
    // exactly what the row gives.
    QVERIFY(f.temp.exec(QStringLiteral("UPDATE 人事資料 SET 加班起算時 = ?, 加班起算分 = ? WHERE 員工代號 = 'A02'"),
                        {hour, minute}));
    QVERIFY(f.open());
    frmVelmora &form = *f;
    form.txt員工代號->setText(QStringLiteral("A01"));
    press(form, Qt::Key_Return);
    // Looking up A01 first puts a real start in place. The rows that expect "" then show that
    // A02's missing start replaces 18:00 instead of leaving it standing.
    QCOMPARE(overtimeStartOf(form), QStringLiteral("18:00"));
    // The first Enter has moved the focus on, and press() goes to the focused control, so it must
    // be brought back to the code box.
    form.txt員工代號->setFocus();
    form.txt員工代號->setText(QStringLiteral("A02"));
    press(form, Qt::Key_Return);
    QCOMPARE(overtimeStartOf(form), expected);
}

// The window needs a QApplication, which this macro creates, unlike the guiless one.
QTEST_MAIN(TestVelmora)
#include "test_frmVelmora.moc"
