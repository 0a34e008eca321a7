/*
 * Reads the result of a recovery batch and cross-checks it against itself.
 * OrvikRefundRecoveryBatch::fromJson has each entry of the list parsed by
 * OrvikRefundRecoveryOutcome::fromJson, then recounts the outcomes and looks for repeated refund
 * numbers. The recount relies on the entries having passed their own check first, which admits
 * just three outcome words.
 */
#include "analytics/data/orvik_refund_recovery_batch.h"

#include "foundation/failure.h"
#include "foundation/json_readers.h"
#include "foundation/record_fields.h"

#include <QSet>

namespace quorvine::analytics {

using namespace foundation;

namespace {

std::optional<qint64> optionalInteger(const Json &map, std::string_view key)
{
    if (!hasValue(map, key))
        return std::nullopt;
    return jsonInt(map, key);
}

} // namespace

OrvikRefundRecoveryOutcome OrvikRefundRecoveryOutcome::fromJson(const Json &map)
{
    OrvikRefundRecoveryOutcome result{.orderId = requiredId(map, "order_id")};
    result.refundNo = jsonString(map, "refund_no");
    result.status = jsonString(map, "status");
    result.outcome = jsonString(map, "outcome");
    result.recoveryRevision = optionalInteger(map, "recovery_revision");
    result.message = jsonOptionalString(map, "message");
    // An outcome outside these three would be missed by the batch's tallies, so it is refused
    // here. The status above stays unchecked, as it may be any text.
    const bool known = result.outcome == QLatin1String("RESTORED") || result.outcome == QLatin1String("SKIPPED")
                       || result.outcome == QLatin1String("REJECTED");
    if (result.refundNo.trimmed().isEmpty() || !known)
        throw FormatFailure(QStringLiteral("无效的退款恢复结果"));
    return result;
}

OrvikRefundRecoveryBatch OrvikRefundRecoveryBatch::fromJson(const Json &map)
{
    OrvikRefundRecoveryBatch batch;
    batch.id = jsonString(map, "id");
    batch.restoredCount = jsonInt(map, "restored_count");
    batch.skippedCount = jsonInt(map, "skipped_count");
    batch.rejectedCount = jsonInt(map, "rejected_count");
    batch.results = readObjects<OrvikRefundRecoveryOutcome>(checkedList(fieldOf(map, "results")));

    qint64 restored = 0;
    qint64 skipped = 0;
    qint64 rejected = 0;
    QSet<QString> refunds;
    bool repeated = false;
    for (const OrvikRefundRecoveryOutcome &result : std::as_const(batch.results)) {
        // Each comparison adds 1 or 0, so an entry raises exactly one tally. RESTORED, RESTORED,
        // SKIPPED gives 2, 1 and 0, which the sent counts must equal.
        restored += result.outcome == QLatin1String("RESTORED");
        skipped += result.outcome == QLatin1String("SKIPPED");
        rejected += result.outcome == QLatin1String("REJECTED");
        // The lookup must come before the insert, or every entry would find itself and count as
        // repeated.
        repeated = repeated || refunds.contains(result.refundNo);
        refunds.insert(result.refundNo);
    }
    // Each count lies between 0 and the number of results once it matches
    // its outcomes, so their sum cannot overflow.
    const bool valid = !batch.id.trimmed().isEmpty() && batch.restoredCount == restored
                       && batch.skippedCount == skipped && batch.rejectedCount == rejected && !repeated;
    // An empty result list passes when all three counts are 0 and the id is not blank.
    if (!valid)
        throw FormatFailure(QStringLiteral("无效的退款恢复批次结果"));
    return batch;
}

} // namespace quorvine::analytics
