#pragma once
// What the clock-in kiosk says to the employee who swiped: the employee's
// own encouragement text, and the birthday greeting on the birthday.
#include <QString>

// The greeting (生日賀詞) when the clock-in date's month and day are those of
// the birth date (both RocDate, the year not compared); "" otherwise, also
// without a birth date.
QString BirthdayGreeting(const QString &birthDate, const QString &clockInDate, const QString &greeting);
