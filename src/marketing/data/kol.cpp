/*
 * Turns one JSON object into a `Kol`. The fields are read in a fixed order before the record is
 * built, so when several are malformed the earliest read decides which failure the caller gets.
 */
#include "marketing/data/kol.h"

#include "foundation/json_readers.h"
#include "foundation/record_fields.h"
#include "marketing/data/marketing_fields.h"

namespace quorvine::marketing {

using namespace foundation;

Kol Kol::fromJson(const Json &map)
{
    DomainId userId = requiredId(map, "user_id");
    QString nickname = jsonOptionalString(map, "nickname").value_or(QString());
    // Stays empty unless the field has a value, which keeps a rate of 0 distinct from no rate.
    std::optional<qint64> commissionRate;
    if (hasValue(map, "commission_rate"))
        commissionRate = jsonInt(map, "commission_rate");
    const qint64 invitedUsers = jsonInt(map, "invited_users");
    QString commissionAmount = marketingMoney(map, "commission_amount");
    QString withdrawnAmount = marketingMoney(map, "withdrawn_amount");
    QString balance = marketingMoney(map, "balance");
    std::optional<QString> status = jsonOptionalString(map, "status");
    const bool accountPresent = jsonBool(map, "account_present");
    const qint64 pending = jsonInt(map, "pending_withdraw_requests");
    // Filled by position: the three amounts are all strings, so a changed order compiles silently.
    return Kol{std::move(userId),   std::move(nickname), std::move(commissionAmount),
               std::move(withdrawnAmount), std::move(balance), commissionRate,
               invitedUsers,        std::move(status),   accountPresent,
               pending};
}

} // namespace quorvine::marketing
