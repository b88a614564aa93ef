#pragma once
// The users program on a small company: four employees (one has left), the
// administrator 王大明 and the clerk 陳美玲 with rights in both tables, and
// the clerk 李小華 who has no detail row.
#include <QtTest>

#include "Globals.h"
#include "MessageBox.h"
#include "RecordWindowFixture.h"
#include "Settings.h"
#include "Startup.h"
#include "TestSupport.h"

namespace users_test {

inline const QString Admin = QStringLiteral("王大明");
inline const QString Clerk = QStringLiteral("陳美玲");
inline const QString ClerkWithoutDetail = QStringLiteral("李小華");

inline bool seedCompany(TempDatabase &temp)
{
    return temp.exec(QStringLiteral("INSERT INTO 人事資料 (員工代號, 員工姓名, 離職日期) VALUES "
                                    "('A01', '王大明', NULL), ('A02', '陳美玲', ''), "
                                    "('A03', '林志強', '1120101'), ('A04', '李小華', NULL)"))
           && temp.exec(QStringLiteral(
               "INSERT INTO 使用者資料 (管理者, 使用者, 密碼, 薪資發放權限, 加班作業權限, 請假作業權限, 遲到扣款權限, "
               "基本資料權限, 薪資報表權限, 刷卡作業權限, 差勤記錄權限, 系統維護權限) VALUES "
               "('Y', '王大明', 'boss', '1', '1', '1', '1', '1', '1', '1', '1', '1'), "
               "('N', '陳美玲', 'mei', '0', '1', '0', '0', ' 2 ', '0', '2', '1', '0'), "
               "('N', '李小華', NULL, '0', '0', '0', '0', '0', '0', '0', '0', '0')"))
           && temp.exec(QStringLiteral(
               "INSERT INTO 使用者資料明細 (使用者, 薪資發放, 加班作業, 請假作業, 遲到扣款, 基本資料, 薪資報表, "
               "刷卡作業, "
               "差勤記錄, 系統維護, 薪資發放細部, 加班作業細部, 請假作業細部, 遲到扣款細部, 基本資料細部, "
               "薪資報表細部, "
               "刷卡作業細部, 差勤記錄細部, 系統維護細部) VALUES "
               "('王大明', '1', '1', '1', '1', '1', '1', '1', '1', '1', '1', '1', '1', '1', '11111111', '11111111', "
               "'11111111', '11111111', '11111111'), "
               "('陳美玲', '0', '1', '0', '0', '0', '0', ' 1 ', '0', '0', '0', '1', '0', '0', '10000000', '00000000', "
               "'11111100', '1', '00000000')"));
}

// The process reset, and the administrator signed in.
inline void resetProcess()
{
    resetProcessState();
    CurrentUser = AdminUser = Admin;
    AdministratorSignedIn = true;
}

template <typename Form>
struct Window : record_window_test::WindowFixture<Form> {
    Window() : record_window_test::WindowFixture<Form>([](TempDatabase &db) { seedCompany(db); }) { }
};

// The signed-in user's rights as every program loads them at start-up.
inline void loadRightsOf(const QString &user)
{
    CurrentUser = user;
    UserRights = UserRightsRecord();
    LoadSystemSettings();
}

using record_window_test::press;

} // namespace users_test
