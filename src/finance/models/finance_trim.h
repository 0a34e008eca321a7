#pragma once

#include <QString>

namespace quorvine::finance {

//! The text without leading and trailing Unicode white space and U+FEFF, which
//! QString::trimmed() keeps. Every trim of the finance rules goes through it.
QString financeTrim(const QString &text);
//! True for the characters financeTrim removes.
bool isFinanceBlank(QChar unit);
//! True for "0" to "9" only, as \d of the finance patterns.
inline bool isAsciiDigit(QChar unit)
{
    return unit.unicode() >= u'0' && unit.unicode() <= u'9';
}

} // namespace quorvine::finance
