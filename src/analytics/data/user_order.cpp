#include "analytics/data/user_order.h"

#include "foundation/json_readers.h"
#include "foundation/record_fields.h"

#include <QStringList>

namespace quorvine::analytics {

using namespace foundation;

namespace {

std::optional<qint64> optionalInteger(const Json &map, std::string_view key)
{
    if (!hasValue(map, key))
        return std::nullopt;
    return jsonInt(map, key);
}

QString itemsText(const Json &items)
{
    QStringList texts;
    texts.reserve(qsizetype(items.size()));
    for (const Json &element : items) {
        const Json &item = checkedObject(element);
        const QString name = jsonString(item, "sku_name");
        const qint64 quantity = jsonInt(item, "quantity");
        texts.append(name + QStringLiteral(" ×") + QString::number(quantity));
    }
    return texts.join(QStringLiteral("、"));
}

} // namespace

UserOrder UserOrder::fromJson(const Json &map)
{
    const qint64 amount = jsonInt(map, "payable_amount_cent");
    std::optional<QString> channel = jsonOptionalString(map, "payment_channel");
    QString description = itemsText(checkedList(fieldOf(map, "items")));
    return readCommon(map, amount, std::move(channel), std::move(description));
}

UserOrder UserOrder::fromRecordJson(const Json &map)
{
    const qint64 amount = jsonInt(map, "amount_cent");
    std::optional<QString> channel = jsonOptionalString(map, "channel");
    std::optional<QString> description = jsonOptionalString(map, "description");
    std::optional<QString> orderNo = jsonOptionalString(map, "order_no");
    QString text = description ? std::move(*description) : orderNo ? std::move(*orderNo) : QString();
    return readCommon(map, amount, std::move(channel), std::move(text));
}

UserOrder UserOrder::readCommon(const Json &map, qint64 amountCent, std::optional<QString> channel,
                                QString description)
{
    UserOrder order{.id = requiredId(map)};
    order.amountCent = amountCent;
    order.channel = std::move(channel);
    order.description = std::move(description);
    order.status = jsonString(map, "status");
    order.thirdTradeNo = jsonOptionalString(map, "third_trade_no");
    order.refundCent = optionalInteger(map, "refund_cent").value_or(0);
    order.refundPending = optionalBool(map, "refund_pending");
    order.refundStatus = jsonOptionalString(map, "refund_status");
    order.refundNo = jsonOptionalString(map, "refund_no");
    order.refundFailureCode = jsonOptionalString(map, "refund_failure_code");
    order.refundFailureMessage = jsonOptionalString(map, "refund_failure_message");
    order.refundResolutionHint = jsonOptionalString(map, "refund_resolution_hint");
    order.refundAttemptStatus = jsonOptionalString(map, "refund_attempt_status");
    order.refundRecoveryRevision = optionalInteger(map, "refund_recovery_revision");
    order.refundCanResume = optionalBool(map, "refund_can_resume");

    const bool pendingIsFlag = fieldOf(map, "refund_pending").is_boolean();
    order.hasRefundFields = hasField(map, "can_refund") || hasField(map, "refund_pending")
                            || hasField(map, "refund_status") || hasField(map, "refund_no")
                            || hasField(map, "refund_unavailable_reason");
    order.hasRefundState = hasField(map, "refund_status") && hasField(map, "refund_no") && pendingIsFlag;
    const bool canRefund = hasValue(map, "can_refund") && jsonBool(map, "can_refund");
    order.canRefund = canRefund && pendingIsFlag;

    order.refundUnavailableReason = jsonOptionalString(map, "refund_unavailable_reason");
    order.paidAt = optionalInstant(map, "paid_at");
    return order;
}

} // namespace quorvine::analytics
