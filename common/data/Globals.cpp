/*
 * Holds the process-wide values and puts them back to their start state in one call. They are
 * plain global variables with no lock around them, so a change shows in the next read.
 * ProgramFolder and NamedPipesChosen work out their answers from the current values on each call
 * and keep nothing. Rights are reached by area: fieldsOf turns a RightArea into a pair of member
 * pointers, and the level and rights accessors apply one of them to their own record.
 */
#include "Globals.h"

#include "Host.h"
#include "Settings.h"

QString ProgramFolder()
{
    QString folder = ProgramFolderOverride.isEmpty() ? Host::programFolder() : ProgramFolderOverride;
    // The size test keeps a lone "/" from becoming empty; "/opt/suite//" loses both end slashes
    // and gives "/opt/suite".
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

bool NamedPipesChosen()
{
    return ConnectMode == QLatin1String("1");
}

namespace {
// The level and the detail string of one area.
struct AreaFields {
    QString UserRightsRecord::*level;
    QString UserRightsRecord::*rights;
};

// A member pointer names a field without an object, so one switch serves both the const and the
// changing accessors. An area without a case of its own ends at the system maintenance fields
// below.
AreaFields fieldsOf(RightArea area)
{
    using R = UserRightsRecord;
    switch (area) {
    case RightArea::Payroll:
        return {&R::PayrollLevel, &R::PayrollRights};
    case RightArea::Overtime:
        return {&R::OvertimeLevel, &R::OvertimeRights};
    case RightArea::Leave:
        return {&R::LeaveLevel, &R::LeaveRights};
    case RightArea::LateDeduction:
        return {&R::LateDeductionLevel, &R::LateDeductionRights};
    case RightArea::BasicData:
        return {&R::BasicDataLevel, &R::BasicDataRights};
    case RightArea::PayrollReport:
        return {&R::PayrollReportLevel, &R::PayrollReportRights};
    case RightArea::Swipe:
        return {&R::SwipeLevel, &R::SwipeRights};
    case RightArea::AttendanceRecord:
        return {&R::AttendanceRecordLevel, &R::AttendanceRecordRights};
    case RightArea::SystemMaintenance:
        break;
    }
    return {&R::SystemMaintenanceLevel, &R::SystemMaintenanceRights};
}
} // namespace

QString &UserRightsRecord::level(RightArea area)
{
    // The "." binds tighter than "->*", so the pair is looked up first and its pointer then
    // applied to this record. The caller gets the stored field itself, and writing to the result
    // changes the record.
    return this->*fieldsOf(area).level;
}
QString &UserRightsRecord::rights(RightArea area)
{
    return this->*fieldsOf(area).rights;
}
const QString &UserRightsRecord::level(RightArea area) const
{
    return this->*fieldsOf(area).level;
}
const QString &UserRightsRecord::rights(RightArea area) const
{
    return this->*fieldsOf(area).rights;
}

// Every process-wide value, then the reset that puts each back: a value
// added here is added to the reset below as well.

QString ProgramName;
QString CommandLine;
QString ProgramFolderOverride;

QString SiteCode;
QString DbServer;
QString DbName;
QString ConnectMode;
QString DataFolder;
QString TempFolder;
QString ConnectionString;
InstallationSettings Installation;

QString CurrentUser;
QString AdminUser;
QString CurrentEmployeeId;
QString StationUser;

UserRightsRecord UserRights;
bool AdministratorSignedIn = false;
int SettingsAttemptCount = 0;

QString PayMethod;
QString PayDay;
QString PayrollSheetDefault;
QString SystemSetting1;
QString SystemSetting2;
QString FlexOvertime;
QString PayrollFlexOvertime;
QString CompanyName;

QString GridBackColorBkg;
QString GridBackColor;
QString GridFixedBackColor;
QString GridFixedForeColor;
QString GridSelBackColor;
QString GridSelForeColor;
QString GridLineColor;

EmployeeRecordArray EmployeeRecord;
QString PrintStartDate;
QString PrintEndDate;
QString PrintKeyword;
QString LaunchXls;
QString LaunchDoc;

void resetProcessValues()
{
    ProgramName.clear();
    CommandLine.clear();

    SiteCode.clear();
    DbServer.clear();
    DbName.clear();
    ConnectMode.clear();
    DataFolder.clear();
    TempFolder.clear();
    ConnectionString.clear();
    // Every member becomes empty, engine included; the default "sqlite" is not filled in here.
    Installation = InstallationSettings();

    CurrentUser.clear();
    AdminUser.clear();
    CurrentEmployeeId.clear();
    StationUser.clear();

    UserRights = UserRightsRecord();
    AdministratorSignedIn = false;
    SettingsAttemptCount = 0;
    // These three are set together through the Settings routine, so they have no clear() lines of
    // their own.
    SetAttendanceSettings(QString(), QString(), QString()); // PayMethod, PayDay, FlexOvertime
    PayrollSheetDefault.clear();
    SystemSetting1.clear();
    SystemSetting2.clear();
    PayrollFlexOvertime.clear();
    CompanyName.clear();

    GridBackColorBkg.clear();
    GridBackColor.clear();
    GridFixedBackColor.clear();
    GridFixedForeColor.clear();
    GridSelBackColor.clear();
    GridSelForeColor.clear();
    GridLineColor.clear();

    EmployeeRecord.fill(QString());
    PrintStartDate.clear();
    PrintEndDate.clear();
    PrintKeyword.clear();
    LaunchXls.clear();
    LaunchDoc.clear();
}
