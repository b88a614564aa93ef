// The clock-in save as the clerk runs it with F8: the clock-in row with its
// leave, the lateness row derived in the same transaction, and its failures.
// The save's checks, numbering and duplicates are the clock-record layer's
// (test_clockrecordwindow); one row of each here shows this window's wiring.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include "BrastinFixture.h"
#include "Database.h"

using namespace brastin_test;

namespace {
const QString Day = QStringLiteral("1130510");

// Types a clock-in on the panel and looks the employee up with Enter.
void enterClockIn(frmBrastin &form, const QString &date, const QString &time, const QString &code)
{
    form.txt上班日期->setText(date);
    form.txt上班時間->setText(time);
    form.txt員工代號->setFocus();
    form.txt員工代號->setText(code);
    press(form, Qt::Key_Return);
    // Enter then moves on to the remark.
    QTRY_COMPARE(QApplication::focusWidget(), form.txt備註);
}

// The lateness rows of an employee and day: number|name|date|pay date|minutes|remark.
QStringList latenessRows(TempDatabase &temp, const QString &code, const QString &date)
{
    QStringList rows;
    for (const QStringList &row :
         temp.rows(QStringLiteral("SELECT 遲到單號, 員工姓名, 遲到日期, 發薪日期, 遲到時間, 備註 "
                                  "FROM 遲到資料 WHERE 員工代號 = ? AND 遲到日期 = ? ORDER BY 遲到單號"),
                   {code, date}))
        rows << row.join(QLatin1Char('|'));
    return rows;
}
} // namespace

class TestBrastinSave : public QObject
{
    Q_OBJECT
private slots:
    void init() { resetProcess(); }
    void cleanup() { Clock::reset(); }

    void lateness_data();
    void lateness();
    void payDate_data();
    void payDate();
    void newRecordSaved();
    void refusedNamesItsDateAndTime();
    void secondClockInOfTheDay();
    void latenessNumbersExhausted();

    void editSaved();
};

void TestBrastinSave::lateness_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("typedStart");   // "" keeps the looked-up start
    QTest::addColumn<QString>("typedMinutes"); // the lateness box
    QTest::addColumn<bool>("leave");
    QTest::addColumn<QString>("existing"); // "", "same" or "other" employee's row that day
    QTest::addColumn<QStringList>("expected");

    const QString created = QStringLiteral("1130510001|王小明|1130510|1130605|%1|");
    const QString kept = QStringLiteral("1130510007|舊名|1130510|1130531|%1|原備註");
    // The lateness rule's own cases (the minute boundaries, leave, an
    // existing row, the day's numbering) are test_lateness's; these rows show
    // what the window hands it: the start and lateness boxes, the leave
    // records of the day, the pay settings and the employee's name.
    QTest::newRow("one minute") << "A01"
                                << "08:31:00"
                                << ""
                                << "" << false << "" << QStringList{created.arg(1)};
    QTest::newRow("leave that day") << "A01"
                                    << "09:00:00"
                                    << ""
                                    << "" << true << "" << QStringList();
    QTest::newRow("existing row: minutes replaced") << "A01"
                                                    << "08:46:00"
                                                    << ""
                                                    << "" << false << "same" << QStringList{kept.arg(16)};
    QTest::newRow("zero minutes, typed lateness: row removed") << "A01"
                                                               << "08:30:10"
                                                               << ""
                                                               << "5" << false << "same" << QStringList();
    QTest::newRow("no lateness start") << "A02"
                                       << "10:00:00"
                                       << ""
                                       << "" << false << "" << QStringList();
    QTest::newRow("start typed by the clerk")
        << "A02"
        << "10:00:00"
        << "09:00:00"
        << "" << false << "" << QStringList{QStringLiteral("1130510001|陳美玲|1130510|1130605|60|")};
    QTest::newRow("one-digit start hour read as a number")
        << "A03"
        << "08:45:00"
        << ""
        << "" << false << "" << QStringList{QStringLiteral("1130510001|李大華|1130510|1130605|15|")};
}

