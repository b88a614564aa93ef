// The clock-out save driven through the window: the clock-out row, the
// overtime and audit rows a new clock-out derives, and the whole save rolled
// back when the overtime fails. The save's checks, numbering and failures are
// the clock-record layer's (test_clockrecordwindow); one row of each here
// shows this window's captions and table.
#include "VelmoraFixture.h"

#include "AttendanceRows.h"
#include "AttendanceRules.h"
#include "ModalDialogDriver.h"
#include "Settings.h"
#include "Startup.h"

using namespace VelmoraTest;

namespace {
const QString Clerk = QStringLiteral("陳主任");
const QString Station = QStringLiteral("PC07\\clerk");

// Looks the employee up by Enter, as the clerk does, and waits until the
// Enter has moved on to the remark.
bool lookUp(frmVelmora &form, const QString &key)
{
    form.txt員工代號->setFocus();
    form.txt員工代號->setText(key);
    press(form, Qt::Key_Return);
    return QTest::qWaitFor([&form] { return QApplication::focusWidget() == form.txt備註; });
}

bool addClockIn(TempDatabase &temp, const QString &serial, const QString &employee, const QString &date,
                const QString &time)
{
    return temp.exec(
        QStringLiteral("INSERT INTO 上班資料 (流水單號, 上班日期, 上班時間, 員工代號) VALUES (?, ?, ?, ?)"),
        {serial, date, time, employee});
}

QString audit(const QString &po, const QString &user)
{
    return QStringList{po, Station, ComputerName(), user, QStringLiteral("加班"), QStringLiteral("1130506-17:05:09")}
        .join(QLatin1Char('|'));
}

// A whole 加班資料 row as SELECT * reads it: the heading columns, five slots
// of {類別, 開始時, 開始分, 結束時, 結束分, 加班工時, 加班時間, 加班費, 加班費_1, 加班金額},
// then 備註 and 彈性加班.
QStringList overtimeRow(const QStringList &heading, const QList<QStringList> &slotValues, const QString &flexible)
{
    QStringList row = heading;
    for (const QStringList &slot : slotValues)
        row << slot;
    row << QString() << flexible;
    return row;
}

} // namespace

class TestVelmoraSave : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void checksNameItsDateAndTime();
    void newRecordNumberAndDate_data();
    void newRecordNumberAndDate();
    void newClockOutWithOvertime();
    void derivation_data();
    void derivation();
    void existingOvertimeRowUpdated();
    void failureStoresNothing_data();
    void failureStoresNothing();
    void settingsReadAgainBeforeDeriving();
    void noMessageWhileTheSaveHoldsTheDatabase_data();
    void noMessageWhileTheSaveHoldsTheDatabase();
    void secondClockOutOfTheDay();
    void editRewritesClockOutOnly();
};

void TestVelmoraSave::init()
{
    resetProcess();
    CurrentUser = Clerk;
    StationUser = Station;
    SetAttendanceSettings(QStringLiteral("2"), QStringLiteral("05"), QStringLiteral("1"));
}

void TestVelmoraSave::cleanup()
{
    Clock::reset();
}

void TestVelmoraSave::checksNameItsDateAndTime()
{
    // The checks are the clock-record layer's (test_clockrecordwindow): this
    // shows the captions this window gives its date and time.
    Fixture f;
    QVERIFY(f.open());
    frmVelmora &form = *f;
    const auto before = f.temp.rows(QStringLiteral("SELECT * FROM 下班資料 ORDER BY 流水單號"));
    QVERIFY(lookUp(form, QStringLiteral("A01")));
    form.txt下班時間->clear();
    press(form, Qt::Key_F8);

    QCOMPARE(shownTexts(), QStringList{QStringLiteral("「員工姓名」、「下班日期」、「下班時間」欄位不可為空白!")});
    QCOMPARE(MessageBox::last().title, QStringLiteral("錯誤"));
    QCOMPARE(MessageBox::last().icon, MessageBox::Critical);
    QCOMPARE(f.temp.rows(QStringLiteral("SELECT * FROM 下班資料 ORDER BY 流水單號")), before);
    QCOMPARE(f.temp.count(QStringLiteral("加班資料")), 0);
}

