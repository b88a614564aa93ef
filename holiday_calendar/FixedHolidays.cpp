/*
 * Normalises what is typed into the festival grid and moves the festival table to and from the
 * database. A column heading is first turned into a FestivalColumn, which decides how
 * festivalCellText cuts or pads a cell, while isFestivalDate is the stricter test for a finished
 * month and day. Both reads go through readAllRows. A save replaces the whole table, so the caller
 * has to pass all rows that are to survive.
 */
#include "FixedHolidays.h"

#include <QDate>
#include <QSqlQuery>

#include "Database.h"
#include "TextHelpers.h"

namespace {
// A leap year: every month-and-day pair a festival can fall on.
constexpr int LeapYear = 2000;

// Never a null QString, which would be bound as NULL.
QString stored(const QString &text)
{
    const QString trimmed = trimBlanks(text);
    return trimmed.isNull() ? QStringLiteral("") : trimmed;
}

RuleStatus readAllRows(Database &db, const QString &sql, RecordArray *rows, int *count)
{
    if (!db.open())
        return RuleStatus::fromDatabase(db);
    QSqlQuery query = db.prepare(sql);
    if (!db.exec(query))
        return RuleStatus::fromDatabase(db);
    *count = readRecordArray(query, rows);
    return {};
}
} // namespace

FestivalColumn festivalColumn(const QString &heading)
{
    if (heading == QStringLiteral("月"))
        return FestivalColumn::Month;
    if (heading == QStringLiteral("日"))
        return FestivalColumn::Day;
    if (heading == QStringLiteral("類別"))
        return FestivalColumn::Category;
    if (heading == QStringLiteral("備註"))
        return FestivalColumn::Remark;
    return FestivalColumn::Other;
}

QString atLeastTwoDigits(const QString &text)
{
    if (!allDigits(text))
        return text;
    qsizetype first = 0;
    // Stops before the last character, so "000" is stripped to "0" and comes back as "00", while
    // "007" is stripped to "7" and padded to "07".
    while (first < text.size() - 1 && text.at(first) == QLatin1Char('0'))
        ++first;
    return text.mid(first).rightJustified(2, QLatin1Char('0'));
}

FestivalCell festivalCellText(FestivalColumn column, const QString &typed)
{
    int limit = 0;
    bool digits = false;
    switch (column) {
    case FestivalColumn::Month:
        limit = 2;
        digits = true;
        break;
    case FestivalColumn::Day:
        // A day of three digits is kept here and refused by the save's row check.
        limit = 100;
        digits = true;
        break;
    case FestivalColumn::Category:
    case FestivalColumn::Remark:
        limit = 10;
        break;
    case FestivalColumn::Other:
        return FestivalCell{typed, QString()};
    }
    // The cut works on the text as typed and skips the padding: a month of "012" becomes "01" with
    // a message, not "12".
    if (AnsiByteLength(typed) > limit)
        return FestivalCell{LeftBytes(typed, limit), QStringLiteral("最多只可輸入%1個字!").arg(limit)};
    return FestivalCell{digits ? atLeastTwoDigits(typed) : typed, QString()};
}

bool isFestivalDate(const QString &month, const QString &day)
{
    // The size test makes an unpadded "3" fail, so the texts have to pass through atLeastTwoDigits
    // first.
    if (month.size() != 2 || day.size() != 2 || !allDigits(month) || !allDigits(day))
        return false;
    return QDate(LeapYear, month.toInt(), day.toInt()).isValid();
}

RuleStatus readPhraseRows(Database &db, RecordArray *rows, int *count)
{
    return readAllRows(db, QStringLiteral("SELECT 代號, 類別, 內容 FROM 片語資料 ORDER BY 代號"), rows, count);
}

RuleStatus readFestivalRows(Database &db, RecordArray *rows, int *count)
{
    return readAllRows(db, QStringLiteral("SELECT 月, 日, 類別, 備註 FROM 固定假日資料 ORDER BY 月, 日"), rows, count);
}

RuleStatus saveFestivalRows(Database &db, const SheetArray &rows, int count)
{
    if (!db.transaction())
        return RuleStatus::fromDatabase(db);
    // Shares a transaction with the inserts below, so the emptied table is not committed when one
    // of them fails.
    if (!db.exec(QStringLiteral("DELETE FROM 固定假日資料")))
        return RuleStatus::fromDatabase(db);
    for (int i = 0; i < count && i < rows.size(); ++i) {
        const QStringList &cells = rows.at(i);
        // value() yields an empty string for a row with fewer than four cells, where at() would be
        // out of range.
        if (!db.exec(QStringLiteral("INSERT INTO 固定假日資料 (月, 日, 類別, 備註) VALUES (?, ?, ?, ?)"),
                     {stored(cells.value(0)), stored(cells.value(1)), stored(cells.value(2)), stored(cells.value(3))}))
            return RuleStatus::fromDatabase(db);
    }
    if (!db.commit())
        return RuleStatus::fromDatabase(db);
    if (!db.transaction())
        return RuleStatus::fromDatabase(db);
    // Comparing with "" finds the blank rows because stored() writes "" for them; a NULL column
    // would not match an equals sign in SQL.
    if (!db.exec(QStringLiteral("DELETE FROM 固定假日資料 WHERE 月 = ? AND 日 = ? AND 類別 = ? AND 備註 = ?"),
                 {QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), QStringLiteral("")}))
        return RuleStatus::fromDatabase(db);
    return RuleStatus::fromDatabase(db, db.commit());
}