void TestBrastinSave::lateness()
{
    QFETCH(QString, code);
    QFETCH(QString, time);
    QFETCH(QString, typedStart);
    QFETCH(QString, typedMinutes);
    QFETCH(bool, leave);
    QFETCH(QString, existing);
    QFETCH(QStringList, expected);
    Window w(false);
    if (leave)
        QVERIFY(w.temp.exec(
            QStringLiteral("INSERT INTO 請假資料 (請假單號, 員工代號, 請假日期, 請假類別) VALUES ('L1', ?, ?, '事假')"),
            {code, Day}));
    if (!existing.isEmpty())
        QVERIFY(w.temp.exec(
            QStringLiteral("INSERT INTO 遲到資料 (遲到單號, 員工代號, 員工姓名, 遲到日期, 發薪日期, 遲到時間, 備註) "
                           "VALUES ('1130510007', ?, '舊名', ?, '1130531', '3', '原備註')"),
            {existing == QLatin1String("same") ? code : QStringLiteral("A02"), Day}));
    QVERIFY(w.open());
    frmBrastin &form = *w;
    enterClockIn(form, Day, time, code);
    if (!typedStart.isEmpty())
        form.txt遲到起算時間->setText(typedStart);
    form.txt遲到時間->setText(typedMinutes);
    press(form, Qt::Key_F8);

    QCOMPARE(shownTexts(), QStringList{QStringLiteral("資料儲存完畢!")});
    // The clock-in is written whatever becomes of the lateness.
    QCOMPARE(
        w.temp.value(QStringLiteral("SELECT COUNT(*) FROM 上班資料 WHERE 上班日期 = ? AND 員工代號 = ?"), {Day, code}),
        QStringLiteral("1"));
    QCOMPARE(latenessRows(w.temp, code, Day), expected);
    if (!expected.isEmpty() && expected.first().endsWith(QLatin1Char('|')))
        QCOMPARE(
            w.temp.value(QStringLiteral("SELECT COUNT(*) FROM 遲到資料 WHERE 員工代號 = ? AND 備註 IS NULL"), {code}),
            QStringLiteral("1"));
    // The clerk's lateness rows get no audit row.
    QCOMPARE(w.temp.count(QStringLiteral("SYSEDIT")), 0);
}

void TestBrastinSave::payDate_data()
{
    QTest::addColumn<QString>("payMethod");
    QTest::addColumn<QString>("payDay");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("expected");
    // PayDateRule's own table is test_lateness's: these show the settings reach it.
    QTest::newRow("method 1: day 25") << "1"
                                      << "25"
                                      << "1130131"
                                      << "1130225";
    QTest::newRow("other method: month end") << "2"
                                             << "05"
                                             << "1140214"
                                             << "1140228";
}

void TestBrastinSave::payDate()
{
    QFETCH(QString, payMethod);
    QFETCH(QString, payDay);
    QFETCH(QString, date);
    QFETCH(QString, expected);
    Window w(false);
    SetAttendanceSettings(payMethod, payDay, FlexOvertime);
    QVERIFY(w.open());
    frmBrastin &form = *w;
    enterClockIn(form, date, QStringLiteral("09:00:00"), QStringLiteral("A01"));
    press(form, Qt::Key_F8);
    QCOMPARE(w.temp.value(QStringLiteral("SELECT 發薪日期 FROM 遲到資料 WHERE 遲到日期 = ?"), {date}), expected);
}

void TestBrastinSave::newRecordSaved()
{
    Window w(false);
    QVERIFY(w.open());
    frmBrastin &form = *w;
    enterClockIn(form, Day, QStringLiteral("09:00:00"), QStringLiteral("王小明"));
    QCOMPARE(form.txt員工代號->text(), QStringLiteral("A01"));
    QCOMPARE(form.txt遲到起算時間->text(), QStringLiteral("08:30:00"));
    form.txt備註->setText(QStringLiteral(" 補登 "));
    form.txt狀態->setText(QStringLiteral("首刷"));
    form.chk請假->setChecked(true);
    press(form, Qt::Key_F8);

    QCOMPARE(shownTexts(), QStringList{QStringLiteral("資料儲存完畢!")});
    QCOMPARE(MessageBox::last().title, QStringLiteral("資料儲存"));
    QCOMPARE(MessageBox::last().icon, MessageBox::Information);
    QCOMPARE(w.temp.rows(QStringLiteral("SELECT * FROM 上班資料")),
             (QVector<QStringList>{{"1130510001", "1130510", "09:00:00", "A01", "補登", "首刷", "1"}}));
    QCOMPARE(latenessRows(w.temp, QStringLiteral("A01"), Day),
             QStringList{QStringLiteral("1130510001|王小明|1130510|1130605|30|")});

    // A fresh record follows, with today's date and the time now.
    QCOMPARE(form.CurrentMode, WindowShell::Mode::Add);
    QCOMPARE(form.txt流水單號->text(), QString());
    QCOMPARE(form.txt員工代號->text(), QString());
    QCOMPARE(form.lbl員工姓名->text(), QString());
    QCOMPARE(form.txt上班日期->text(), QStringLiteral("1130506"));
    QCOMPARE(form.txt上班星期->text(), QStringLiteral("一"));
    QCOMPARE(form.txt上班時間->text(), QStringLiteral("08:45:30"));
    QVERIFY(!form.chk請假->isChecked());
    QCOMPARE(QApplication::focusWidget(), form.txt員工代號);
}

