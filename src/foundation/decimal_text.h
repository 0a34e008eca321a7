#pragma once

#include <QString>

namespace quorvine::foundation {

//! The shortest decimal text that reads back as exactly `value`: plain digits
//! for 1e-6 <= |value| < 1e21 (12 -> "12", 0.5 -> "0.5", never a trailing
//! ".0"), the exponent form outside ("1e+21", "1.5e-7"). Zero is "0", negative
//! zero "-0"; not-a-number and the infinities read "NaN", "Infinity" and
//! "-Infinity".
QString shortestDecimalText(double value);

//! Numbers written with a fixed count of decimals (money, rates, shares),
//! ties rounded away from zero, without binary rounding surprises: integers
//! (cents) are rounded by integer arithmetic on their magnitude, and a real
//! from a service by its shortest round-trip text, whose digits are scaled by
//! powers of ten and rounded there. So 1.005 -> "1.01" and 0.125 -> "0.13"
//! with two decimals, where printf-style formatting gives 1.00 and 0.12.
//! A result that rounds to zero carries no minus sign (-0.004 -> "0.00").
//! No grouping separators, no exponent form, never a locale.
class DecimalFormat
{
public:
    //! Up to 18 decimals; with none the text has no decimal point.
    explicit constexpr DecimalFormat(int decimals)
        : _decimals(decimals < 0 ? 0 : decimals > 18 ? 18 : decimals)
    {
    }

    int decimals() const { return _decimals; }

    //! `units` counted in 10^-`unitDecimals` (cents: 2, so 12345 -> "123.45",
    //! -5 -> "-0.05" with two decimals; "123.450000" with six). The whole
    //! 64-bit range is exact.
    QString units(qint64 units, int unitDecimals) const;
    //! `value` rounded from shortestDecimalText(value): 1.15 -> "1.2" with one
    //! decimal, 12.5 -> "13" with none, 1e21 -> "1000000000000000000000.00".
    //! Not-a-number and the infinities keep their shortestDecimalText.
    //! With `unitDecimals`, `value` counts 10^-`unitDecimals` (real cents:
    //! 12.5 with 2 -> "0.13"), shifted on the digits, never by a division.
    QString real(double value, int unitDecimals = 0) const;

private:
    int _decimals;
};

} // namespace quorvine::foundation
