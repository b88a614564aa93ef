#pragma once
// Process-wide values every program shares: where the database is, who is
// signed in, the rights and settings loaded at start-up, the record and print
// range handed between a window and its routines. A dialog's results are the
// dialog's own, read from it after it closes.
//
// Every value here has its start value put back by resetProcessValues(): a
// new one gets its line there too (Globals.cpp, beside the definitions).
#include <QLatin1String>
#include <QString>

#include <array>

// ---------------------------------------------------------------------------
// The program itself
// ---------------------------------------------------------------------------

// The token the suite's starters put on the command line; a program started
// without it refuses to run.
inline constexpr QLatin1String LaunchSwitch("ATTSUITE");

// The running program's name ("Velmora", ...), set by Main.
extern QString ProgramName;
// The command line: the program's arguments joined by single blanks.
extern QString CommandLine;
// When not empty, used as the program folder (tests).
extern QString ProgramFolderOverride;
// The folder of the program files, without a trailing "/".
QString ProgramFolder();

// ---------------------------------------------------------------------------
// Configuration file and connection
// ---------------------------------------------------------------------------

extern QString SiteCode; // "C": a client that follows the shared configuration file
extern QString DbServer;
extern QString DbName;
extern QString ConnectMode; // "1": named pipes (kept and written back only)
extern QString DataFolder;  // ends in "/"
extern QString TempFolder;  // ends in "/"
// ConnectMode asks for named pipes.
bool NamedPipesChosen();

// The connection string every database operation opens its own connection with.
extern QString ConnectionString;

// Installation settings (Feldrin.ini in the program folder).
struct InstallationSettings {
    QString engine;       // "sqlite" (default) or "sqlserver"
    QString databaseFile; // SQLite file; empty: Feldrin.db in DataFolder
    QString sqlLoginName;
    QString sqlLoginPassword; // only ever in memory and in ConnectionString
    QString odbcDriver;       // default FreeTDS
};
extern InstallationSettings Installation;

// ---------------------------------------------------------------------------
// Identity
// ---------------------------------------------------------------------------

extern QString CurrentUser;       // signed-in user ("-NAME=")
extern QString AdminUser;         // administrator as handed over ("-AD=")
extern QString CurrentEmployeeId; // "-ID=" to the end of the line; only passed on
extern QString StationUser;       // computer name "\" Windows user name

// ---------------------------------------------------------------------------
// Rights and settings
// ---------------------------------------------------------------------------

// The nine right areas, in the order of their table columns.
enum class RightArea {
    Payroll,
    Overtime,
    Leave,
    LateDeduction,
    BasicData,
    PayrollReport,
    Swipe,
    AttendanceRecord,
    SystemMaintenance
};
inline constexpr int RightAreaCount = 9;

// The signed-in user's level ("1" all, "2" some, "0" none) and detail string
// (one "1"/"0" per detail right) of each area.
struct UserRightsRecord {
    QString PayrollLevel, OvertimeLevel, LeaveLevel, LateDeductionLevel, BasicDataLevel, PayrollReportLevel, SwipeLevel,
        AttendanceRecordLevel, SystemMaintenanceLevel;
    QString PayrollRights, OvertimeRights, LeaveRights, LateDeductionRights, BasicDataRights, PayrollReportRights,
        SwipeRights, AttendanceRecordRights, SystemMaintenanceRights;

    QString &level(RightArea area);
    QString &rights(RightArea area);
    const QString &level(RightArea area) const;
    const QString &rights(RightArea area) const;
};
extern UserRightsRecord UserRights;
// The signed-in user is the administrator: not empty, equal to AdminUser, and
// marked "Y" in 使用者資料 (set by LoadSystemSettings).
extern bool AdministratorSignedIn;

// Consecutive attempts of the settings load; back to 0 after a successful one.
extern int SettingsAttemptCount;

// PayMethod, PayDay and FlexOvertime as loaded; the writers apply their typed
// values, LoadedAttendanceSettings() (Settings.h).
extern QString PayMethod;           // "1": day PayDay of the next month; else month end
extern QString PayDay;              // two digits
extern QString PayrollSheetDefault; // held only
extern QString SystemSetting1;      // held only
extern QString SystemSetting2;      // held only
extern QString FlexOvertime;        // "1": overtime beyond 240 minutes gets its own row
extern QString PayrollFlexOvertime; // held only
extern QString CompanyName;

// ---------------------------------------------------------------------------
// Grid colours: decimal text of a Windows colour number
// ---------------------------------------------------------------------------

extern QString GridBackColorBkg;
extern QString GridBackColor;
extern QString GridFixedBackColor;
extern QString GridFixedForeColor;
extern QString GridSelBackColor;
extern QString GridSelForeColor;
extern QString GridLineColor;

// ---------------------------------------------------------------------------
// Hand-over values between forms and programs
// ---------------------------------------------------------------------------

// One 人事資料 row by column position; element 0 empty means no employee.
using EmployeeRecordArray = std::array<QString, 101>;
extern EmployeeRecordArray EmployeeRecord;

// The print range of a record form's print panel.
extern QString PrintStartDate;
extern QString PrintEndDate;
extern QString PrintKeyword;

// Sent after " -XLS=" and " -DOC=" when a program starts a sibling; nothing sets them.
extern QString LaunchXls;
extern QString LaunchDoc;

// ---------------------------------------------------------------------------

// Puts every value above back to what a fresh process holds, but
// ProgramFolderOverride: it points at a folder and holds no state.
void resetProcessValues();
