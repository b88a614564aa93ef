#pragma once
// Exact decimals for overtime rates and amounts: a rate is kept as the
// number its stored text begins with and pays digit for digit, never through
// binary floating point (0.57 x 150 is 85.5, not just below it).
#include <QString>

#include <optional>

struct ExactDecimal {
    using Wide = __int128;

    Wide mantissa = 0; // value = mantissa / 10^scale
    int scale = 0;

    // The number a text begins with, blanks trimmed: " 1.50元" is 1.5, "" and
    // "元150" are 0. None when it has more than 30 digits, more than an amount
    // can be computed from.
    static std::optional<ExactDecimal> leadingNumberOf(const QString &text);

    // 10^scale.
    Wide denominator() const;
    // The shortest text: 150, 1.5, 0.25, -2.
    QString text() const;
};
