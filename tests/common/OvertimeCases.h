#pragma once
// The writers of overtime rows as a column of the tests' tables, each with
// its options, and the moments the tables are written in.
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>

#include "ClockRules.h"

namespace overtime_cases {
inline const PaySettings kPay{PaySettings::Method::NextMonthDay, 5};

enum class Writer { Clerk, Station, Import };

inline OvertimeOptions optionsOf(Writer writer, const QString &flexText)
{
    const bool flex = flexText == QLatin1String("1");
    switch (writer) {
    case Writer::Clerk:
        return OvertimeOptions::forClerk(flex, QStringLiteral(" 陳主任 "));
    case Writer::Station:
        return OvertimeOptions::forStation(flex);
    case Writer::Import:
        break;
    }
    return OvertimeOptions::forImport(flex);
}

// "1130315 08:00:00" as a moment; "" as none.
inline std::optional<ClockMoment> momentOf(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    const QStringList parts = text.split(QLatin1Char(' '));
    return ClockMoment{parts.at(0), parts.at(1)};
}
} // namespace overtime_cases

Q_DECLARE_METATYPE(overtime_cases::Writer)