void TestBrastinSave::refusedNamesItsDateAndTime()
{
    // The checks are the clock-record layer's (test_clockrecordwindow): this
    // shows the captions this window gives its date and time.
    Window w(false);
    QVERIFY(w.open());
    frmBrastin &form = *w;
    enterClockIn(form, Day, QString(), QStringLiteral("A01"));
    press(form, Qt::Key_F8);

    QCOMPARE(shownTexts(), QStringList{QStringLiteral("「員工姓名」、「上班日期」、「上班時間」欄位不可為空白!")});
    QCOMPARE(MessageBox::last().title, QStringLiteral("錯誤"));
    QCOMPARE(MessageBox::last().icon, MessageBox::Critical);
    QCOMPARE(w.temp.count(QStringLiteral("上班資料")), 0);
    QCOMPARE(w.temp.count(QStringLiteral("遲到資料")), 0);
}

void TestBrastinSave::secondClockInOfTheDay()
{
    Window w;
    QVERIFY(w.open());
    frmBrastin &form = *w;
    enterClockIn(form, QStringLiteral("1130506"), QStringLiteral("09:30:00"), QStringLiteral("A01"));
    form.txt流水單號->setText(QStringLiteral("1130506099"));
    press(form, Qt::Key_F8);
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("資料重複!")});
    QCOMPARE(MessageBox::last().title, QStringLiteral("儲存錯誤"));
    QCOMPARE(MessageBox::last().icon, MessageBox::Critical);
    QCOMPARE(w.temp.count(QStringLiteral("上班資料")), 5);
    QCOMPARE(latenessRows(w.temp, QStringLiteral("A01"), QStringLiteral("1130506")),
             QStringList{QStringLiteral("1130506001|王小明|1130506|1130605|15|")});
    QCOMPARE(form.CurrentMode, WindowShell::Mode::Add);
    QCOMPARE(form.txt員工代號->text(), QStringLiteral("A01"));
}

void TestBrastinSave::latenessNumbersExhausted()
{
    // The lateness is refused after the clock-in got its number: both go back out.
    Window w(false);
    QVERIFY(w.temp.exec(QStringLiteral("INSERT INTO 遲到資料 (遲到單號, 員工代號, 遲到日期, 遲到時間) "
                                       "VALUES ('1130510999', 'A02', ?, '5')"),
                        {Day}));
    QVERIFY(w.open());
    frmBrastin &form = *w;
    enterClockIn(form, Day, QStringLiteral("09:00:00"), QStringLiteral("A01"));
    press(form, Qt::Key_F8);
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("當日流水單號已達999筆!")});
    QCOMPARE(MessageBox::last().title, QStringLiteral("儲存錯誤"));
    QCOMPARE(w.temp.count(QStringLiteral("上班資料")), 0);
    QCOMPARE(w.temp.count(QStringLiteral("遲到資料")), 1);
    // No number was stored, so none stays in the box.
    QCOMPARE(form.txt流水單號->text(), QString());

    // The next attempt numbers afresh.
    MessageBox::clear();
    QVERIFY(w.temp.exec(QStringLiteral("DELETE FROM 遲到資料")));
    press(form, Qt::Key_F8);
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("資料儲存完畢!")});
    QCOMPARE(w.temp.value(QStringLiteral("SELECT 流水單號 FROM 上班資料")), QStringLiteral("1130510001"));
}

void TestBrastinSave::editSaved()
{
    Window w;
    QVERIFY(w.open());
    frmBrastin &form = *w;
    form.OpenRecordForEdit(NewestSerial);
    QVERIFY(form.chk請假->isChecked());
    form.txt備註->setText(QStringLiteral("改過"));
    form.txt狀態->setText(QStringLiteral("二刷"));
    form.chk請假->setChecked(false);
    // Editing never touches the lateness, even with a typed lateness start.
    form.txt遲到起算時間->setText(QStringLiteral("07:00:00"));
    MessageBox::setNextAnswer(MessageBox::AnswerYes);
    press(form, Qt::Key_F8);

    QCOMPARE(shownTexts(), (QStringList{QStringLiteral("確定更新此筆資料?"), QStringLiteral("資料更新完畢!")}));
    QCOMPARE(MessageBox::shown().at(0).title, QStringLiteral("詢問"));
    QCOMPARE(MessageBox::last().title, QStringLiteral("資料更新"));
    QCOMPARE(w.temp.rows(QStringLiteral("SELECT * FROM 上班資料 WHERE 流水單號 = ?"), {NewestSerial}),
             (QVector<QStringList>{{"1130506001", "1130506", "08:45:00", "A01", "改過", "二刷", "0"}}));
    QCOMPARE(latenessRows(w.temp, QStringLiteral("A01"), QStringLiteral("1130506")),
             QStringList{QStringLiteral("1130506001|王小明|1130506|1130605|15|")});
    QCOMPARE(form.CurrentMode, WindowShell::Mode::Edit);
    QCOMPARE(form.CurrentSerial(), NewestSerial);
    QCOMPARE(form.txt備註->text(), QStringLiteral("改過"));
    QCOMPARE(form.txt遲到時間->text(), QStringLiteral("15"));
}

QTEST_MAIN(TestBrastinSave)
#include "test_save.moc"