void TestVelmoraSave::newRecordNumberAndDate_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("typedNumber");
    QTest::addColumn<QString>("storedDate");
    QTest::addColumn<QString>("storedNumber");
    // The numbering is the clock-record layer's: this shows the table numbered.
    QTest::newRow("next number of the day") << "1130506"
                                            << ""
                                            << "1130506"
                                            << "1130506004";
}

void TestVelmoraSave::newRecordNumberAndDate()
{
    QFETCH(QString, date);
    QFETCH(QString, typedNumber);
    QFETCH(QString, storedDate);
    QFETCH(QString, storedNumber);
    Fixture f;
    QVERIFY(f.open());
    frmVelmora &form = *f;
    QVERIFY(lookUp(form, QStringLiteral("A03")));
    form.txt下班日期->setText(date);
    QTest::keyClicks(form.txt流水單號, typedNumber);
    form.txt備註->setText(QStringLiteral(" 晚退 "));
    form.Toolbar1->click(QStringLiteral("save"));

    QCOMPARE(shownTexts(), QStringList{QStringLiteral("資料儲存完畢!")});
    QCOMPARE(MessageBox::last().title, QStringLiteral("資料儲存"));
    QCOMPARE(MessageBox::last().icon, MessageBox::Information);
    QCOMPARE(f.temp.rows(QStringLiteral("SELECT 流水單號, 下班日期, 下班時間, 員工代號, 備註, 狀態 FROM 下班資料 "
                                        "WHERE 員工代號 = 'A03'")),
             (QVector<QStringList>{{storedNumber, storedDate, "17:05:09", "A03", "晚退", ""}}));
    QCOMPARE(f.temp.value(QStringLiteral("SELECT typeof(狀態) FROM 下班資料 WHERE 員工代號 = 'A03'")),
             QStringLiteral("text"));
}

void TestVelmoraSave::newClockOutWithOvertime()
{
    // Overtime from 18:00 (stored as 18 and 0) to 22:40 with flexible
    // overtime on: two hours in slot 1, two in slot 2, the last 40 minutes in
    // a flexible row at the employee's slot-2 rate of 120 an hour.
    Fixture f(false);
    QVERIFY(addClockIn(f.temp, QStringLiteral("1130506001"), QStringLiteral("A01"), QStringLiteral("1130506"),
                       QStringLiteral("08:00:00")));
    QVERIFY(f.open());
    frmVelmora &form = *f;
    QVERIFY(lookUp(form, QStringLiteral("A01")));
    form.txt下班時間->setText(QStringLiteral("22:40:00"));
    form.txt備註->setText(QStringLiteral("趕工"));
    press(form, Qt::Key_F8);

    QCOMPARE(shownTexts(), QStringList{QStringLiteral("資料儲存完畢!")});
    QCOMPARE(f.temp.rows(QStringLiteral("SELECT * FROM 下班資料")),
             (QVector<QStringList>{{"1130506001", "1130506", "22:40:00", "A01", "趕工", ""}}));

    const QStringList heading1{"1130506001", "A01", "王小明", "1130506", "1130531"};
    const QStringList heading2{"1130506002", "A01", "王小明", "1130506", "1130531"};
    const QStringList slot3{"假日加班1", "", "", "", "", "0", "0", "0", "", "0"};
    const QStringList slot4{"假日加班2", "", "", "", "", "0", "0", "0", "", "0"};
    const QStringList slot5{"加班費3", "", "", "", "", "0", "0", "0", "", "0"};
    const QStringList regular = overtimeRow(heading1,
                                            {{"加班費1", "18", "00", "20", "00", "2", "120", "0", "", "0"},
                                             {"加班費2", "20", "00", "22", "00", "2", "120", "0", "", "0"},
                                             slot3,
                                             slot4,
                                             slot5},
                                            QStringLiteral("0"));
    const QStringList flexible = overtimeRow(heading2,
                                             {{"加班費1", "", "", "", "", "", "", "0", "", "0"},
                                              {"加班費2", "22", "00", "22", "40", "0.67", "40", "120", "時", "80"},
                                              slot3,
                                              slot4,
                                              slot5},
                                             QStringLiteral("1"));
    QCOMPARE(f.temp.rows(QStringLiteral("SELECT * FROM 加班資料 ORDER BY 加班單號")),
             (QVector<QStringList>{regular, flexible}));
    QCOMPARE(auditSummary(f.temp),
             (QStringList{audit("1130506001", Clerk), audit("1130506002", QStringLiteral("(刷卡自動產生)"))}));

    // Ready for the next clock-out.
    QCOMPARE(form.CurrentMode, WindowShell::Mode::Add);
    QCOMPARE(form.txt流水單號->text(), QString());
    QCOMPARE(form.txt員工代號->text(), QString());
    QCOMPARE(form.txt下班日期->text(), QStringLiteral("1130506"));
    QCOMPARE(form.txt下班時間->text(), QStringLiteral("17:05:09"));
    QCOMPARE(QApplication::focusWidget(), form.txt員工代號);
}

