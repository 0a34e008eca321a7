#pragma once

#include "foundation/json.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace quorvine::marketing {

//! The payout record of a paid withdrawal request.
struct KolWithdrawalDetail
{
    std::optional<QString> channelTransactionNo;
    QDateTime paidAt;
    std::optional<QString> payerName;
    std::optional<QString> payerAccount;
    //! In the service's order; may be empty.
    QList<QString> screenshotUrls;

    //! Reads channel_transaction_no, paid_at, payer_name, payer_account,
    //! screenshot_urls (a list, "接口列表格式不正确"; each element a string,
    //! "接口字段 screenshot_urls 必须为字符串").
    static KolWithdrawalDetail fromJson(const foundation::Json &map);

    friend bool operator==(const KolWithdrawalDetail &, const KolWithdrawalDetail &) = default;
};

} // namespace quorvine::marketing
