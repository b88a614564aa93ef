#include "Globals.h"

#include <QTableView>

#include "Host.h"

QString ProgramName;
QString CommandLine;
QString ProgramFolderOverride;

QString ProgramFolder()
{
    QString folder = ProgramFolderOverride.isEmpty() ? Host::programFolder() : ProgramFolderOverride;
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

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

namespace {
template <typename Record, typename Result>
Result &levelOf(Record &r, RightArea area)
{
    switch (area) {
    case RightArea::Payroll: return r.PayrollLevel;
    case RightArea::Overtime: return r.OvertimeLevel;
    case RightArea::Leave: return r.LeaveLevel;
    case RightArea::LateDeduction: return r.LateDeductionLevel;
    case RightArea::BasicData: return r.BasicDataLevel;
    case RightArea::PayrollReport: return r.PayrollReportLevel;
    case RightArea::Swipe: return r.SwipeLevel;
    case RightArea::AttendanceRecord: return r.AttendanceRecordLevel;
    case RightArea::SystemMaintenance: break;
    }
    return r.SystemMaintenanceLevel;
}

template <typename Record, typename Result>
Result &rightsOf(Record &r, RightArea area)
{
    switch (area) {
    case RightArea::Payroll: return r.PayrollRights;
    case RightArea::Overtime: return r.OvertimeRights;
    case RightArea::Leave: return r.LeaveRights;
    case RightArea::LateDeduction: return r.LateDeductionRights;
    case RightArea::BasicData: return r.BasicDataRights;
    case RightArea::PayrollReport: return r.PayrollReportRights;
    case RightArea::Swipe: return r.SwipeRights;
    case RightArea::AttendanceRecord: return r.AttendanceRecordRights;
    case RightArea::SystemMaintenance: break;
    }
    return r.SystemMaintenanceRights;
}
} // namespace

QString &UserRightsRecord::level(RightArea area) { return levelOf<UserRightsRecord, QString>(*this, area); }
QString &UserRightsRecord::rights(RightArea area) { return rightsOf<UserRightsRecord, QString>(*this, area); }
const QString &UserRightsRecord::level(RightArea area) const
{
    return levelOf<const UserRightsRecord, const QString>(*this, area);
}
const QString &UserRightsRecord::rights(RightArea area) const
{
    return rightsOf<const UserRightsRecord, const QString>(*this, area);
}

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

QString PickerSearchText;
EmployeeRecordArray EmployeeRecord;
QPointer<QTableView> HookedGrid;
QString PrintStartDate;
QString PrintEndDate;
QString PrintKeyword;
QString LaunchXls;
QString LaunchDoc;
bool ExitRequested = false;
bool DialogOK = false;
QString DateDialogText;
QString EditMode;
QString EditUserName;
QList<QVariantList> UserRows;