void TestVelmoraSave::derivation_data()
{
    QTest::addColumn<QString>("employee");
    QTest::addColumn<QStringList>("clockIns"); // "date time"
    QTest::addColumn<QStringList>("holidays"); // "date weekday"
    QTest::addColumn<QString>("clockOut");     // "date time"
    QTest::addColumn<QString>("flexOvertime");
    QTest::addColumn<QString>("payMethod");
    QTest::addColumn<QStringList>("overtime"); // overtimeSummary
    QTest::addColumn<QStringList>("auditUsers");

    // The overtime rule's own cases (clock-ins, holidays, midnight, the
    // minute boundaries) are test_overtime's; these rows show what the
    // window hands it: the start box, the slot-2 rate boxes, the flexible and
    // pay settings, the signed-in user.
    const QString autoUser = QStringLiteral("(刷卡自動產生)");
    QTest::newRow("no overtime start on a workday")
        << "A03" << QStringList{"1130506 08:00:00"} << QStringList{} << "1130506 22:40:00"
        << "1"
        << "2" << QStringList{} << QStringList{};
    QTest::newRow("start read as numbers")
        << "A01" << QStringList{"1130506 08:00:00"} << QStringList{} << "1130506 19:30:00"
        << "1"
        << "2" << QStringList{"1130506001 1130506 1130531 0 S1=18:00-19:30 1.5h 90m"} << QStringList{Clerk};
    QTest::newRow("flexible overtime off")
        << "A02" << QStringList{"1130506 08:00:00"} << QStringList{} << "1130506 23:10:00"
        << "0"
        << "2" << QStringList{"1130506001 1130506 1130531 0 S1=18:30-20:30 2h 120m S2=20:30-23:10 2.67h 160m"}
        << QStringList{Clerk};
    QTest::newRow("weekday holiday") << "A02" << QStringList{"1130506 09:00:00"} << QStringList{"1130506 一"}
                                     << "1130506 12:00:00"
                                     << "1"
                                     << "2" << QStringList{"1130506001 1130506 1130531 0 S3=09:00-12:00 3h 180m"}
                                     << QStringList{Clerk};
    QTest::newRow("paid on day 5 of the next month")
        << "A01" << QStringList{"1130506 08:00:00"} << QStringList{} << "1130506 19:00:00"
        << "1"
        << "1" << QStringList{"1130506001 1130506 1130605 0 S1=18:00-19:00 1h 60m"} << QStringList{Clerk};
    QTest::newRow("241 minutes: flexible row of 1 minute")
        << "A02" << QStringList{"1130506 08:00:00"} << QStringList{} << "1130506 22:31:00"
        << "1"
        << "2"
        << QStringList{"1130506001 1130506 1130531 0 S1=18:30-20:30 2h 120m S2=20:30-22:30 2h 120m",
                       "1130506002 1130506 1130531 1 S2=22:30-22:31 0.02h 1m 130時=3"}
        << QStringList{Clerk, autoUser};
}

