#pragma once
// The holiday calendar 假日資料 (one row per holiday, keyed by 休假日期): its
// rows, the query page's list, the print selection and the generation of a
// year's holidays from the fixed festivals and the weekends. Every value is
// bound; none of these shows anything.
#include <QString>
#include <QStringList>

#include <optional>

#include "RecordBrowser.h"
#include "RuleStatus.h"

class Database;
class SnapshotModel;

// 假日資料 in 休假日期 order.
const BrowseOrder &holidayOrder();

struct HolidayRow {
    QString date;     // 休假日期
    QString weekday;  // 休假星期
    QString category; // 休假類別
    QString remark;   // 備註
};

// Whether `text` may be stored as a holiday date: seven digits of a real day
// (a year and month alone, as add mode starts with, is not one).
bool isHolidayDate(const QString &text);

// Writes a new row; a date already there fails with a duplicate key.
RuleStatus insertHoliday(Database &db, const HolidayRow &row);
// Rewrites the row of `shownDate` (its date may change); failed with
// "此筆資料已不存在!" when that row is gone.
RuleStatus updateHoliday(Database &db, const QString &shownDate, const HolidayRow &row);
// Deletes the row of `date`; failed with "此筆資料已不存在!" when it is gone.
RuleStatus deleteHoliday(Database &db, const QString &date);
// The row of `date`; none when there is no such row. False on a database error.
RuleStatus readHoliday(Database &db, const QString &date, std::optional<HolidayRow> *row);

// 內容 of the 片語資料 rows of the holiday categories, by 代號.
RuleStatus readHolidayCategories(Database &db, QStringList *categories);

// --- Query and print pages ---------------------------------------------------

struct HolidayQuery {
    QString category;  // a prefix as typed: %, _ and [ match themselves
    QString startDate; // text range, both ends included
    QString endDate;
    QString month; // "" for any month, else the two digits of the date's month
};

// The holidays meeting `criteria` by date, as the five columns of the query
// grid (休假日期, 星期, 類別, 備註, and the date again as H休假日期, the key a
// row is opened by). `model` is left as it was when the query fails.
RuleStatus runHolidayQuery(Database &db, const HolidayQuery &criteria, SnapshotModel *model);

// Every column of the holidays dated `start` to `end` (both included), by date.
RuleStatus selectHolidayPrintRows(Database &db, const QString &start, const QString &end, SnapshotModel *rows);

// --- Year generation -----------------------------------------------------------

// The ROC year typed in the generation dialog: 1 to 999; none (with the
// message to show) for an empty, zero or non-numeric text.
std::optional<int> generationYear(const QString &text, QString *message);

struct Festival {
    QString month; // 月
    QString day;   // 日
    QString category;
    QString remark;
};

// The rows a generation of ROC year `rocYear` offers, in the order it writes
// them: one per festival (in the order given), then every Saturday and Sunday
// as "假日" with no remark. A festival on 29 February is passed over in a
// common year; one whose month and day are no date of any year fails.
RuleStatus planYearHolidays(int rocYear, const QList<Festival> &festivals, QList<HolidayRow> *rows);

// Reads the festivals by month and day, and writes each planned row whose
// date the calendar does not hold yet (a date it holds is never changed);
// `added` counts the rows written. Runs inside the caller's transaction, so a
// failure leaves no part of the year.
RuleStatus generateYearHolidays(Database &db, int rocYear, int *added);
