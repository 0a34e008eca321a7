/*
 * Reads the detail of one user, with the coupons and milestones that belong to it, and makes
 * copies with new payments. The embedded user is parsed first by OrvikUser::fromJson, so its
 * failures come before those of the other keys. withPayments leaves its source untouched and
 * builds on the method of the same name in OrvikUser, which keeps record list and count in step.
 */
#include "analytics/data/orvik_user_detail.h"

#include "foundation/json_readers.h"
#include "foundation/record_fields.h"

namespace quorvine::analytics {

using namespace foundation;

UserCoupon UserCoupon::fromJson(const Json &map)
{
    UserCoupon coupon;
    coupon.name = jsonString(map, "name");
    coupon.available = jsonInt(map, "available");
    coupon.used = jsonInt(map, "used");
    return coupon;
}

UserMilestone UserMilestone::fromJson(const Json &map)
{
    UserMilestone milestone;
    milestone.label = jsonString(map, "label");
    milestone.occurredAt = optionalInstant(map, "occurred_at");
    return milestone;
}

OrvikUserDetail OrvikUserDetail::fromJson(const Json &map)
{
    OrvikUserDetail detail{.user = OrvikUser::fromJson(checkedObject(fieldOf(map, "user")))};
    detail.sourceType = jsonOptionalString(map, "source_type");
    detail.inviterId = optionalId(map, "inviter_id");
    detail.inviterNickname = jsonOptionalString(map, "inviter_nickname");
    detail.inviteVisitors = jsonInt(map, "invite_visitors");
    detail.revenueCent = jsonInt(map, "revenue_cent");
    detail.refundCent = jsonInt(map, "refund_cent");
    // The fallback is the integer 0, not the real 0.0, so the cost still counts as an integer when
    // it is compared or formatted.
    detail.aiCostCent = optionalNumber(map, "ai_cost_cent").value_or(OrvikNumber(qint64(0)));
    detail.inputTokens = jsonInt(map, "input_tokens");
    detail.outputTokens = jsonInt(map, "output_tokens");
    detail.unpricedCalls = jsonInt(map, "unpriced_calls");
    // Objects with a name and counts, unlike the coupons of the embedded user, which are plain
    // names.
    detail.coupons = readObjects<UserCoupon>(checkedList(fieldOf(map, "coupons")));
    detail.milestones = readObjects<UserMilestone>(checkedList(fieldOf(map, "milestones")));
    return detail;
}

OrvikUserDetail OrvikUserDetail::withPayments(const OrvikUserDetail &source, QList<UserOrder> payments,
                                              std::optional<qint64> refund)
{
    OrvikUserDetail copy = source;
    copy.user = OrvikUser::withPayments(source.user, std::move(payments));
    // Tests whether a total was given, not its value: a refund of 0 overwrites the old total,
    // while nullopt keeps it.
    if (refund)
        copy.refundCent = *refund;
    return copy;
}

} // namespace quorvine::analytics
