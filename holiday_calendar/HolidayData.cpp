/*
 * Stores, finds and generates the rows of the holiday calendar, whose key is a seven-digit ROC
 * date such as "1130228". Because the dates are text of one width, ranges and sorting compare them
 * as strings. The year generation reads the festivals, has planYearHolidays lay out the rows in
 * memory, and writes them through insertHoliday. Failures are returned as a RuleStatus for the
 * caller to show, and transactions are left to the caller as well.
 */
#include "HolidayData.h"

#include <QDate>

#include "Database.h"
#include "FixedHolidays.h"
#include "KeyedRecordWindow.h"
#include "RocDate.h"
#include "TextHelpers.h"
#include "Widgets.h"

namespace {
// Keeps a null text apart from an empty one: the first is bound as SQL NULL, the second as "".
QVariant nullable(const QString &text)
{
    return text.isNull() ? QVariant() : QVariant(text);
}

// The order must match the column list of the INSERT and the SET clause of the UPDATE, which both
// bind these values by position.
QVariantList rowValues(const HolidayRow &row)
{
    return {row.date.trimmed(), row.weekday.trimmed(), row.category.trimmed(), nullable(row.remark.trimmed())};
}
} // namespace

const BrowseOrder &holidayOrder()
{
    static const BrowseOrder order = BrowseOrder::byDate(QStringLiteral("假日資料"), QStringLiteral("休假日期"));
    return order;
}

bool isHolidayDate(const QString &text)
{
    return text.size() == 7 && allDigits(text) && CheckDateROC(text) == 0;
}

RuleStatus insertHoliday(Database &db, const HolidayRow &row)
{
    return RuleStatus::fromDatabase(
        db, db.exec(QStringLiteral("INSERT INTO 假日資料 (休假日期, 休假星期, 休假類別, 備註) VALUES (?, ?, ?, ?)"),
                    rowValues(row)));
}

RuleStatus updateHoliday(Database &db, const QString &shownDate, const HolidayRow &row)
{
    int changed = 0;
    QVariantList values = rowValues(row);
    // The old date goes last, for the placeholder in the WHERE clause; the new date is already the
    // first value.
    values << shownDate.trimmed();
    if (!db.exec(QStringLiteral("UPDATE 假日資料 SET 休假日期 = ?, 休假星期 = ?, 休假類別 = ?, 備註 = ? "
                                "WHERE 休假日期 = ?"),
                 values, &changed))
        return RuleStatus::fromDatabase(db);
    // The statement succeeds even when no row has the old date, so the count is what tells a
    // vanished record from a saved one.
    return changed > 0 ? RuleStatus() : RuleStatus::failed(recordGoneMessage());
}

RuleStatus deleteHoliday(Database &db, const QString &date)
{
    int deleted = 0;
    if (!db.exec(QStringLiteral("DELETE FROM 假日資料 WHERE 休假日期 = ?"), {date.trimmed()}, &deleted))
        return RuleStatus::fromDatabase(db);
    return deleted > 0 ? RuleStatus() : RuleStatus::failed(recordGoneMessage());
}

RuleStatus readHoliday(Database &db, const QString &date, std::optional<HolidayRow> *row)
{
    if (!db.open())
        return RuleStatus::fromDatabase(db);
    QSqlQuery query =
        db.prepare(QStringLiteral("SELECT 休假日期, 休假星期, 休假類別, 備註 FROM 假日資料 WHERE 休假日期 = ?"));
    if (!db.exec(query, {date.trimmed()}))
        return RuleStatus::fromDatabase(db);
    // A missing row is still a success, with the optional left empty, so callers have to test both
    // the status and the row. After a failed query the optional keeps its former content.
    row->reset();
    if (query.next())
        *row = HolidayRow{Database::text(query.value(0)), Database::text(query.value(1)),
                          Database::text(query.value(2)), Database::text(query.value(3))};
    return {};
}

RuleStatus readHolidayCategories(Database &db, QStringList *categories)
{
    if (!db.open())
        return RuleStatus::fromDatabase(db);
    QSqlQuery query = db.prepare(QStringLiteral("SELECT 內容 FROM 片語資料 WHERE 類別 = ? ORDER BY 代號"));
    if (!db.exec(query, {QString::fromUtf8(HolidayCategoryPhrases)}))
        return RuleStatus::fromDatabase(db);
    // Emptied after the query has succeeded, so a failure leaves the caller's list as it was.
    categories->clear();
    while (query.next())
        categories->append(Database::text(query.value(0)));
    return {};
}

RuleStatus runHolidayQuery(Database &db, const HolidayQuery &criteria, SnapshotModel *model)
{
    QString sql = QStringLiteral("SELECT 休假日期, 休假星期 AS 星期, 休假類別 AS 類別, 備註, 休假日期 AS H休假日期 "
                                 "FROM 假日資料 WHERE 休假類別 LIKE ? ESCAPE '\\' AND 休假日期 BETWEEN ? AND ?");
    // The typed text is escaped before the wildcard is added, which makes it a plain prefix. An
    // empty category becomes "%" and so accepts any category that is not NULL.
    QVariantList values{likeEscape(criteria.category.trimmed()) + QLatin1Char('%'), criteria.startDate.trimmed(),
                        criteria.endDate.trimmed()};
    const QString month = criteria.month.trimmed();
    if (!month.isEmpty()) {
        // Characters 4 and 5 of yyyMMdd, by a pattern every engine reads alike.
        sql += QStringLiteral(" AND 休假日期 LIKE ? ESCAPE '\\'");
        // Month "02" gives "___02%", which matches "1130228" but not "1130302". The placeholder is
        // appended last, in step with the condition added to the SQL.
        values << QStringLiteral("___") + likeEscape(month) + QLatin1Char('%');
    }
    sql += QStringLiteral(" ORDER BY 休假日期");
    if (!db.open())
        return RuleStatus::fromDatabase(db);
    QSqlQuery query = db.prepare(sql);
    if (!db.exec(query, values))
        return RuleStatus::fromDatabase(db);
    model->load(query);
    return {};
}

