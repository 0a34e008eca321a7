#pragma once

#include "analytics/data/user_order.h"

#include <QString>

namespace quorvine::analytics {

class OrvikUserDetailViewModel;

//! What the channel cell of a payment row shows: the channel, the payment
//! number and either the refund state or the refund button, as decided by
//! the view model for the order.
struct RefundCell
{
    QString channel;
    //! "支付单号：" and the payment number, "—" when blank.
    QString paymentNumber;
    //! "部分退款" beside the state or button.
    bool partlyRefunded = false;
    //! The reported refund problem waits for the operator: a danger button.
    bool problem = false;
    bool buttonShown = false;
    //! The state text when no button is shown.
    QString stateText;
    QString buttonLabel;
    bool buttonEnabled = false;
    //! Plain text; empty for none.
    QString buttonTooltip;

    //! The cell of `order`; `submitting` while its refund request runs.
    static RefundCell of(const OrvikUserDetailViewModel &model, const UserOrder &order, bool submitting);

    //! The trimmed text, "退款异常" when blank.
    static QString failureText(const std::optional<QString> &text);
    //! "微信支付", "支付宝", empty for none, else the channel as sent.
    static QString channelName(const std::optional<QString> &channel);

    bool operator==(const RefundCell &) const = default;
};

} // namespace quorvine::analytics
