#pragma once
// The pure attendance rules shared by the clerk programs, the two card
// stations and the import: pay date, swipe state, lateness minutes and the
// overtime split. Plain values in, plain values out: no widgets, no database.
#include <QString>
#include <QTime>
#include <QVector>
#include <optional>

#include "ExactDecimal.h"
#include "RuleStatus.h"

// --- Plain values ---------------------------------------------------------

struct HourMinute {
    int hour = 0;
    int minute = 0;
};

// A start of day kept in two personnel columns (遲到起算時/分, 加班起算時/分),
// read as numbers: none when either is empty or they are no time of day.
std::optional<HourMinute> StartFromColumns(const QString &hourText, const QString &minuteText);
// The same kept in one "H:M[:S]" box, as the forms hold it.
std::optional<HourMinute> StartFromText(const QString &text);
// What a kiosk's hidden start box holds for the two columns: hour, ":",
// minute and ":00" as stored; "" when either is empty.
QString StartBoxText(const QString &hourText, const QString &minuteText);

// A stored clock moment: RocDate and "HH:MM:SS".
struct ClockMoment {
    QString date;
    QString time;
};

// PayMethod and PayDay as the pay date rule applies them.
struct PaySettings {
    enum class Method {
        MonthEnd,     // any PayMethod but "1": the last day of the governing month
        NextMonthDay, // PayMethod "1": day `day` of the next month
    };
    Method method = Method::MonthEnd;
    std::optional<int> day; // PayDay, 1 to 31; none when it names no such day

    // From the stored texts: PayMethod exactly "1" pays on a day of the next
    // month; PayDay is one or two digits, blanks trimmed.
    static PaySettings fromTexts(const QString &payMethod, const QString &payDay);
};

// The unit of an overtime rate (加班費N_1).
struct RateUnit {
    enum class Per { Hour, Minute };
    Per per = Per::Minute;
    QString text; // as stored, blanks trimmed; a row that names the unit writes it so

    // "時" pays per hour, anything else per minute.
    static RateUnit fromText(const QString &stored);
};

// Who and where, for the audit rows (StationUser, ComputerName).
struct AuditIdentity {
    QString stationUser;
    QString computerName;
};

// USER of the audit rows written for a station, the import, and the clerk's
// flexible-overtime rows.
QString autoAuditUser(); // "(刷卡自動產生)"

// --- Pure rules -----------------------------------------------------------

// PayDateRule: on NextMonthDay the pay day of the month after the governing
// date's month (a day past the month's end moved to its last day), on
// MonthEnd the last day of the governing date's month. "" when the governing
// date is no RocDate, or NextMonthDay has no pay day.
QString PayDateRule(const QString &governingDate, const PaySettings &pay);

// SwipeState of the ordinal-th clock row of an employee and day (from 1):
// "首刷", then 二刷 ... 九十九刷.
QString SwipeState(int ordinal);

// LatenessRule: whole minutes from the lateness start to the clock-in, the
// clock-in's seconds dropped; late only when above 0.
int LatenessRule(const HourMinute &start, const QTime &clockIn);

// The hours text of a number of minutes: rounded to two decimals, without
// trailing zeros ("2", "1.5", "0.33").
QString OvertimeHoursText(int minutes);

// --- Overtime ---------------------------------------------------------------

// How each writer applies the overtime rule.
struct OvertimeOptions {
    enum class DateFrom {
        ClockIn,  // clerk, station: the shift's overtime belongs to the day it began
        ClockOut, // import: the line's date
    };
    bool flexOvertime = false;         // FlexOvertime is "1"
    bool requireOvertimeStart = false; // station: no overtime start, no overtime at all
    DateFrom overtimeDate = DateFrom::ClockIn;
    QString regularAuditUser;             // USER of a new regular row's audit row
    bool auditHolidayRow = true;          // station: false
    bool zeroSlot1OnNewHolidayRow = true; // import: slot 1's hours stay without value

    static OvertimeOptions forClerk(bool flexOvertime, const QString &currentUser);
    static OvertimeOptions forStation(bool flexOvertime);
    static OvertimeOptions forImport(bool flexOvertime);
};

struct OvertimeInput {
    std::optional<ClockMoment> clockIn;    // MatchingClockIn; none: no overtime
    std::optional<QString> holidayWeekday; // 休假星期 when the clock-in date is a holiday
    ClockMoment clockOut;
    std::optional<HourMinute> overtimeStart; // 加班起算時/分
    // The employee's 加班費2 (ExactDecimal::leadingNumberOf); none when it
    // has too many digits, which refuses a flexible row.
    std::optional<ExactDecimal> rate2 = ExactDecimal();
    RateUnit unit2; // 加班費2_1
    PaySettings pay;
};

// Values of one of the five slots of an overtime row.
struct OvertimeSlot {
    int number = 0;   // 1 to 5
    QString category; // written again when not empty (holiday slots)
    QString startHour;
    QString startMinute;
    QString endHour;
    QString endMinute;
    QString hours;   // 加班工時N
    QString minutes; // 加班時間N
};

// The minutes beyond 240 on a workday, in the row whose 彈性加班 is "1".
struct FlexOvertimeRow {
    OvertimeSlot slot; // slot 2
    QString rate;      // 加班費2
    QString unit;      // 加班費2_1
    qint64 amount = 0; // 加班金額2
};

// Which of a clock-out's two overtime rows a row is; whether its slot 1
// starts with hours and minutes "0" or without a value.
enum class OvertimeRow { Regular, Flexible };
enum class SlotOneHours { None, Zero };

struct OvertimePlan {
    QString overtimeDate; // 加班日期
    QString payDate;      // 發薪日期
    bool holiday = false;
    int minutes = 0;
    QVector<OvertimeSlot> regular; // slots of the regular row; empty: no overtime
    std::optional<FlexOvertimeRow> flexible;

    bool isEmpty() const { return regular.isEmpty(); }
};

// OvertimeSplit: the rows one clock-out writes. An empty plan writes nothing.
RuleStatus OvertimeSplit(const OvertimeInput &input, const OvertimeOptions &options, OvertimePlan *plan);

// The category text of overtime slot 1 to 5 (加班費1 ... 加班費3).
QString overtimeCategory(int slot);
