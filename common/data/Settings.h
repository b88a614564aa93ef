#pragma once
// The signed-in user's rights and the settings every program loads at start-up.
#include <QString>

#include "ClockRules.h"
#include "Globals.h"
#include "RuleStatus.h"

// An area's name ("薪資發放", ...): also the column of its box state in 使用者資料明細.
QString RightAreaName(RightArea area);
// Column names of an area's level in 使用者資料 and its detail string in 使用者資料明細.
QString RightLevelColumn(RightArea area);
QString RightDetailColumn(RightArea area);

// Every detail string of the administrator.
inline constexpr QLatin1String AdministratorRightsDetail("11111111111111111111");

// Loads UserRights, CompanyName and the pay, system and attendance settings
// for CurrentUser. A failed attempt is retried at once, ten attempts in all;
// then the tenth attempt's failure is returned, and start-up goes on with
// what was loaded. Shows nothing: LoadSystemSettings (Startup.h) reports it.
RuleStatus ReadSystemSettings();

// Whether the last load of the settings succeeded (or none has run yet).
bool SystemSettingsLoaded();
// One more attempt of the load, showing nothing; false with `error` set when
// the settings still cannot be read.
bool RetrySystemSettings(QString *error);

// True when `rights` has a character other than "0" at 1-based `position`;
// an empty string or a position outside it grants nothing.
bool HasDetailRight(const QString &rights, int position);

// The loaded settings the attendance writers apply, as typed values.
struct AttendanceSettings {
    PaySettings pay;           // PayMethod, PayDay
    bool flexOvertime = false; // FlexOvertime is "1"

    static AttendanceSettings fromTexts(const QString &payMethod, const QString &payDay, const QString &flexOvertime);
};
// PayMethod, PayDay and FlexOvertime as the last load left them, converted
// once by that load.
const AttendanceSettings &LoadedAttendanceSettings();
// Puts PayMethod, PayDay and FlexOvertime in place with their typed values,
// as a load that read these texts does (tests, the process reset).
void SetAttendanceSettings(const QString &payMethod, const QString &payDay, const QString &flexOvertime);
