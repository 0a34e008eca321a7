#pragma once

#include "foundation/json.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace quorvine::marketing {

//! An order of an invited user. Amounts are yuan with two decimals.
struct MarketingOrder
{
    //! Empty when the service sent none.
    QString description;
    QString price;
    //! As sent: "CREATED", "UNPAID", "PAID", "CLOSED", "PARTIAL_REFUNDED",
    //! "FULLY_REFUNDED" or another word.
    QString status;
    QString paidAmount;
    QString refundAmount;
    QString commissionAmount;
    std::optional<QDateTime> paidAt;
    std::optional<QDateTime> refundedAt;

    //! Reads order_id, order_no, description, price, status, created_at,
    //! paid_at, refunded_at, paid_amount, refund_amount, commission_amount;
    //! the order id, number and creation time are checked, then dropped.
    static MarketingOrder fromJson(const foundation::Json &map);

    friend bool operator==(const MarketingOrder &, const MarketingOrder &) = default;
};

} // namespace quorvine::marketing
