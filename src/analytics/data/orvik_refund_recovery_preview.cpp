/*
 * Reads the offer of a recovery batch, checks that its totals agree with its items, and tells when
 * the offer has run out. Each item is validated by OrvikRefundRecoveryItem::fromJson before the
 * preview adds up the amounts, so the sum only grows. Expiry is not part of parsing: an offer
 * already past its time still parses, and callers ask expired separately.
 */
#include "analytics/data/orvik_refund_recovery_preview.h"

#include "foundation/failure.h"
#include "foundation/json_readers.h"
#include "foundation/record_fields.h"

#include <QSet>

namespace quorvine::analytics {

using namespace foundation;

OrvikRefundRecoveryItem OrvikRefundRecoveryItem::fromJson(const Json &map)
{
    OrvikRefundRecoveryItem item{.orderId = requiredId(map, "order_id")};
    item.refundNo = jsonString(map, "refund_no");
    item.amountCent = jsonInt(map, "amount_cent");
    if (item.refundNo.trimmed().isEmpty() || item.amountCent <= 0)
        throw FormatFailure(QStringLiteral("无效的退款恢复候选"));
    return item;
}

bool OrvikRefundRecoveryPreview::expired(const Clock &clock) const
{
    // The exact moment of expiresAt already counts as expired, because only a strictly later time
    // keeps the offer open.
    return !(expiresAt > clock.now());
}

OrvikRefundRecoveryPreview OrvikRefundRecoveryPreview::fromJson(const Json &map)
{
    QString batchId = jsonString(map, "batch_id");
    OrvikRefundRecoveryPreview preview{.batchId = std::move(batchId), .refundNo = {},
                                       .orderId = requiredId(map, "order_id")};
    preview.refundNo = jsonString(map, "refund_no");
    preview.failureCode = jsonOptionalString(map, "failure_code");
    preview.failureMessage = jsonOptionalString(map, "failure_message");
    // This key and the scope_label and truncated keys below are read without being stored; the
    // preview has no fields for them.
    jsonOptionalString(map, "resolution_hint");
    jsonString(map, "scope_label");
    preview.count = jsonInt(map, "count");
    preview.amountCent = jsonInt(map, "amount_cent");
    preview.expiresAt = requiredInstant(map, "expires_at");
    jsonBool(map, "truncated");
    preview.items = readObjects<OrvikRefundRecoveryItem>(checkedList(fieldOf(map, "items")));

    // One message serves the repeated number, the overflow and the mismatched totals alike.
    const QString invalid = QStringLiteral("无效的退款恢复批次");
    qint64 sum = 0;
    QSet<QString> refunds;
    for (const OrvikRefundRecoveryItem &item : std::as_const(preview.items)) {
        // Item amounts are positive: only the upper bound can be crossed.
        if (__builtin_add_overflow(sum, item.amountCent, &sum) || refunds.contains(item.refundNo))
            throw FormatFailure(invalid);
        refunds.insert(item.refundNo);
    }
    // Items of 300 and 200 need a count of 2 and an amount of 500. An empty list passes with 0 and
    // 0.
    const bool valid = !preview.batchId.trimmed().isEmpty() && !preview.refundNo.trimmed().isEmpty()
                       && preview.count >= 0 && preview.count == preview.items.size() && preview.amountCent >= 0
                       && preview.amountCent == sum;
    if (!valid)
        throw FormatFailure(invalid);
    return preview;
}

} // namespace quorvine::analytics
