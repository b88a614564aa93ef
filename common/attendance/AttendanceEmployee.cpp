/*
 * Builds an employee from a looked-up row, finding values by column name so the layout's order
 * does not matter.
 */
#include "AttendanceEmployee.h"

AttendanceEmployee AttendanceEmployee::fromRow(const QStringList &values, const QStringList &layout)
{
    const auto field = [&](const char *column) {
        const qsizetype at = layout.indexOf(QString::fromUtf8(column));
        // A column not in the layout (index -1) or a row shorter than it gives empty text, not an
        // out-of-range read.
        return at >= 0 && at < values.size() ? values.at(at).trimmed() : QString();
    };
    AttendanceEmployee employee;
    employee.code = field("員工代號");
    employee.name = field("員工姓名");
    employee.card = field("卡號");
    employee.latenessStart = StartFromColumns(field("遲到起算時"), field("遲到起算分"));
    employee.overtimeStart = StartFromColumns(field("加班起算時"), field("加班起算分"));
    employee.overtimeRate2 = ExactDecimal::leadingNumberOf(field("加班費2"));
    employee.overtimeUnit2 = RateUnit::fromText(field("加班費2_1"));
    return employee;
}
