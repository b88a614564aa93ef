#pragma once
// The status queries' data: for one day, status and department, who has
// clocked out (or in), who has not, who is late and who is on leave, with
// each row's status and reason and the head counts. The clock-out and the
// clock-in programs differ only in what StatusQueryOptions holds.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include <optional>
#include <utility>

#include "ClockTables.h"
#include "RuleStatus.h"

class Database;

// The choices of the status list.
enum class StatusChoice {
    Clocked,    // 已下班 / 已上班
    NotClocked, // 未下班 / 未上班
    Late,       // 遲到 (clock-in program only)
    Leave,      // 請假
    Everyone,   // 全部
};

// What sets the two programs apart.
struct StatusQueryOptions {
    // The window.
    QString caption;                                  // window caption and the exit question's title
    QString formName;                                 // objectName of the window
    QString dateCaption;                              // "下班日期": the date's labels, messages and grid heading 5
    QString timeCaption;                              // "下班時間": grid heading 6
    QString statusCaption;                            // "下班狀況"
    QList<std::pair<StatusChoice, QString>> statuses; // the status list, in its order
    StatusChoice defaultStatus = StatusChoice::NotClocked;
    QVector<int> columnWidths; // the 13 grid columns, 1/256 of a digit's width
    QString siblingProgram;    // second button of Toolbar2
    int siblingRight = 0;      // its position in SwipeRights

    // The data.
    const ClockTable *clock = nullptr; // 下班資料 or 上班資料
    QString dayRecordTable;            // 加班資料: the day's own record looked up for each employee
    QString dayRecordDate;             // 加班日期
    QString dayRecordSerial;           // 加班單號
    QString dayRecordStatus;           // "加班": the status it gives a row

    static StatusQueryOptions forClockOut();
    static StatusQueryOptions forClockIn();

    QString statusText(StatusChoice choice) const;
    // The choice a status list text stands for; none for a text not in the list.
    std::optional<StatusChoice> statusFromText(const QString &text) const;
    bool hasLateList() const;
};

// Grid columns, from 0: the mark, the code, ..., the status and the reason.
namespace StatusColumn {
inline constexpr int Mark = 0;
inline constexpr int Code = 1;
inline constexpr int Date = 4;
inline constexpr int Send = 9;
inline constexpr int Status = 10;
inline constexpr int Reason = 11;
inline constexpr int Count = 13;
} // namespace StatusColumn

// The grid headings: a blank for the mark, 員工代號, ..., 外勞.
QStringList statusGridHeadings(const StatusQueryOptions &options);

// One row of a list as read, with what the look-ups need of the employee's
// other rows of the day.
struct StatusListRow {
    QStringList cells;         // the 13 grid columns, trimmed, null as ""
    bool hasDayRecord = false; // an overtime (lateness) row of the day
    QString dayRecordRemark;   // 備註 of the first of them by number
    bool onLeave = false;      // a leave row of the day
    QString leaveType;         // 請假類別 of the first leave row by number
    QString leaveReason;       // 請假原因 of it
};

// The list statement for a day and, when not empty, a department.
struct StatusListStatement {
    QString sql;
    QVariantList values;
};
StatusListStatement statusListStatement(const StatusQueryOptions &options, StatusChoice choice, const QString &day,
                                        const QString &department);

// Runs the list statement; false with the error on `db` when it fails.
RuleStatus readStatusList(Database &db, const StatusQueryOptions &options, StatusChoice choice, const QString &day,
                          const QString &department, QVector<StatusListRow> *rows);

// The rows the grid ends with, after the look-ups, removals and marks:
// - under 全部 and the clocked list a day record puts its status ("加班",
//   "遲到") and its remark on the row;
// - a row still without a status whose employee is on leave takes the leave
//   type and reason, and leaves every list but 全部 and 請假;
// - a row whose status is set and is not a swipe status ("…刷") is marked "●".
QVector<QStringList> resolveStatusRows(const QVector<StatusListRow> &rows, StatusChoice choice,
                                       const QString &dayRecordStatus);

// Head counts of the day; no count depends on the department.
struct HeadCounts {
    int staff = 0;   // current employees
    int clocked = 0; // employees with a clock row of the day
    int onLeave = 0; // employees with a leave row of the day
    int late = 0;    // employees with a lateness row of the day (clock-in program)
    // Current employees with neither a clock row nor a leave row of the day:
    // each counted once, as the not-clocked list shows them.
    int missing = 0;

    // The count shown for a status.
    int forChoice(StatusChoice choice) const;
};
RuleStatus readHeadCounts(Database &db, const StatusQueryOptions &options, const QString &day, HeadCounts *counts);

// 內容 of the 片語資料 rows of category "A-部門", by 代號, trimmed.
RuleStatus readDepartments(Database &db, QStringList *departments);

// --- The date box -------------------------------------------------------------

enum class QueryDateCheck { Valid, Invalid, Empty };
// The date box's text once padded: a date the list can be asked for is 7
// digits of a real day; a year and month alone (yyyMM) is refused too.
QueryDateCheck checkQueryDate(const QString &text);
// "113年3月5日 星期二" for 1130305; "" for a text that is no 7-digit date.
QString dateBannerText(const QString &roc);

// --- Hand-over to the personnel program -----------------------------------------

// Fills EmployeeRecord (BriefEmployeeColumns) when exactly one 人事資料 row
// has the employee code `code`; former employees count with
// `includeFormer`. The record is erased first and stays so otherwise.
RuleStatus loadBriefEmployee(Database &db, const QString &code, bool includeFormer);

// PTMP.TXT in `folder`: "查詢" and the employee code, each line ended by
// CR LF, in code page 950; written beside it and renamed into place.
QString personnelHandoffPath(const QString &folder);
bool writePersonnelHandoff(const QString &folder, const QString &employeeCode, QString *error = nullptr);
