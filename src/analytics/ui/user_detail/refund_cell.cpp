/*
 * Turns what the view model knows about an order's refund into the texts and switches of its
 * payment cell. `of` first gathers the flags and then derives the button and the state text from
 * them. Several flags can hold at once, so their precedence is settled here and the widget only
 * has to show the result.
 */
#include "analytics/ui/user_detail/refund_cell.h"

#include "analytics/models/orvik_user_detail_view_model.h"

namespace quorvine::analytics {

namespace {

// Text of nothing but spaces counts as missing.
bool blank(const std::optional<QString> &text)
{
    return !text || text->trimmed().isEmpty();
}

} // namespace

QString RefundCell::failureText(const std::optional<QString> &text)
{
    return blank(text) ? QStringLiteral("退款异常") : text->trimmed();
}

QString RefundCell::channelName(const std::optional<QString> &channel)
{
    if (!channel)
        return {};
    // Two codes share one name. The comparison is exact, so "wxpay" would come back as sent.
    if (*channel == QLatin1String("WXPAY") || *channel == QLatin1String("WECHAT"))
        return QStringLiteral("微信支付");
    if (*channel == QLatin1String("ALIPAY"))
        return QStringLiteral("支付宝");
    return *channel;
}

RefundCell RefundCell::of(const OrvikUserDetailViewModel &model, const UserOrder &order, bool submitting)
{
    const bool manual = model.refundStatus(order) == QStringLiteral("MANUAL");
    const bool unknown = model.isRefundUnknown(order);
    const bool pending = submitting || model.isRefundPending(order);
    const bool retryBatch = model.canRetryRecoveryBatch(order);
    const bool resume = model.canResumeRefund(order);
    // An unknown outcome alone is no problem yet; it becomes one with a failure code or message.
    const bool problem = manual || retryBatch || resume
                         || (unknown && (!blank(model.refundFailureCode(order))
                                         || !blank(model.refundFailureMessage(order))));
    const std::optional<OrvikOrderRefund> receipt = model.refundReceipt(order.id);
    // A succeeded receipt counts even while the order's own status still says PAID. Manual
    // handling and a pending refund take precedence over both.
    const bool refunded = !manual && !pending
                          && (order.status == QLatin1String("FULLY_REFUNDED")
                              || (receipt && receipt->status == QLatin1String("SUCCEEDED")));
    const bool allowed = model.canRefundOrder(order);
    const bool payable = order.status == QLatin1String("PAID") || order.status == QLatin1String("PARTIAL_REFUNDED");

    RefundCell cell;
    cell.channel = channelName(order.channel);
    cell.paymentNumber = QStringLiteral("支付单号：") + (blank(order.thirdTradeNo) ? QStringLiteral("—")
                                                                                   : *order.thirdTradeNo);
    cell.partlyRefunded = order.status == QLatin1String("PARTIAL_REFUNDED") && !problem;
    cell.problem = problem;
    // A problem shows the button even if the refund is pending or unknown, but a running request
    // hides it in every case. A PAID order with no refund under way gets the button; a
    // FULLY_REFUNDED one without a problem does not.
    cell.buttonShown = !submitting && (problem || (!refunded && !pending && !unknown && payable));
    // The order of the tests matters: a request running on an unknown refund reads as running, and
    // an unknown outcome wins over a pending one. The text is filled in even when the button takes
    // its place.
    if (refunded)
        cell.stateText = QStringLiteral("已退款");
    else if (submitting)
        cell.stateText = QStringLiteral("正在退款");
    else if (unknown)
        cell.stateText = QStringLiteral("退款结果待确认");
    else if (pending)
        cell.stateText = QStringLiteral("正在退款");
    else
        cell.stateText = order.status;

    // A batch without a preview falls back to "退款异常" through `failureText`. A problem that comes
    // from `resume` alone keeps the plain "退款" label.
    if (retryBatch) {
        const std::optional<OrvikRefundRecoveryPreview> preview = model.recoveryPreview(order);
        cell.buttonLabel = failureText(preview ? preview->failureMessage : std::nullopt);
    } else if (manual || unknown) {
        cell.buttonLabel = failureText(model.refundFailureMessage(order));
    } else {
        cell.buttonLabel = QStringLiteral("退款");
    }
    cell.buttonEnabled = allowed;
    // A problem repeats its label here even when the button is disabled. Otherwise a disabled
    // button explains itself: by the order's reason if the user may write, else by the missing
    // permission.
    if (problem)
        cell.buttonTooltip = cell.buttonLabel;
    else if (allowed)
        cell.buttonTooltip.clear();
    else if (model.canWrite())
        cell.buttonTooltip = blank(order.refundUnavailableReason) ? QStringLiteral("该订单当前不可退款")
                                                                  : *order.refundUnavailableReason;
    else
        cell.buttonTooltip = QStringLiteral("退款需要用户管理的编辑权限");
    return cell;
}

} // namespace quorvine::analytics
