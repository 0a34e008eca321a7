#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace quorvine::marketing {

//! The text of a KOL or order status: "启用", "停用", "已创建", "待支付",
//! "已支付", "已关闭", "部分退款", "全额退款" for their words, any other
//! word itself, and empty for none.
QString marketingStatusText(const std::optional<QString> &status);

//! An instant as Beijing wall time, "2026-01-05 08:03:09"; empty for none.
QString marketingTime(const std::optional<QDateTime> &instant);

} // namespace quorvine::marketing
