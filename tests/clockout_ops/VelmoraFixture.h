#pragma once
// The clock-out window as the tests drive it: a temporary database with a few
// employees and clock-outs, the window opened and activated, keys pressed at
// the focused control, message boxes answered from the script, and the
// employee picker driven once it opens (PickerDriver).
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <functional>
#include <memory>

#include "Clock.h"
#include "Database.h"
#include "EmployeePicker.h"
#include "EmployeeRecord.h"
#include "FormHelpers.h"
#include "Globals.h"
#include "MessageBox.h"
#include "PickerDriver.h"
#include "RecordWindowFixture.h"
#include "TestSupport.h"
#include "Widgets.h"
#include "frmVelmora.h"

namespace VelmoraTest {
inline const QString NewestSerial = QStringLiteral("1130506002");
inline const QString FirstSerial = QStringLiteral("1130505001");

// Browse order of the seeded rows: 1130505001, 1130506003, 1130506001,
// 1130506002; 1130507001 belongs to an employee missing from 人事資料.
inline bool seed(TempDatabase &temp, bool withClockOuts)
{
    const char *employees =
        "INSERT INTO 人事資料 (員工代號, 員工姓名, 性別, 部門, 卡號, 行動電話, 發送, 加班費1, 加班費1_1, 加班費2, "
        "加班費2_1, 加班費3, 加班費3_1, 加班費4, 加班費4_1, 加班費5, 加班費5_1, 加班起算時, 加班起算分, 離職日期) "
        "VALUES "
        "('A01', '王小明', '男', '生產部', 'C001', '0911000001', 'Y', '100', '時', '120', '時', '150', '時', '200', "
        "'時', '90', '分', '18', '0', NULL), "
        "('A02', '陳美玲', '女', '業務部', 'C002', '0911000002', 'N', '110', '時', '130', '時', '160', '時', '210', "
        "'時', '95', '分', '18', '30', ''), "
        "('A03', '王小華', '男', '倉儲部', 'C003', '', '', '', '', '', '', '', '', '', '', '', '', '', '30', NULL), "
        "('B01', '林大同', '男', '生產部', 'C009', '', '', '', '', '', '', '', '', '', '', '', '', '17', '45', "
        "'1120101')";
    if (!temp.exec(QString::fromUtf8(employees)))
        return false;
    if (!withClockOuts)
        return true;
    return temp.exec(QStringLiteral("INSERT INTO 下班資料 (流水單號, 下班日期, 下班時間, 員工代號, 備註, 狀態) VALUES "
                                    "('1130505001', '1130505', '19:00:00', 'A01', '加班', '二刷'), "
                                    "('1130506001', '1130506', '17:00:00', 'A01', '', ''), "
                                    "('1130506002', '1130506', '17:00:00', 'A02', '補登', ''), "
                                    "('1130506003', '1130506', '16:30:00', 'A02', NULL, NULL), "
                                    "('1130507001', '1130507', '18:00:00', 'GONE', '', '')"));
}

struct Fixture : record_window_test::WindowFixture<frmVelmora> {
    explicit Fixture(bool withClockOuts = true)
        : WindowFixture([withClockOuts](TempDatabase &db) { return seed(db, withClockOuts); })
    { }
};

using record_window_test::press;

// The process as a test starts it: the clock fixed at 6 May 2024, 17:05:09.
inline void resetProcess()
{
    resetProcessState(QDateTime(QDate(2024, 5, 6), QTime(17, 5, 9)));
}

// The record buttons; "reload" stays hidden, and a hidden button never
// reads as enabled.
inline bool recordButtonsEnabled(frmVelmora &form, bool enabled)
{
    for (const QString &key : WindowShell::RecordButtonKeys)
        if (key != QLatin1String("reload") && form.Toolbar1->button(key)->isEnabled() != enabled)
            return false;
    return true;
}

} // namespace VelmoraTest