void TestVelmoraSave::derivation()
{
    QFETCH(QString, employee);
    QFETCH(QStringList, clockIns);
    QFETCH(QStringList, holidays);
    QFETCH(QString, clockOut);
    QFETCH(QString, flexOvertime);
    QFETCH(QString, payMethod);
    QFETCH(QStringList, overtime);
    QFETCH(QStringList, auditUsers);
    SetAttendanceSettings(payMethod, PayDay, flexOvertime);
    Fixture f(false);
    int n = 0;
    for (const QString &in : clockIns) {
        const QStringList parts = in.split(QLatin1Char(' '));
        QVERIFY(addClockIn(f.temp, QStringLiteral("IN%1").arg(++n), employee, parts.at(0), parts.at(1)));
    }
    for (const QString &holiday : holidays) {
        const QStringList parts = holiday.split(QLatin1Char(' '));
        QVERIFY(f.temp.exec(QStringLiteral("INSERT INTO 假日資料 (休假日期, 休假星期) VALUES (?, ?)"),
                            {parts.at(0), parts.at(1)}));
    }
    QVERIFY(f.open());
    frmVelmora &form = *f;
    const QStringList out = clockOut.split(QLatin1Char(' '));
    form.txt下班日期->setText(out.at(0));
    QVERIFY(lookUp(form, employee));
    form.txt下班時間->setText(out.at(1));
    press(form, Qt::Key_F8);

    QCOMPARE(shownTexts(), QStringList{QStringLiteral("資料儲存完畢!")});
    QCOMPARE(f.temp.count(QStringLiteral("下班資料")), 1);
    QCOMPARE(overtimeSummary(f.temp), overtime);
    QStringList users;
    for (const QStringList &row : f.temp.rows(QStringLiteral("SELECT \"USER\" FROM SYSEDIT ORDER BY PO")))
        users << row.first();
    QCOMPARE(users, auditUsers);
}

void TestVelmoraSave::existingOvertimeRowUpdated()
{
    // A new clock-out matched to a clock-in whose overtime date has a row
    // already (another shift's overtime, or one typed in) writes its slots
    // into that row in place: its number, name, dates and remark stay, and
    // slot 2, which this clock-out does not plan, keeps its value.
    Fixture f(false);
    QVERIFY(addClockIn(f.temp, QStringLiteral("1130505001"), QStringLiteral("A01"), QStringLiteral("1130505"),
                       QStringLiteral("20:00:00")));
    QVERIFY(f.temp.exec(QStringLiteral(
        "INSERT INTO 加班資料 (加班單號, 員工代號, 員工姓名, 加班日期, 發薪日期, 類別, 開始時, 開始分, 結束時, 結束分, "
        "加班工時, 加班時間, 類別2, 開始時2, 開始分2, 結束時2, 結束分2, 加班工時2, 加班時間2, 備註, 彈性加班) VALUES "
        "('1130505001', 'A01', '舊名', '1130505', '1130430', '加班費1', '18', '00', '20', '00', '2', '120', "
        "'加班費2', '20', '00', '21', '00', '1', '60', '已核', '0')")));
    QVERIFY(f.open());
    frmVelmora &form = *f;
    QVERIFY(lookUp(form, QStringLiteral("A01")));
    form.txt下班時間->setText(QStringLiteral("19:15:00"));
    press(form, Qt::Key_F8);

    QCOMPARE(shownTexts(), QStringList{QStringLiteral("資料儲存完畢!")});
    QCOMPARE(f.temp.rows(QStringLiteral(
                 "SELECT 加班單號, 員工姓名, 加班日期, 發薪日期, 開始時, 開始分, 結束時, 結束分, 加班工時, 加班時間, "
                 "開始時2, 結束時2, 加班時間2, 備註 FROM 加班資料")),
             (QVector<QStringList>{{"1130505001", "舊名", "1130505", "1130430", "18", "00", "19", "15", "1.25", "75",
                                    "20", "21", "60", "已核"}}));
    QCOMPARE(f.temp.count(QStringLiteral("SYSEDIT")), 0);
    QCOMPARE(f.temp.count(QStringLiteral("下班資料")), 1);
}

