#include "frmToverin.h"

#include <QFrame>
#include <QLineEdit>

#include "ClockOutSwipe.h"
#include "Settings.h"
#include "DataRoutine.h"
#include "EmployeeRecord.h"
#include "Globals.h"
#include "MessageBox.h"
#include "Screen.h"
#include "Startup.h"

frmToverin::frmToverin(QWidget *parent) : KioskWindow(parent)
{
    setObjectName(QStringLiteral("frmToverin"));
    KioskOptions options;
    options.caption = QStringLiteral("Toverin");
    options.dateBoxName = QStringLiteral("txt下班日期");
    options.dateCaption = QStringLiteral("下班日期:");
    options.timeBoxName = QStringLiteral("txt下班時間");
    options.reasonWord = QStringLiteral("加班");
    options.siblingProgram = QStringLiteral("Velmora");
    options.siblingRight = 6;
    buildKiosk(options);
    txt下班日期 = dateBox();
    txt下班時間 = timeBox();
    cbo加班理由 = reasonBox();

    Frame2 = new QFrame(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setGeometry(twipsRect(240, 5520, 4500, 1500));
    txt狀態 = addFieldBox(Frame2, QStringLiteral("txt狀態"), 0, 0, 1200, 10);
    txt行動電話 = addFieldBox(Frame2, QStringLiteral("txt行動電話"), 1260, 0, 1200, 20);
    txt發送 = addFieldBox(Frame2, QStringLiteral("txt發送"), 2520, 0, 600, 10);
    txt加班起算時間 = addFieldBox(Frame2, QStringLiteral("txt加班起算時間"), 3180, 0, 1200, 10);
    QLineEdit **rates[] = {&txt加班費1, &txt加班費2, &txt加班費3, &txt加班費4, &txt加班費5};
    QLineEdit **units[] = {&txt加班1, &txt加班2, &txt加班3, &txt加班4, &txt加班5};
    for (int i = 0; i < 5; ++i) {
        *rates[i] = addFieldBox(Frame2, QStringLiteral("txt加班費%1").arg(i + 1), i * 900, 480, 840, 20);
        *units[i] = addFieldBox(Frame2, QStringLiteral("txt加班%1").arg(i + 1), i * 900, 960, 840, 10);
    }
    Frame2->hide();

    Form_Load();
}

const QStringList &frmToverin::employeeColumns() const
{
    return OvertimeEmployeeColumns;
}

QList<QLineEdit *> frmToverin::workingFields() const
{
    return {txt行動電話, txt發送,    txt加班起算時間, txt狀態,  txt加班費1, txt加班費2, txt加班費3,
            txt加班費4,  txt加班費5, txt加班1,        txt加班2, txt加班3,   txt加班4,   txt加班5};
}

void frmToverin::ShowEmployee()
{
    auto field = [](const QString &column) { return employeeField(column, OvertimeEmployeeColumns); };
    txt行動電話->setText(field(QStringLiteral("行動電話")));
    txt發送->setText(field(QStringLiteral("發送")));
    QLineEdit *rates[] = {txt加班費1, txt加班費2, txt加班費3, txt加班費4, txt加班費5};
    QLineEdit *units[] = {txt加班1, txt加班2, txt加班3, txt加班4, txt加班5};
    for (int i = 0; i < 5; ++i) {
        // 加班費N is the rate, 加班費N_1 its unit.
        rates[i]->setText(field(QStringLiteral("加班費%1").arg(i + 1)));
        units[i]->setText(field(QStringLiteral("加班費%1_1").arg(i + 1)));
    }
    // Hour and minute as stored; the swipe reads them as numbers.
    txt加班起算時間->setText(StartBoxText(field(QStringLiteral("加班起算時")), field(QStringLiteral("加班起算分"))));
}

void frmToverin::ClearEmployee()
{
    for (QLineEdit *box : workingFields())
        box->clear();
}

void frmToverin::ProcessSwipe()
{
    ClockOutSwipe swipe;
    swipe.employee = swipingEmployee;
    swipe.clockOut = {txt下班日期->text().trimmed(), txt下班時間->text().trimmed()};
    const AttendanceSettings settings = LoadedAttendanceSettings();
    swipe.flexOvertime = settings.flexOvertime;
    swipe.pay = settings.pay;
    swipe.identity = {StationUser, ComputerName()};
    if (!runDataRoutine({QStringLiteral("錯誤"), this, true, false},
                        [&](Database &db) { return WriteClockOutSwipe(db, swipe); }))
        return;
    ShowSwipeResult(QStringLiteral("刷卡成功！"), true);
}
