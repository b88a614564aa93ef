// The clock-in window's own parts: its toolbar and first activation, the
// record display with the employee and the day's lateness, browsing, the
// delete that takes the lateness row along, reload and the employee lookup
// that fills its lateness fields. What the clock-record windows do alike is
// tested on a bare window (test_clockrecordwindow).
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "BrastinFixture.h"
#include "FormHelpers.h"
#include "Widgets.h"

using namespace brastin_test;

// Works the real clock-in window through its toolbar, keys and boxes, and checks both what it
// shows and what is left in the database. Each test opens its own window on its own seeded
// company, so a deletion in one cannot be seen by another. Message boxes are scripted: an answer
// is set before the action that asks, and the texts shown are compared afterwards. The clock is
// fixed at 08:45:30 on 6 May 2024, on which the expected date, weekday and time rest.
class TestBrastin : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs this before every test function and every data row. Tests that expect no box, or
    // exactly one, rely on starting with none shown.
    void init() { resetProcess(); }
    // Runs after a failed check too, so the fixed clock does not outlast the test that needed it.
    void cleanup() { Clock::reset(); }

    void opensInAddMode();
    void exitQuestionNamesTheWindow();
    void browsingSkipsUnknownEmployees();
    void shownRecord_data();
    void shownRecord();
    void reloadShowsStoredRecord();
    void deleteTakesTheDaysLateness_data();
    void deleteTakesTheDaysLateness();
    void deleteOfRecordGoneMeanwhile();
    void lookupFindsCurrentEmployeesOnly_data();
    void lookupFindsCurrentEmployeesOnly();
    void lookupFillsLatenessFields();
};

void TestBrastin::opensInAddMode()
{
    // Seeded with clock-ins, yet the window starts on a blank new record and not on the newest
    // one.
    Window w;
    QVERIFY(w.open());
    frmBrastin &form = *w;
    QCOMPARE(form.windowTitle(), QStringLiteral("Brastin"));
    QCOMPARE(form.CurrentMode, WindowShell::Mode::Add);
    QVERIFY(form.pic基本資料->isVisible());
    // 2024 less 1911 is 113, hence 1130506; that day is a Monday, shown as 一.
    QCOMPARE(form.txt上班日期->text(), QStringLiteral("1130506"));
    QCOMPARE(form.txt上班星期->text(), QStringLiteral("一"));
    QCOMPARE(form.txt上班時間->text(), QStringLiteral("08:45:30"));
    QVERIFY(!form.chk請假->isChecked());
    QCOMPARE(QApplication::focusWidget(), form.txt員工代號);
    // Print and reload belong to this window; in add mode only save of the
    // record buttons is usable.
    QVERIFY(form.Toolbar1->button(QStringLiteral("print"))->isVisible());
    QVERIFY(form.Toolbar1->button(QStringLiteral("print"))->isEnabled());
    QVERIFY(form.Toolbar1->button(QStringLiteral("reload"))->isVisible());
    for (const QString &key : WindowShell::RecordButtonKeys)
        QCOMPARE(form.Toolbar1->button(key)->isEnabled(), key == QLatin1String("save"));
    for (int panel = 1; panel <= 4; ++panel)
        QCOMPARE(form.StatusBar1->panelText(panel), QString());
    QCOMPARE(form.StatusBar1->panelText(6), QStringLiteral("系統日期"));
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestBrastin::exitQuestionNamesTheWindow()
{
    Window w;
    QVERIFY(w.open());
    frmBrastin &form = *w;
    // The answer has to be waiting before the key is pressed, because the question is asked and
    // answered within press().
    MessageBox::setNextAnswer(MessageBox::AnswerNo);
    press(form, Qt::Key_Escape);
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("確定離開Brastin嗎？")});
    QVERIFY(!form.isUnloaded());
    // The toolbar's exit closes at once. The count stays at 1, the question from Escape, so no
    // second one was asked.
    form.Toolbar1->click(QStringLiteral("exit"));
    QVERIFY(form.isUnloaded());
    QCOMPARE(MessageBox::shown().size(), 1);
}