void TestVelmoraSave::failureStoresNothing_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("message"); // contained in the text shown

    QTest::newRow("overtime row refused")
        << QStringList{"CREATE TRIGGER refuse BEFORE INSERT ON 加班資料 BEGIN SELECT RAISE(ABORT, '加班資料拒收'); END"}
        << "加班資料拒收";
    QTest::newRow("flexible row's audit number taken")
        << QStringList{"CREATE UNIQUE INDEX audit_po ON SYSEDIT (PO)",
                       "INSERT INTO SYSEDIT (PO, KIND) VALUES ('1130506002', '加班')"}
        << "流水單號重複!";
    QTest::newRow("999 overtime numbers that day")
        << QStringList{"INSERT INTO 加班資料 (加班單號, 員工代號, 加班日期) VALUES ('1130506999', 'B01', '1130506')"}
        << "當日流水單號已達999筆!";
}

void TestVelmoraSave::failureStoresNothing()
{
    QFETCH(QStringList, setup);
    QFETCH(QString, message);
    Fixture f(false);
    QVERIFY(addClockIn(f.temp, QStringLiteral("1130506001"), QStringLiteral("A01"), QStringLiteral("1130506"),
                       QStringLiteral("08:00:00")));
    for (const QString &sql : setup)
        QVERIFY2(f.temp.exec(sql), qPrintable(sql));
    const auto clockOuts = f.temp.rows(QStringLiteral("SELECT * FROM 下班資料"));
    const auto overtime = f.temp.rows(QStringLiteral("SELECT * FROM 加班資料"));
    const auto audits = f.temp.rows(QStringLiteral("SELECT * FROM SYSEDIT"));
    QVERIFY(f.open());
    frmVelmora &form = *f;
    QVERIFY(lookUp(form, QStringLiteral("A01")));
    form.txt下班時間->setText(QStringLiteral("22:40:00"));
    form.txt備註->setText(QStringLiteral("趕工"));
    press(form, Qt::Key_F8);

    QCOMPARE(MessageBox::shown().size(), 1);
    QVERIFY2(MessageBox::last().text.contains(message), qPrintable(MessageBox::last().text));
    QCOMPARE(MessageBox::last().title, QStringLiteral("儲存錯誤"));
    QCOMPARE(MessageBox::last().icon, MessageBox::Critical);
    QCOMPARE(f.temp.rows(QStringLiteral("SELECT * FROM 下班資料")), clockOuts);
    QCOMPARE(f.temp.rows(QStringLiteral("SELECT * FROM 加班資料")), overtime);
    QCOMPARE(f.temp.rows(QStringLiteral("SELECT * FROM SYSEDIT")), audits);
    // The clerk's values stay for another try.
    QCOMPARE(form.CurrentMode, WindowShell::Mode::Add);
    QCOMPARE(form.txt員工代號->text(), QStringLiteral("A01"));
    QCOMPARE(form.txt下班時間->text(), QStringLiteral("22:40:00"));
    QCOMPARE(form.txt備註->text(), QStringLiteral("趕工"));
    QVERIFY(form.Toolbar1->button(QStringLiteral("save"))->isEnabled());
    // The number the save gave was never stored: the box is empty again.
    QCOMPARE(form.txt流水單號->text(), QString());
}

