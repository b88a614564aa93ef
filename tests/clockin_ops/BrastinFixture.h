#pragma once
// The clock-in window on a small company: employees with and without a
// lateness start, a former employee, a foreign worker, and clock-ins of
// 6 May 2024 (the fixed today) and the day before.
#include <QApplication>
#include <QLineEdit>
#include <QtTest>

#include "Clock.h"
#include "EmployeeRecord.h"
#include "Globals.h"
#include "Settings.h"
#include "MessageBox.h"
#include "RecordWindowFixture.h"
#include "TestSupport.h"
#include "frmBrastin.h"

namespace brastin_test {

// Browse order: 1130505001, 1130506002, 1130506003, 1130506001 (newest);
// 1130507001 belongs to an employee missing from 人事資料.
inline const QString FirstSerial = QStringLiteral("1130505001");
inline const QString NewestSerial = QStringLiteral("1130506001");

inline bool seedCompany(TempDatabase &temp, bool withClockIns)
{
    const bool people = temp.exec(QStringLiteral(
        "INSERT INTO 人事資料 (員工代號, 員工姓名, 性別, 部門, 卡號, 聯絡電話, 行動電話, 發送, 遲到起算時, 遲到起算分, "
        "遲到發送時間, 外勞, 離職日期) VALUES "
        "('A01', '王小明', '男', '生產部', 'C001', '02-1111', '0911000001', 'Y', '08', '30', '09:00', '0', NULL), "
        "('A02', '陳美玲', '女', '業務部', 'C002', '02-2222', '0911000002', 'N', '', '', '', '0', ''), "
        "('A03', '李大華', '男', '倉儲部', 'C003', '', '', '', '8', '30', '', '0', NULL), "
        "('F01', '阮文南', '男', '生產部', 'C004', '', '', '', '08', '00', '', '1', NULL), "
        "('B01', '林大同', '男', '生產部', 'C009', '', '', '', '08', '30', '', '0', '1120101')"));
    const bool company = temp.exec(QStringLiteral("INSERT INTO 公司基本資料 (公司名稱) VALUES (' 示範科技 ')"));
    if (!people || !company || !withClockIns)
        return people && company;
    return temp.exec(
               QStringLiteral("INSERT INTO 上班資料 (流水單號, 上班日期, 上班時間, 員工代號, 備註, 狀態, 請假) VALUES "
                              "('1130505001', '1130505', '08:10:00', 'A01', '', '首刷', '0'), "
                              "('1130506001', '1130506', '08:45:00', 'A01', '遲到', '', '1'), "
                              "('1130506002', '1130506', '08:00:00', 'A02', '補登', NULL, NULL), "
                              "('1130506003', '1130506', '08:00:00', 'F01', '', '', '0'), "
                              "('1130507001', '1130507', '08:00:00', 'GONE', '', '', '0')"))
           && temp.exec(QStringLiteral(
               "INSERT INTO 遲到資料 (遲到單號, 員工代號, 員工姓名, 遲到日期, 發薪日期, 遲到時間, 備註) VALUES "
               "('1130506001', 'A01', '王小明', '1130506', '1130605', '15', NULL)"));
}

using record_window_test::press;

// Scripted boxes, a fixed clock and the pay settings of the demo company.
inline void resetProcess()
{
    resetProcessState(QDateTime(QDate(2024, 5, 6), QTime(8, 45, 30)));
    SetAttendanceSettings(QStringLiteral("1"), QStringLiteral("05"), FlexOvertime);
}

struct Window : record_window_test::WindowFixture<frmBrastin> {
    explicit Window(bool withClockIns = true)
        : WindowFixture([withClockIns](TempDatabase &db) { return seedCompany(db, withClockIns); })
    { }
};

} // namespace brastin_test