void TestBrastin::browsingSkipsUnknownEmployees()
{
    Window w;
    QVERIFY(w.open());
    frmBrastin &form = *w;
    // Switching to edit opens the newest record, which goes by date and time: 1130506001 at 08:45
    // comes after 1130506002 and 1130506003 at 08:00, despite its lower number.
    form.Toolbar1->click(QStringLiteral("edit"));
    QCOMPARE(form.CurrentSerial(), NewestSerial);
    form.Toolbar1->click(QStringLiteral("first"));
    QStringList visited{form.CurrentSerial()};
    // Three steps lead from the first record to the newest; the fourth finds no more, shows the
    // notice and stays, which is why NewestSerial is expected twice.
    for (int i = 0; i < 4; ++i) {
        form.Toolbar1->click(QStringLiteral("next"));
        visited << form.CurrentSerial();
    }
    // Equal date and time by number; 1130507001 (no employee row) is never reached.
    QCOMPARE(visited, (QStringList{FirstSerial, QStringLiteral("1130506002"), QStringLiteral("1130506003"),
                                   NewestSerial, NewestSerial}));
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("目前的資料錄位置在最後一筆!")});
    // Ctrl+Home goes to the first record, so Page Up has nothing before it and brings the other
    // notice.
    press(form, Qt::Key_Home, Qt::ControlModifier);
    press(form, Qt::Key_PageUp);
    QCOMPARE(form.CurrentSerial(), FirstSerial);
    QCOMPARE(shownTexts().last(), QStringLiteral("目前的資料錄位置在第一筆!"));
}

void TestBrastin::shownRecord_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QStringList>(
        "boxes"); // number, date, weekday, time, code, name, remark, status, lateness, start, notice, send, mobile
    QTest::addColumn<bool>("leave");
    // The 15 minutes come from 遲到資料, not from the clock-in itself, and the start is put together
    // from the employee's hour 08 and minute 30 as 08:30:00.
    QTest::newRow("late, on leave") << NewestSerial
                                    << QStringList{"1130506001", "1130506", "一",        "08:45:00", "A01",
                                                   "王小明",     "遲到",    "",          "15",       "08:30:00",
                                                   "09:00",      "Y",       "0911000001"}
                                    << true;
    // The NULL status shows as an empty box and the NULL leave flag as unticked. A02 has no start
    // hour or minute, so that box is empty and not filled with stray colons.
    QTest::newRow("no lateness start, nulls")
        << QStringLiteral("1130506002")
        << QStringList{"1130506002", "1130506", "一", "08:00:00", "A02", "陳美玲",    "補登",
                       "",           "",        "",   "",         "N",   "0911000002"}
        << false;
    // A01 does have a lateness row, but for 1130506. This record is of 1130505, so matching by
    // employee alone would wrongly show 15.
    QTest::newRow("lateness of another day not shown")
        << FirstSerial << QStringList{"1130505001", "1130505", "日",       "08:10:00", "A01", "王小明",    "",
                                      "首刷",       "",        "08:30:00", "09:00",    "Y",   "0911000001"}
        << false;
    // Browsing passes over this record, but it can be opened by its number. The code box is empty
    // too, although the record holds GONE: it is filled from the employee row, which does not
    // exist.
    QTest::newRow("employee missing") << QStringLiteral(
        "1130507001") << QStringList{"1130507001", "1130507", "二", "08:00:00", "", "", "", "", "", "", "", "", ""}
                                      << false;
}

