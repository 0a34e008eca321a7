#pragma once

#include "analytics/data/orvik_user_formats.h"
#include "analytics/data/user_order.h"

#include <QString>

#include <optional>

namespace quorvine::analytics {

//! "¥" and the yuan of `cents` without trailing zeros: 1250 -> "¥12.5",
//! 1200 -> "¥12", 5 -> "¥0.05".
QString compactMoney(qint64 cents);
//! As above for cents sent as a real (an overview's totals and averages):
//! rounded from their shortest text, so 1e300 prints in full.
QString compactMoney(const OrvikNumber &cents);

//! A metric's figure: "暂无数据" for none; compactMoney below 100,000 yuan
//! (10,000 yuan in `badge` form); above it ten-thousands of yuan, one
//! decimal and "W" (two decimals and "万" as a badge).
QString amount(const std::optional<OrvikNumber> &cents, bool badge = false);

//! compactMoney grouped by thousands ("¥1,234,567.89"); empty for none.
QString detailAmount(const std::optional<OrvikNumber> &cents);

//! Whether an order status tells of a refund, full or partial.
bool refunded(const QString &status);

//! One line of a payment record: its items without the " ×1" of single
//! items, "：", the amount and, when refunded, "（" + channel + "部分退款" or
//! "已退款" + "）".
QString paymentSummary(const UserOrder &order);

//! A token count: as is below 10000, else ten-thousands with one decimal and
//! "万" (12,345 -> "1.2万").
QString tokenCount(qint64 tokens);

} // namespace quorvine::analytics
