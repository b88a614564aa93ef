/*
 * Sets up the clock-out kiosk on top of KioskWindow and turns a swipe into one WriteClockOutSwipe
 * call. The constructor describes the window in KioskOptions, has the base build it, and keeps the
 * box pointers that ProcessSwipe reads later.
 */
#include "frmToverin.h"

#include <QLineEdit>

#include "ClockOutSwipe.h"
#include "Settings.h"
#include "DataRoutine.h"
#include "EmployeeRecord.h"
#include "Globals.h"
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

    Form_Load();
}

const QStringList &frmToverin::employeeColumns() const
{
    return OvertimeEmployeeColumns;
}

void frmToverin::ProcessSwipe()
{
    ClockOutSwipe swipe;
    swipe.employee = swipingEmployee;
    swipe.clockOut = {.date = txt下班日期->text().trimmed(), .time = txt下班時間->text().trimmed()};
    // Settings are fetched again at each swipe, not kept in the window.
    const AttendanceSettings settings = LoadedAttendanceSettings();
    swipe.flexOvertime = settings.flexOvertime;
    swipe.pay = settings.pay;
    swipe.identity = {.stationUser = StationUser, .computerName = ComputerName()};
    // WriteClockOutSwipe expects an open transaction, which is requested here. A failed run
    // returns early, so the success message and sound follow only a completed write.
    if (!runDataRoutine(
            {.errorTitle = QStringLiteral("錯誤"), .parent = this, .transaction = true, .letEventsRun = false},
            [&](Database &db) { return WriteClockOutSwipe(db, swipe); }))
        return;
    ShowSwipeResult(QStringLiteral("刷卡成功！"), SwipeSound::Play);
}