void TestBrastin::shownRecord()
{
    QFETCH(QString, serial);
    QFETCH(QStringList, boxes);
    QFETCH(bool, leave);
    Window w;
    QVERIFY(w.open());
    frmBrastin &form = *w;
    // Set to the opposite beforehand, so the check further down passes only if loading the record
    // has set the box itself.
    form.chk請假->setChecked(!leave);
    form.OpenRecordForEdit(serial);
    const QStringList shown{form.txt流水單號->text(),     form.txt上班日期->text(),     form.txt上班星期->text(),
                            form.txt上班時間->text(),     form.txt員工代號->text(),     form.lbl員工姓名->text(),
                            form.txt備註->text(),         form.txt狀態->text(),         form.txt遲到時間->text(),
                            form.txt遲到起算時間->text(), form.txt遲到發送時間->text(), form.txt發送->text(),
                            form.txt行動電話->text()};
    QCOMPARE(shown, boxes);
    // The status label follows this window's status box.
    QCOMPARE(form.lbl狀態->isVisible(), !boxes.at(7).isEmpty());
    // Position 7 is the status: 首刷 gives the label (首刷), and an empty status hides it.
    if (!boxes.at(7).isEmpty())
        QCOMPARE(form.lbl狀態->text(), QLatin1Char('(') + boxes.at(7) + QLatin1Char(')'));
    QCOMPARE(form.chk請假->isChecked(), leave);
    QCOMPARE(form.CurrentSerial(), serial);
    // What identifies the record and the employee is locked while editing; the remark, status,
    // lateness and mobile number checked after this stay open to change.
    for (QLineEdit *box : {form.txt流水單號, form.txt上班日期, form.txt上班時間, form.txt員工代號, form.txt性別,
                           form.txt部門, form.txt卡號})
        QVERIFY2(box->isReadOnly(), qPrintable(box->objectName()));
    for (QLineEdit *box : {form.txt備註, form.txt狀態, form.txt遲到時間, form.txt行動電話})
        QVERIFY2(!box->isReadOnly(), qPrintable(box->objectName()));
    // With the code locked, the button that looks up an employee must be out of use too, or it
    // could put another person on the record.
    QVERIFY(!form.scmd員工代號->isEnabled());
    QCOMPARE(QApplication::focusWidget(), form.txt備註);
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestBrastin::reloadShowsStoredRecord()
{
    Window w;
    QVERIFY(w.open());
    frmBrastin &form = *w;
    form.OpenRecordForEdit(NewestSerial);
    // A change that is never saved, so the old remark can come back only from the database.
    form.txt備註->setText(QStringLiteral("未存"));
    MessageBox::setNextAnswer(MessageBox::AnswerYes);
    form.Toolbar1->click(QStringLiteral("reload"));
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("確定要還原此筆資料?")});
    QCOMPARE(MessageBox::last().title, QStringLiteral("還原詢問"));
    QCOMPARE(form.txt備註->text(), QStringLiteral("遲到"));
}

void TestBrastin::deleteTakesTheDaysLateness_data()
{
    QTest::addColumn<QString>("extraLateness"); // more 遲到資料 rows
    QTest::addColumn<QStringList>("left");      // lateness numbers left afterwards
    // The seeded row of A01 for 1130506 matches the deleted clock-in, and nothing is left.
    QTest::newRow("the day's row") << QString() << QStringList();
    // The first extra row shares only the employee and the second only the date. Both stay, so a
    // row must match on both to be deleted.
    QTest::newRow("other days and employees stay")
        << "('1130505002', 'A01', '1130505', '3'), ('1130506002', 'A02', '1130506', '4')"
        << QStringList{"1130505002", "1130506002"};
    // Only one row goes with the record: 1130506001, the lower number, while 1130506009 of the
    // same employee and day stays.
    QTest::newRow("two rows that day: the first goes")
        << "('1130506009', 'A01', '1130506', '9')" << QStringList{"1130506009"};
}

void TestBrastin::deleteTakesTheDaysLateness()
{
    QFETCH(QString, extraLateness);
    QFETCH(QStringList, left);
    Window w;
    // Added before the window opens, so the rows are there from its first reading of the data.
    if (!extraLateness.isEmpty())
        QVERIFY(w.temp.exec(QStringLiteral("INSERT INTO 遲到資料 (遲到單號, 員工代號, 遲到日期, 遲到時間) VALUES ")
                            + extraLateness));
    QVERIFY(w.open());
    frmBrastin &form = *w;
    form.Toolbar1->click(QStringLiteral("edit"));
    QCOMPARE(form.CurrentSerial(), NewestSerial);
    MessageBox::setNextAnswer(MessageBox::AnswerYes);
    press(form, Qt::Key_F3);
    // The question warns of the lateness row before anything is deleted; the second box reports
    // the result. Their order is part of the check.
    QCOMPARE(shownTexts(), (QStringList{QStringLiteral("若當天有遲到資料,將一併刪除, \n確定要刪除此筆資料?"),
                                        QStringLiteral("資料刪除完畢!")}));
    QCOMPARE(MessageBox::shown().first().title, QStringLiteral("刪除詢問"));
    QCOMPARE(w.temp.value(QStringLiteral("SELECT COUNT(*) FROM 上班資料 WHERE 流水單號 = ?"), {NewestSerial}),
             QStringLiteral("0"));
    QStringList numbers;
    for (const QStringList &row : w.temp.rows(QStringLiteral("SELECT 遲到單號 FROM 遲到資料 ORDER BY 遲到單號")))
        numbers << row.first();
    QCOMPARE(numbers, left);
    // The newest remaining record follows.
    QCOMPARE(form.CurrentMode, WindowShell::Mode::Edit);
    // 1130506002 and 1130506003 share date and time, so the higher number is the newest.
    // 1130507001 is later still but is passed over, as its employee is missing.
    QCOMPARE(form.CurrentSerial(), QStringLiteral("1130506003"));
}

