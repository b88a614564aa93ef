#pragma once
// The employee a writer stores rows for, as it was looked up in 人事資料.
// A writer takes these values, never what a box shows: a box limited to ten
// characters shows a longer code or name cut, and the cut code may be
// another employee's.
#include <QString>
#include <QStringList>

#include <optional>

#include "ClockRules.h"

struct AttendanceEmployee {
    QString code;                            // 員工代號
    QString name;                            // 員工姓名
    QString card;                            // 卡號
    std::optional<HourMinute> latenessStart; // 遲到起算時/分; none: never late
    std::optional<HourMinute> overtimeStart; // 加班起算時/分; none: no workday overtime
    // 加班費2 read as the number it begins with; none when it has more digits
    // than an amount can be computed from. The flexible-overtime row writes
    // it back as its shortest text.
    std::optional<ExactDecimal> overtimeRate2 = ExactDecimal();
    RateUnit overtimeUnit2; // 加班費2_1

    bool isEmpty() const { return code.isEmpty(); }

    // From the values of a 人事資料 row read in `layout`'s columns (a layout
    // of EmployeeRecord.h); a column the layout lacks stays empty.
    static AttendanceEmployee fromRow(const QStringList &values, const QStringList &layout);
};