void TestVelmoraSave::settingsReadAgainBeforeDeriving()
{
    // Settings that failed at start-up are read once more by the save (the
    // clock-record layer's); this shows the overtime made with them.
    Fixture f(false);
    QVERIFY(addClockIn(f.temp, QStringLiteral("1130506001"), QStringLiteral("A01"), QStringLiteral("1130506"),
                       QStringLiteral("08:00:00")));
    QVERIFY(f.temp.exec(QStringLiteral("INSERT INTO 發薪日期設定 (發薪方式, 發薪日期) VALUES ('1', '05')")));
    QVERIFY(f.temp.exec(QStringLiteral("INSERT INTO 人事差勤預設 (加班超時新增彈性加班) VALUES ('1')")));
    // The start-up load fails: its settings stay empty.
    QVERIFY(f.temp.exec(QStringLiteral("ALTER TABLE 人事差勤預設 RENAME TO 人事差勤預設_暫")));
    ConnectionString = f.temp.connectionString();
    SetAttendanceSettings(QString(), QString(), QString());
    LoadSystemSettings();
    QCOMPARE(MessageBox::last().title, QStringLiteral("取得系統相關設定資料錯誤"));
    QVERIFY(!SystemSettingsLoaded());
    QVERIFY(f.temp.exec(QStringLiteral("ALTER TABLE 人事差勤預設_暫 RENAME TO 人事差勤預設")));

    QVERIFY(f.open());
    frmVelmora &form = *f;
    QVERIFY(lookUp(form, QStringLiteral("A01")));
    form.txt下班時間->setText(QStringLiteral("22:40:00"));
    MessageBox::clear();
    press(form, Qt::Key_F8);

    QCOMPARE(shownTexts(), QStringList{QStringLiteral("資料儲存完畢!")});
    // Paid on the 5th of the next month, and the flexible row made.
    QCOMPARE(f.temp.rows(QStringLiteral("SELECT 發薪日期, 彈性加班 FROM 加班資料 ORDER BY 加班單號")),
             (QVector<QStringList>{{"1130605", "0"}, {"1130605", "1"}}));
    QVERIFY(SystemSettingsLoaded());
}

void TestVelmoraSave::noMessageWhileTheSaveHoldsTheDatabase_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("message");
    // The message's timing is the clock-record layer's: this shows the
    // overtime's failure reported after its transaction as well.
    QTest::newRow("999 overtime numbers that day")
        << "INSERT INTO 加班資料 (加班單號, 員工代號, 加班日期) VALUES ('1130506999', 'B01', '1130506')"
        << "當日流水單號已達999筆!";
}

void TestVelmoraSave::noMessageWhileTheSaveHoldsTheDatabase()
{
    // A message waits for the clerk: the save's transaction and connection
    // must be gone by then, or the database stays held meanwhile.
    QFETCH(QString, setup);
    QFETCH(QString, message);
    Fixture f(false);
    QVERIFY(addClockIn(f.temp, QStringLiteral("1130506001"), QStringLiteral("A01"), QStringLiteral("1130506"),
                       QStringLiteral("08:00:00")));
    QVERIFY(f.temp.exec(setup));
    QVERIFY(f.open());
    frmVelmora &form = *f;
    QVERIFY(lookUp(form, QStringLiteral("A01")));
    form.txt下班時間->setText(QStringLiteral("22:40:00"));
    const QStringList before = openConnections();
    const auto clockOuts = f.temp.rows(QStringLiteral("SELECT * FROM 下班資料"));
    {
        AnsweredMessageBoxes boxes;
        press(form, Qt::Key_F8);
        QCOMPARE(boxes.texts, QStringList{message});
        QCOMPARE(boxes.openWhileShown, QList<QStringList>{before});
    }
    QCOMPARE(f.temp.rows(QStringLiteral("SELECT * FROM 下班資料")), clockOuts);
    QCOMPARE(form.CurrentMode, WindowShell::Mode::Add);
}

