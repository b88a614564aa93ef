/*
 * Reads a decimal number from the front of a text into a whole mantissa and a count of decimals,
 * and writes it back without trailing zeros. No floating point is involved, so amounts computed
 * from it stay exact.
 */
#include "ExactDecimal.h"

namespace {
QString wideText(ExactDecimal::Wide value)
{
    if (value == 0)
        return QStringLiteral("0");
    const bool negative = value < 0;
    if (negative)
        value = -value;
    QString digits;
    while (value > 0) {
        // Digits come out lowest first, hence the prepend.
        digits.prepend(QChar(char16_t(u'0' + int(value % 10))));
        value /= 10;
    }
    return negative ? QLatin1Char('-') + digits : digits;
}
} // namespace

std::optional<ExactDecimal> ExactDecimal::leadingNumberOf(const QString &text)
{
    const QString t = text.trimmed();
    int i = 0;
    bool negative = false;
    if (i < t.size() && (t.at(i) == QLatin1Char('-') || t.at(i) == QLatin1Char('+')))
        negative = t.at(i++) == QLatin1Char('-');
    ExactDecimal value;
    int digits = 0;
    bool point = false;
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c == QLatin1Char('.') && !point) {
            point = true;
            continue;
        }
        // Stops at the first other character: "-12.50元" gives mantissa -1250, scale 2. Text with
        // no leading number gives 0.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        // Zeros ahead of the number do not use up the 30 digits; those after the point do, since
        // they set the scale.
        if (value.mantissa == 0 && c == QLatin1Char('0') && !point)
            continue;
        if (++digits > 30)
            return std::nullopt;
        value.mantissa = value.mantissa * 10 + (c.unicode() - '0');
        if (point)
            ++value.scale;
    }
    if (negative)
        value.mantissa = -value.mantissa;
    return value;
}

ExactDecimal::Wide ExactDecimal::denominator() const
{
    Wide value = 1;
    for (int n = scale; n > 0; --n)
        value *= 10;
    return value;
}

QString ExactDecimal::text() const
{
    ExactDecimal value = *this;
    // 1250 with scale 2 becomes 125 with scale 1, "12.5".
    while (value.scale > 0 && value.mantissa % 10 == 0) {
        value.mantissa /= 10;
        --value.scale;
    }
    if (value.mantissa == 0)
        return QStringLiteral("0");
    const bool negative = value.mantissa < 0;
    QString digits = wideText(negative ? -value.mantissa : value.mantissa);
    if (value.scale > 0) {
        // Mantissa 5 with scale 2 is padded to "005", so the point lands as "0.05".
        if (digits.size() <= value.scale)
            digits.prepend(QString(value.scale - digits.size() + 1, QLatin1Char('0')));
        digits.insert(digits.size() - value.scale, QLatin1Char('.'));
    }
    return negative ? QLatin1Char('-') + digits : digits;
}
