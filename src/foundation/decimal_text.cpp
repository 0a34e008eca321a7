#include "foundation/decimal_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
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

namespace {

// A decimal as its sign, its digits and the count of those digits after the
// point (negative: that many zeros follow the digits).
struct DecimalDigits
{
    bool negative = false;
    std::string digits;
    int scale = 0;
};

// Rounds to `decimals` places, half away from zero (on the magnitude, a
// first dropped digit of 5 or more rounds up), and lays out the text.
QString layout(DecimalDigits number, int decimals)
{
    std::string &digits = number.digits;
    if (number.scale <= decimals) {
        digits.append(size_t(decimals - number.scale), '0');
    } else {
        const int dropped = number.scale - decimals;
        const int kept = int(digits.size()) - dropped;
        const bool up = kept >= 0 && kept < int(digits.size()) && digits[size_t(kept)] >= '5';
        digits.resize(size_t(kept > 0 ? kept : 0));
        if (up) {
            int at = int(digits.size()) - 1;
            while (at >= 0 && digits[size_t(at)] == '9')
                digits[size_t(at--)] = '0';
            if (at < 0)
                digits.insert(digits.begin(), '1');
            else
                ++digits[size_t(at)];
        }
    }
    // At least one digit before the point, none of them a needless zero.
    if (digits.size() < size_t(decimals) + 1)
        digits.insert(0, size_t(decimals) + 1 - digits.size(), '0');
    size_t lead = 0;
    while (lead + 1 + size_t(decimals) < digits.size() && digits[lead] == '0')
        ++lead;
    digits.erase(0, lead);

    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    std::string text = number.negative && !zero ? "-" : "";
    text += digits.substr(0, digits.size() - size_t(decimals));
    if (decimals > 0) {
        text += '.';
        text += digits.substr(digits.size() - size_t(decimals));
    }
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

} // namespace

QString DecimalFormat::units(qint64 units, int unitDecimals) const
{
    // The magnitude as unsigned, so the 64-bit minimum has one too.
    const std::uint64_t magnitude = units < 0 ? std::uint64_t(0) - std::uint64_t(units) : std::uint64_t(units);
    DecimalDigits number{.negative = units < 0, .digits = std::to_string(magnitude), .scale = unitDecimals};
    return layout(std::move(number), _decimals);
}

QString DecimalFormat::real(double value, int unitDecimals) const
{
    const QString shortest = shortestDecimalText(value);
    if (!std::isfinite(value))
        return shortest;
    // "-1.5e-7", "0.000125", "1e+21": the digits, where the point sits among
    // them, and the power of ten that moves it.
    const std::string text = shortest.toStdString();
    std::string_view rest(text);
    DecimalDigits number;
    if (!rest.empty() && rest.front() == '-') {
        number.negative = true;
        rest.remove_prefix(1);
    }
    int exponent = 0;
    if (const size_t at = rest.find('e'); at != std::string_view::npos) {
        std::string_view power = rest.substr(at + 1);
        if (!power.empty() && power.front() == '+')
            power.remove_prefix(1);
        std::from_chars(power.data(), power.data() + power.size(), exponent);
        rest = rest.substr(0, at);
    }
    int fraction = 0;
    bool afterPoint = false;
    for (const char unit : rest) {
        if (unit == '.') {
            afterPoint = true;
            continue;
        }
        number.digits.push_back(unit);
        if (afterPoint)
            ++fraction;
    }
    number.scale = fraction - exponent + unitDecimals;
    return layout(std::move(number), _decimals);
}

} // namespace quorvine::foundation
