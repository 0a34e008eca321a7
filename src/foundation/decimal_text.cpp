#include "foundation/decimal_text.h"

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace quorvine::foundation {

QString shortestDecimalText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
    if (value == 0)
        return std::signbit(value) ? QStringLiteral("-0") : QStringLiteral("0");

    // The scientific form of to_chars holds the shortest digits that round-trip;
    // they are laid out again below in the fixed or the exponent form.
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view scientific(buffer, size_t(written.ptr - buffer));
    const size_t exponentAt = scientific.find('e');
    std::string_view mantissa = scientific.substr(0, exponentAt);
    const bool negative = mantissa.front() == '-';
    if (negative)
        mantissa.remove_prefix(1);
    std::string digits;
    for (const char unit : mantissa) {
        if (unit != '.')
            digits.push_back(unit);
    }
    int exponent = 0;
    std::from_chars(scientific.data() + exponentAt + 1 + (scientific[exponentAt + 1] == '+' ? 1 : 0),
                    scientific.data() + scientific.size(), exponent);

    const int count = int(digits.size());
    // Digits before the decimal point.
    const int point = exponent + 1;
    std::string text = negative ? "-" : "";
    if (exponent >= -6 && exponent <= 20) {
        if (point >= count) {
            text += digits;
            text.append(size_t(point - count), '0');
        } else if (point > 0) {
            text += digits.substr(0, size_t(point));
            text += '.';
            text += digits.substr(size_t(point));
        } else {
            text += "0.";
            text.append(size_t(-point), '0');
            text += digits;
        }
    } else {
        text += digits.front();
        if (count > 1) {
            text += '.';
            text += digits.substr(1);
        }
        text += exponent < 0 ? "e-" : "e+";
        text += std::to_string(exponent < 0 ? -exponent : exponent);
    }
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

} // namespace quorvine::foundation
