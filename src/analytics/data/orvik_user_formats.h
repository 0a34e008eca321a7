#pragma once

#include "foundation/json.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <string_view>
#include <variant>

namespace quorvine::analytics {

//! A service number as it was sent: an integer stays an integer, a real a
//! real, so 12 and 12.0 are told apart and large integers keep every digit.
using OrvikNumber = std::variant<qint64, double>;

//! The number as a real (an integer may lose digits beyond 2^53).
double realOf(const OrvikNumber &number);

//! None for an absent key or null; a finite number as sent; anything else
//! (text, a truth value, an object) fails with "无效的数值字段 <key>".
//! Integers beyond the signed 64-bit range are taken as reals.
std::optional<OrvikNumber> optionalNumber(const foundation::Json &map, std::string_view key);

//! optionalNumber truncated towards zero (30.9 -> 30, -1.5 -> -1); a real
//! outside the signed 64-bit range fails like a non-number.
std::optional<qint64> optionalTruncatedNumber(const foundation::Json &map, std::string_view key);

//! "2025-03-07 09:05" in Beijing time; "暂无记录" for none.
QString userTime(const std::optional<QDateTime> &instant);

//! "¥123.45" for 12345 cents, "¥-0.05" for -5; "暂无数据" for none. Ties
//! round away from zero.
QString userMoney(std::optional<qint64> cents, int decimals = 2);
//! As above for cents the service sends as a number of either kind.
QString userMoney(const std::optional<OrvikNumber> &cents, int decimals = 2);

} // namespace quorvine::analytics
