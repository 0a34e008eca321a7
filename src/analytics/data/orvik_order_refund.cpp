/*
 * Reads the JSON receipt of a refund request into a record and refuses one whose amount or status
 * makes no sense. fromJson fills the fields key by key, hands a nested batch to
 * OrvikRefundRecoveryBatch::fromJson, and lets isRefundStatus judge the status last.
 */
#include "analytics/data/orvik_order_refund.h"

#include "foundation/failure.h"
#include "foundation/json_readers.h"
#include "foundation/record_fields.h"

namespace quorvine::analytics {

using namespace foundation;

bool OrvikOrderRefund::isRefundStatus(const QString &status)
{
    // Built on the first call and shared afterwards. The match is exact and case-sensitive, so
    // "succeeded" is not a status.
    static const QStringList statuses = {QStringLiteral("CREATED"),   QStringLiteral("REVIEWING"),
                                         QStringLiteral("PROCESSING"), QStringLiteral("MANUAL"),
                                         QStringLiteral("SUCCEEDED"),  QStringLiteral("REJECTED"),
                                         QStringLiteral("CANCELED")};
    return statuses.contains(status);
}

OrvikOrderRefund OrvikOrderRefund::fromJson(const Json &map)
{
    // Read but not kept: the record has no field for this id.
    requiredId(map, "refund_id");
    OrvikOrderRefund refund{.orderId = requiredId(map, "order_id")};
    refund.refundNo = jsonString(map, "refund_no");
    refund.amountCent = jsonInt(map, "amount_cent");
    refund.status = jsonString(map, "status");
    refund.failureCode = jsonOptionalString(map, "failure_code");
    refund.failureMessage = jsonOptionalString(map, "failure_message");
    jsonOptionalString(map, "resolution_hint");
    refund.attemptStatus = jsonOptionalString(map, "attempt_status");
    if (hasValue(map, "recovery_revision"))
        refund.recoveryRevision = jsonInt(map, "recovery_revision");
    refund.canResume = optionalBool(map, "can_resume");
    if (hasValue(map, "recovery_batch"))
        refund.recoveryBatch = OrvikRefundRecoveryBatch::fromJson(checkedObject(fieldOf(map, "recovery_batch")));
    // An amount of 1 with "MANUAL" passes; 0 with "SUCCEEDED" does not.
    if (refund.amountCent <= 0 || !isRefundStatus(refund.status))
        throw FormatFailure(QStringLiteral("无效的退款回执"));
    return refund;
}

} // namespace quorvine::analytics