void TestVelmoraSave::secondClockOutOfTheDay()
{
    // The one-record-a-day test is the clock-record layer's: this shows it
    // on this window's table.
    Fixture f;
    QVERIFY(f.open());
    frmVelmora &form = *f;
    const auto before = f.temp.rows(QStringLiteral("SELECT * FROM 下班資料 ORDER BY 流水單號"));
    QVERIFY(lookUp(form, QStringLiteral("A01")));
    press(form, Qt::Key_F8);

    QCOMPARE(shownTexts(), QStringList{QStringLiteral("資料重複!")});
    QCOMPARE(MessageBox::last().title, QStringLiteral("儲存錯誤"));
    QCOMPARE(f.temp.rows(QStringLiteral("SELECT * FROM 下班資料 ORDER BY 流水單號")), before);
    QCOMPARE(f.temp.count(QStringLiteral("加班資料")), 0);
    QCOMPARE(form.CurrentMode, WindowShell::Mode::Add);
}

void TestVelmoraSave::editRewritesClockOutOnly()
{
    Fixture f;
    QVERIFY(addClockIn(f.temp, QStringLiteral("1130505001"), QStringLiteral("A01"), QStringLiteral("1130505"),
                       QStringLiteral("08:00:00")));
    QVERIFY(f.temp.exec(QStringLiteral("INSERT INTO 加班資料 (加班單號, 員工代號, 加班日期, 加班時間) "
                                       "VALUES ('1130505001', 'A01', '1130505', '60')")));
    const auto overtime = f.temp.rows(QStringLiteral("SELECT * FROM 加班資料"));
    QVERIFY(f.open());
    frmVelmora &form = *f;
    form.OpenRecordForEdit(FirstSerial);
    MessageBox::setNextAnswer(MessageBox::AnswerYes);
    QTest::mouseClick(form.txt流水單號, Qt::LeftButton);
    form.txt流水單號->setText(QStringLiteral("1130505009"));
    // A changed time is stored, but the overtime is never derived again.
    form.txt下班時間->setText(QStringLiteral("21:00:00"));
    form.txt備註->setText(QStringLiteral("改為九點"));
    MessageBox::setNextAnswer(MessageBox::AnswerYes);
    form.Toolbar1->click(QStringLiteral("save"));

    QCOMPARE(shownTexts(), (QStringList{QStringLiteral("確定修改流水單號?"), QStringLiteral("確定更新此筆資料?"),
                                        QStringLiteral("資料更新完畢!")}));
    QCOMPARE(MessageBox::last().title, QStringLiteral("資料更新"));
    QCOMPARE(f.temp.rows(QStringLiteral("SELECT * FROM 下班資料 WHERE 員工代號 = 'A01' ORDER BY 流水單號")),
             (QVector<QStringList>{{"1130505009", "1130505", "21:00:00", "A01", "改為九點", "二刷"},
                                   {"1130506001", "1130506", "17:00:00", "A01", "", ""}}));
    QCOMPARE(f.temp.rows(QStringLiteral("SELECT * FROM 加班資料")), overtime);
    QCOMPARE(f.temp.count(QStringLiteral("SYSEDIT")), 0);
    // The saved record is shown again in edit mode.
    QCOMPARE(form.CurrentMode, WindowShell::Mode::Edit);
    QCOMPARE(form.CurrentSerial(), QStringLiteral("1130505009"));
    QCOMPARE(form.txt備註->text(), QStringLiteral("改為九點"));
    QVERIFY(form.txt流水單號->isReadOnly());
    QVERIFY(!form.SerialEditing());
}

QTEST_MAIN(TestVelmoraSave)
#include "test_save.moc"
