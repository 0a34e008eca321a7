#pragma once

#include "foundation/json.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <string_view>

namespace quorvine::marketing {

//! An amount in yuan: a finite JSON number (integer or real) as its text with
//! exactly two decimals, ties away from zero from the shortest text (3 ->
//! "3.00", 1.005 -> "1.01"); anything else, text such as "1.00" included,
//! fails with "无效金额 <key>".
QString marketingMoney(const foundation::Json &map, std::string_view key);

//! None for an absent key or null; otherwise the text (string failure) read
//! as an instant by AppTime::parseInstant.
std::optional<QDateTime> marketingTime(const foundation::Json &map, std::string_view key);

} // namespace quorvine::marketing
