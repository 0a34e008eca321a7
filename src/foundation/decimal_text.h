#pragma once

#include <QString>

namespace quorvine::foundation {

//! The shortest decimal text that reads back as exactly `value`: plain digits
//! for 1e-6 <= |value| < 1e21 (12 -> "12", 0.5 -> "0.5", never a trailing
//! ".0"), the exponent form outside ("1e+21", "1.5e-7"). Zero is "0", negative
//! zero "-0"; not-a-number and the infinities read "NaN", "Infinity" and
//! "-Infinity".
QString shortestDecimalText(double value);

} // namespace quorvine::foundation
