#pragma once

#include "foundation/async/scheduler.h"
#include "foundation/domain_id.h"
#include "foundation/json.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace quorvine::analytics {

//! One candidate refund of a recovery preview.
struct OrvikRefundRecoveryItem
{
    foundation::DomainId orderId;
    QString refundNo{};
    //! Greater than 0.
    qint64 amountCent = 0;

    //! Throws FormatFailure ("无效的退款恢复候选").
    static OrvikRefundRecoveryItem fromJson(const foundation::Json &map);

    friend bool operator==(const OrvikRefundRecoveryItem &, const OrvikRefundRecoveryItem &) = default;
};

//! The batch of stuck refunds the service offers to restore together with
//! the selected one, confirmable until `expiresAt`.
struct OrvikRefundRecoveryPreview
{
    QString batchId;
    QString refundNo;
    foundation::DomainId orderId;
    std::optional<QString> failureCode{};
    std::optional<QString> failureMessage{};
    qint64 count = 0;
    qint64 amountCent = 0;
    QDateTime expiresAt{};
    QList<OrvikRefundRecoveryItem> items{};

    //! Whether `expiresAt` has been reached.
    bool expired(const foundation::Clock &clock = foundation::Clock::system()) const;

    //! Throws FormatFailure ("无效的退款恢复批次" when the count or the sum
    //! disagrees with the items, a refund number repeats, or the sum overflows).
    static OrvikRefundRecoveryPreview fromJson(const foundation::Json &map);

    friend bool operator==(const OrvikRefundRecoveryPreview &, const OrvikRefundRecoveryPreview &) = default;
};

} // namespace quorvine::analytics
