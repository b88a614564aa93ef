#pragma once
// The fixed festivals (固定假日資料): holidays on the same month and day every
// year. What a festival row must hold, what a cell of the festival editor
// keeps of a typed text, and the reads and the save of the table.
#include <QString>

#include "RecordArray.h"
#include "SheetGrid.h"
#include "RuleStatus.h"

class Database;

// The phrase category whose phrases name holiday categories.
inline constexpr char HolidayCategoryPhrases[] = "E-休假類別";

// The columns of the festival grid, known by their headings.
enum class FestivalColumn { Month, Day, Category, Remark, Other };
FestivalColumn festivalColumn(const QString &heading);

// What a cell receives when an edit in `column` ends with `typed`, and the
// message to show after it ("" for none): months and days of at most
// their byte limit (2 and 100) with two digits at least, categories and
// remarks of at most 10 bytes; a longer text is cut with LeftBytes.
struct FestivalCell {
    QString text;
    QString message;
};
FestivalCell festivalCellText(FestivalColumn column, const QString &typed);

// Digits shown with two digits at least, as a number: "3" is "03", "007" is
// "07", "123" stays; "" and anything but digits stay as they are.
QString atLeastTwoDigits(const QString &text);

// A festival's month and day: two digits each, a month 01 to 12 and a day of
// that month in a leap year (29 February is a festival some years have).
bool isFestivalDate(const QString &month, const QString &day);

// Every 片語資料 row (代號, 類別, 內容) in 代號 order, and every 固定假日資料 row
// (月, 日, 類別, 備註) by month and day. `count` is the number of rows; with
// none, `rows` is emptyRecordArray(). False with the connection's error set.
RuleStatus readPhraseRows(Database &db, RecordArray *rows, int *count);
RuleStatus readFestivalRows(Database &db, RecordArray *rows, int *count);

// Replaces every row of 固定假日資料 by the first `count` rows of `rows` (月,
// 日, 類別, 備註, each trimmed; an empty cell stored as "", never NULL) in one
// transaction, then removes the rows whose four columns are all empty in a
// second. False with the connection's error set; a failure in the first
// transaction leaves the table as it was.
RuleStatus saveFestivalRows(Database &db, const SheetArray &rows, int count);