void TestBrastin::deleteOfRecordGoneMeanwhile()
{
    Window w;
    QVERIFY(w.open());
    frmBrastin &form = *w;
    form.OpenRecordForEdit(NewestSerial);
    // Deleted behind the window's back, which still shows the record and only learns of the loss
    // when its own delete finds no row.
    QVERIFY(w.temp.exec(QStringLiteral("DELETE FROM 上班資料 WHERE 流水單號 = ?"), {NewestSerial}));
    MessageBox::setNextAnswer(MessageBox::AnswerYes);
    form.Toolbar1->click(QStringLiteral("del"));
    QCOMPARE(shownTexts().last(), QStringLiteral("此筆資料已不存在!"));
    QCOMPARE(MessageBox::last().title, QStringLiteral("刪除錯誤"));
    // Nothing of the day went with it.
    QCOMPARE(w.temp.count(QStringLiteral("遲到資料")), 1);
    // The window stays on the vanished record instead of moving on to another.
    QCOMPARE(form.CurrentSerial(), NewestSerial);
}

void TestBrastin::lookupFindsCurrentEmployeesOnly_data()
{
    QTest::addColumn<QString>("key");
    // The code expected in the global EmployeeRecord after the lookup, empty when nobody is found.
    QTest::addColumn<QString>("found");
    // The lookup is the clock-record layer's and its scopes the rule's
    // (test_recorddata): this shows the scope this window asks for.
    QTest::newRow("former employee's code") << "B01"
                                            << "";
}

void TestBrastin::lookupFindsCurrentEmployeesOnly()
{
    QFETCH(QString, key);
    QFETCH(QString, found);
    Window w;
    QVERIFY(w.open());
    frmBrastin &form = *w;
    // B01 has a leaving date, 1120101, and so counts as a former employee. Finding nobody brings
    // no message box from the lookup.
    form.LoadEmployee(key);
    QCOMPARE(EmployeeRecord[0], found);
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestBrastin::lookupFillsLatenessFields()
{
    Window w;
    QVERIFY(w.open());
    frmBrastin &form = *w;
    // The code box accepts a name as well: Return looks up 王小明 and replaces the text with the code
    // A01.
    form.txt員工代號->setText(QStringLiteral("王小明"));
    press(form, Qt::Key_Return);
    QCOMPARE(form.txt員工代號->text(), QStringLiteral("A01"));
    QCOMPARE(form.lbl員工姓名->text(), QStringLiteral("王小明"));
    QCOMPARE(form.txt遲到起算時間->text(), QStringLiteral("08:30:00"));
    QCOMPARE(form.txt遲到發送時間->text(), QStringLiteral("09:00"));
    QCOMPARE(form.txt行動電話->text(), QStringLiteral("0911000001"));

    // The next employee has no lateness start: the box does not keep the last one's.
    form.txt員工代號->setFocus();
    // A02 has empty lateness columns, so the two boxes checked below can be empty only if the
    // second lookup clears the 08:30:00 and 09:00 left by A01.
    form.txt員工代號->setText(QStringLiteral("A02"));
    press(form, Qt::Key_Return);
    QCOMPARE(form.lbl員工姓名->text(), QStringLiteral("陳美玲"));
    QCOMPARE(form.txt遲到起算時間->text(), QString());
    QCOMPARE(form.txt遲到發送時間->text(), QString());
}

// Widgets, focus and key presses need a full QApplication, so the guiless main will not do here.
QTEST_MAIN(TestBrastin)
#include "test_frmBrastin.moc"
