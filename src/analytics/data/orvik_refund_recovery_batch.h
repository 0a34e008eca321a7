#pragma once

#include "foundation/domain_id.h"
#include "foundation/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace quorvine::analytics {

//! One refund of a confirmed recovery batch.
struct OrvikRefundRecoveryOutcome
{
    foundation::DomainId orderId;
    QString refundNo{};
    //! The refund's status after the batch, any text.
    QString status{};
    //! "RESTORED", "SKIPPED" or "REJECTED".
    QString outcome{};
    std::optional<qint64> recoveryRevision{};
    std::optional<QString> message{};

    //! Throws FormatFailure ("无效的退款恢复结果" for a blank refund number or
    //! another outcome).
    static OrvikRefundRecoveryOutcome fromJson(const foundation::Json &map);

    friend bool operator==(const OrvikRefundRecoveryOutcome &, const OrvikRefundRecoveryOutcome &) = default;
};

//! The result of a confirmed recovery batch: one outcome per refund, counted.
struct OrvikRefundRecoveryBatch
{
    //! Plain text, not an identifier.
    QString id;
    qint64 restoredCount = 0;
    qint64 skippedCount = 0;
    qint64 rejectedCount = 0;
    QList<OrvikRefundRecoveryOutcome> results;

    //! Throws FormatFailure ("无效的退款恢复批次结果" when the counts do not
    //! match the results or a refund number repeats).
    static OrvikRefundRecoveryBatch fromJson(const foundation::Json &map);

    friend bool operator==(const OrvikRefundRecoveryBatch &, const OrvikRefundRecoveryBatch &) = default;
};

} // namespace quorvine::analytics
