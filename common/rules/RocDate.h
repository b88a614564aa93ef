#pragma once
// Republic-of-China dates: 7-character yyyMMdd text, year = Gregorian - 1911.
// Every "today" comes from the injectable Clock.
#include <QDate>
#include <QString>

// The Gregorian date of a 7-digit RocDate; invalid when it is not one.
QDate rocToDate(const QString &roc);
// A date as a 7-digit RocDate ("" outside ROC years 1 to 999).
QString dateToRoc(const QDate &date);

// Today as a RocDate.
QString TodayROC();
// Today minus 60 calendar days.
QString SixtyDaysAgoROC();
// The last day of the current month.
QString LastDayOfThisMonthROC();
// The last day of the month of `roc`; "" with *ok false when `roc` is not a
// valid 7-character date (callers check it with CheckDateROC first).
QString LastDayOfMonthROC(const QString &roc, bool *ok = nullptr);
// 0 for "" or a valid yyyMM, yyMMdd or yyyMMdd entry; 9 otherwise.
int CheckDateROC(const QString &text);
// `text` with a "0" in front when it is exactly width - 1 digits (width <= 0
// means 7); otherwise unchanged.
QString PadDateText(const QString &text, int width = 0);
// The weekday character 日 一 二 三 四 五 六 of a RocDate; "" for "" or a text
// that is not a valid date.
QString WeekdayNameROC(const QString &roc);
// 0 to 99 in Chinese numerals ("" for 0); "" for anything outside 0 to 99 or
// not a whole number.
QString ChineseNumeral(double number);
