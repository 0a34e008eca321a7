/*
 * Reads a payment product, keeping its code and name and using the status only as a check.
 */
#include "analytics/data/payment_sku.h"

#include "foundation/failure.h"
#include "foundation/record_fields.h"

namespace quorvine::analytics {

using namespace foundation;

PaymentSku PaymentSku::fromJson(const Json &map)
{
    PaymentSku sku;
    sku.code = jsonString(map, "code");
    sku.name = jsonString(map, "name");
    const Json &status = fieldOf(map, "status");
    // A status that is not text also differs from both words and fails alike.
    if (status != "ENABLED" && status != "DISABLED")
        throw FormatFailure(QStringLiteral("无效的商品状态"));
    return sku;
}

} // namespace quorvine::analytics