// The two dates are bound exactly as given, without the trimming that runHolidayQuery does, so the
// caller has to pass clean seven-digit texts.
RuleStatus selectHolidayPrintRows(Database &db, const QString &start, const QString &end, SnapshotModel *rows)
{
    if (!db.open())
        return RuleStatus::fromDatabase(db);
    QSqlQuery query = db.prepare(QStringLiteral("SELECT 休假日期, 休假星期, 休假類別, 備註 FROM 假日資料 "
                                                "WHERE 休假日期 BETWEEN ? AND ? ORDER BY 休假日期"));
    if (!db.exec(query, {start, end}))
        return RuleStatus::fromDatabase(db);
    rows->load(query);
    return {};
}

// ---------------------------------------------------------------------------
// Year generation
// ---------------------------------------------------------------------------

std::optional<int> generationYear(const QString &text, QString *message)
{
    const QString year = text.trimmed();
    // The length is tested before the conversion, so the number stays within 999; "099" gives 99
    // and "000" is refused by the test for zero.
    if (allDigits(year) && year.size() <= 3 && year.toInt() > 0)
        return year.toInt();
    *message = QStringLiteral("請輸入 1 至 999 的年度!");
    return std::nullopt;
}

RuleStatus planYearHolidays(int rocYear, const QList<Festival> &festivals, QList<HolidayRow> *rows)
{
    rows->clear();
    // ROC year 113 is 2024, a leap year, so a festival on 29 February is planned for it; year 114
    // is 2025 and passes it over.
    const int year = rocYear + 1911;
    for (const Festival &festival : festivals) {
        // A text that is no number converts to 0, which makes the date below invalid and ends the
        // plan with the message.
        const int month = festival.month.trimmed().toInt();
        const int day = festival.day.trimmed().toInt();
        // A festival on 29 February has no day in a common year; the rest of the year is still made.
        if (month == 2 && day == 29 && !QDate::isLeapYear(year))
            continue;
        const QDate date(year, month, day);
        // Rows of earlier festivals may already be in the list at this point, so the list is not
        // to be used after a failure.
        if (!date.isValid())
            return RuleStatus::invalid(QStringLiteral("固定節日 %1月%2日 不是 %3 年的日期!")
                                           .arg(festival.month.trimmed(), festival.day.trimmed())
                                           .arg(rocYear));
        const QString roc = dateToRoc(date);
        rows->append({roc, WeekdayNameROC(roc), festival.category.trimmed(), festival.remark.trimmed()});
    }
    // Walks the year day by day and stops when the date reaches the next 1 January, so leap years
    // need no special case.
    for (QDate day(year, 1, 1); day.year() == year; day = day.addDays(1)) {
        if (day.dayOfWeek() != Qt::Saturday && day.dayOfWeek() != Qt::Sunday)
            continue;
        const QString roc = dateToRoc(day);
        // A festival on a weekend is planned twice. In ROC year 115 the tenth of October is a
        // Saturday, so a festival on that day is followed later by a "假日" row for "1151010";
        // generateYearHolidays keeps the first one.
        rows->append({roc, WeekdayNameROC(roc), QStringLiteral("假日"), QString()});
    }
    return RuleStatus();
}

RuleStatus generateYearHolidays(Database &db, int rocYear, int *added)
{
    *added = 0;
    QList<Festival> festivals;
    if (!db.open())
        return RuleStatus::fromDatabase(db);
    {
        // The inner block destroys the query before the lookups and inserts start on the same
        // connection.
        QSqlQuery query = db.prepare(QStringLiteral("SELECT 月, 日, 類別, 備註 FROM 固定假日資料 ORDER BY 月, 日"));
        if (!db.exec(query))
            return RuleStatus::fromDatabase(db);
        while (query.next())
            festivals.append({Database::text(query.value(0)), Database::text(query.value(1)),
                              Database::text(query.value(2)), Database::text(query.value(3))});
    }
    QList<HolidayRow> rows;
    if (const RuleStatus planned = planYearHolidays(rocYear, festivals, &rows); !planned)
        return planned;
    int written = 0;
    for (const HolidayRow &row : rows) {
        bool ok = false;
        const QVariant held =
            db.scalar(QStringLiteral("SELECT 休假日期 FROM 假日資料 WHERE 休假日期 = ?"), {row.date}, &ok);
        // The flag separates a failed lookup from one that found no row; both could otherwise look
        // like a free date.
        if (!ok)
            return RuleStatus::fromDatabase(db);
        // The lookup also sees rows inserted earlier in this loop. That is why a festival, planned
        // first, wins over the weekend row of the same date, and why repeating a completed year
        // adds nothing as long as its rows are still there.
        if (held.isValid())
            continue;
        if (const RuleStatus inserted = insertHoliday(db, row); !inserted)
            return inserted;
        ++written;
    }
    *added = written;
    return RuleStatus();
}
