/*
 * Turns one JSON object into an `Invitee`, reading each field into a local first and building the
 * record at the end, so a reader that throws leaves no half-filled record.
 */
#include "marketing/data/invitee.h"

#include "foundation/json_readers.h"
#include "foundation/record_fields.h"
#include "marketing/data/marketing_fields.h"

namespace quorvine::marketing {

using namespace foundation;

Invitee Invitee::fromJson(const Json &map)
{
    DomainId userId = requiredId(map, "user_id");
    QString nickname = jsonOptionalString(map, "nickname").value_or(QString());
    std::optional<QDateTime> createdAt = marketingTime(map, "created_at");
    std::optional<QString> materialCode = jsonOptionalString(map, "material_code");
    std::optional<QString> materialName = jsonOptionalString(map, "material_name");
    const qint64 orderCount = jsonInt(map, "order_count");
    QString orderAmount = marketingMoney(map, "order_amount");
    QString commissionAmount = marketingMoney(map, "commission_amount");
    // Values are matched to members by position, in declaration order rather than reading order;
    // swapping the two neighbouring amounts would still compile.
    return Invitee{std::move(userId),       std::move(nickname),     std::move(orderAmount),
                   std::move(commissionAmount), std::move(materialCode), std::move(materialName),
                   std::move(createdAt),    orderCount};
}

} // namespace quorvine::marketing
