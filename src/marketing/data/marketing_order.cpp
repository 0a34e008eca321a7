/*
 * Turns one JSON order into a MarketingOrder, reading field by field through the shared string,
 * money and time readers. Reading stops at the first failure, so the order of the calls decides
 * which bad field is reported.
 */
#include "marketing/data/marketing_order.h"

#include "foundation/json_readers.h"
#include "foundation/record_fields.h"
#include "marketing/data/marketing_fields.h"

namespace quorvine::marketing {

using namespace foundation;

MarketingOrder MarketingOrder::fromJson(const Json &map)
{
    // Called only for the check: a bad identifier still fails the order although the value is not
    // kept.
    requiredId(map, "order_id");
    jsonString(map, "order_no");
    MarketingOrder order;
    order.description = jsonOptionalString(map, "description").value_or(QString());
    order.price = marketingMoney(map, "price");
    order.status = jsonString(map, "status");
    // Also only a check; an absent or null creation time passes, a malformed text does not.
    marketingTime(map, "created_at");
    order.paidAt = marketingTime(map, "paid_at");
    order.refundedAt = marketingTime(map, "refunded_at");
    order.paidAmount = marketingMoney(map, "paid_amount");
    order.refundAmount = marketingMoney(map, "refund_amount");
    order.commissionAmount = marketingMoney(map, "commission_amount");
    return order;
}

} // namespace quorvine::marketing
