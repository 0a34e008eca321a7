#pragma once

#include "foundation/domain_id.h"
#include "foundation/json.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace quorvine::analytics {

//! One payment order of a project user, with the state of its refund. Read
//! from two shapes: the orders embedded in a user row and the rows of the
//! orders endpoint.
struct UserOrder
{
    foundation::DomainId id;
    qint64 amountCent = 0;
    qint64 refundCent = 0;
    bool refundPending = false;
    //! "can_refund" is true and "refund_pending" a truth value.
    bool canRefund = false;
    //! The row carries at least one of the refund keys, whatever their values.
    bool hasRefundFields = false;
    //! The row carries "refund_status", "refund_no" and a truth value under
    //! "refund_pending".
    bool hasRefundState = false;
    //! "PAID", "PARTIAL_REFUNDED", "FULLY_REFUNDED" among others.
    QString status{};
    QString description{};
    std::optional<QString> channel{};
    std::optional<QString> thirdTradeNo{};
    std::optional<QString> refundUnavailableReason{};
    std::optional<QString> refundStatus{};
    std::optional<QString> refundNo{};
    std::optional<QString> refundFailureCode{};
    std::optional<QString> refundFailureMessage{};
    std::optional<QString> refundResolutionHint{};
    std::optional<QString> refundAttemptStatus{};
    std::optional<qint64> refundRecoveryRevision{};
    bool refundCanResume = false;
    std::optional<QDateTime> paidAt{};

    //! The shape embedded in a user row: "payable_amount_cent",
    //! "payment_channel" and the SKU items as the description
    //! ("A ×1、B ×2"). Throws FormatFailure.
    static UserOrder fromJson(const foundation::Json &map);
    //! The shape of the orders endpoint: "amount_cent", "channel" and
    //! "description" (else "order_no", else empty). Throws FormatFailure.
    static UserOrder fromRecordJson(const foundation::Json &map);

    friend bool operator==(const UserOrder &, const UserOrder &) = default;

private:
    static UserOrder readCommon(const foundation::Json &map, qint64 amountCent, std::optional<QString> channel,
                                QString description);
};

} // namespace quorvine::analytics
