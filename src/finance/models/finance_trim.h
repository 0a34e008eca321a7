#pragma once

#include <QString>

namespace quorvine::finance {

//! The text without leading and trailing Unicode white space and U+FEFF, which
//! QString::trimmed() keeps. Every trim of the finance rules goes through it.
QString financeTrim(const QString &text);
//! True for the characters financeTrim removes.
bool isFinanceBlank(QChar unit);

} // namespace quorvine::finance
