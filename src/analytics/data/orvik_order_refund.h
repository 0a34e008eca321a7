#pragma once

#include "analytics/data/orvik_refund_recovery_batch.h"
#include "foundation/domain_id.h"
#include "foundation/json.h"

#include <QString>

#include <optional>

namespace quorvine::analytics {

//! The receipt of one refund request. Statuses: in flight "CREATED",
//! "REVIEWING", "PROCESSING"; settled "MANUAL", "SUCCEEDED", "REJECTED",
//! "CANCELED".
struct OrvikOrderRefund
{
    foundation::DomainId orderId;
    QString refundNo{};
    QString status{};
    //! Greater than 0.
    qint64 amountCent = 0;
    std::optional<QString> failureCode{};
    std::optional<QString> failureMessage{};
    std::optional<QString> attemptStatus{};
    bool canResume = false;
    //! Larger is newer.
    std::optional<qint64> recoveryRevision{};
    //! The result of the recovery batch this request confirmed.
    std::optional<OrvikRefundRecoveryBatch> recoveryBatch{};

    //! Whether `status` is one of the seven refund statuses.
    static bool isRefundStatus(const QString &status);

    //! Throws FormatFailure ("无效的退款回执" for an amount of 0 or less or an
    //! unknown status).
    static OrvikOrderRefund fromJson(const foundation::Json &map);

    friend bool operator==(const OrvikOrderRefund &, const OrvikOrderRefund &) = default;
};

} // namespace quorvine::analytics
