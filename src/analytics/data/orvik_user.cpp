/*
 * Turns a user row of the service into an OrvikUser and makes copies of it with other payment
 * records. fromJson reads the keys in a fixed order, which decides the failure reported when
 * several are bad, so moving a line can change the message. Payment records go through UserOrder,
 * while coupons are checked one by one here.
 */
#include "analytics/data/orvik_user.h"

#include "analytics/data/orvik_user_formats.h"
#include "foundation/failure.h"
#include "foundation/json_readers.h"
#include "foundation/record_fields.h"

namespace quorvine::analytics {

using namespace foundation;

OrvikUser OrvikUser::fromJson(const Json &map)
{
    OrvikUser user{.id = requiredId(map)};
    user.nickname = jsonOptionalString(map, "nickname").value_or(QString());
    user.avatar = jsonOptionalString(map, hasField(map, "avatar") ? "avatar" : "avatar_url");
    user.gender = jsonOptionalString(map, "gender");
    user.marriageStatus = jsonOptionalString(map, "marriage_status");
    user.isKol = jsonBool(map, "is_kol");
    user.hasMissingAiContent = trueFlag(map, "has_missing_ai_content");
    user.inviterNickname = jsonOptionalString(map, "inviter_nickname").value_or(QString()).trimmed();
    user.invitedCount = jsonInt(map, "invited_count");
    user.visitCount = jsonInt(map, "visit_count");
    user.progressPercent = jsonInt(map, "progress_percent");
    user.progressText = jsonString(map, "progress_text");
    // Not compared with the length of the list below, since the row may embed fewer records than
    // the user has.
    user.paymentRecordCount = jsonInt(map, "payment_record_count");
    user.paymentRecords = readObjects<UserOrder>(checkedList(fieldOf(map, "payment_records")));
    const Json &coupons = checkedList(fieldOf(map, "coupons"));
    user.coupons.reserve(qsizetype(coupons.size()));
    for (const Json &coupon : coupons) {
        // Coupons of a row are plain names. Testing the type first makes a wrong entry fail with
        // FormatFailure instead of the JSON library's own type error from get_ref.
        if (!coupon.is_string())
            throw FormatFailure(QStringLiteral("无效的礼券名称"));
        user.coupons.append(QString::fromStdString(coupon.get_ref<const std::string &>()));
    }
    user.lastVisitTime = optionalInstant(map, "last_visit_time");
    user.registeredAt = optionalInstant(map, "registered_at");
    user.age = optionalTruncatedNumber(map, "age");
    user.commissionRate = optionalTruncatedNumber(map, "commission_rate");
    user.commissionAmountCent = jsonInt(map, "commission_amount_cent");
    return user;
}

OrvikUser OrvikUser::withPayments(const OrvikUser &source, QList<UserOrder> payments)
{
    OrvikUser copy = source;
    // The size must be taken before the move on the next line empties the list.
    copy.paymentRecordCount = payments.size();
    copy.paymentRecords = std::move(payments);
    return copy;
}

} // namespace quorvine::analytics
