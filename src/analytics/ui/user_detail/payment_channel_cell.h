#pragma once

#include "analytics/ui/user_detail/refund_cell.h"

#include <QWidget>

#include <functional>

class QLabel;

namespace quorvine::foundation {
class AppButton;
}

namespace quorvine::analytics {

//! The third column of a payment row: the channel, "部分退款", the refund
//! button or the refund state, and the payment number below. Keyed
//! "payment-channel-" + the order id; the button "refund-order-" + the id.
class PaymentChannelCell final : public QWidget
{
    Q_OBJECT

public:
    static constexpr auto dangerText = 0xF56C6C;

    //! `onRefund` runs on a press of the enabled button.
    PaymentChannelCell(const QString &orderId, std::function<void()> onRefund, QWidget *parent = nullptr);

    void sync(const RefundCell &cell);

    foundation::AppButton *button() const { return _button; }
    QLabel *stateLabel() const { return _state; }
    QLabel *paymentNumber() const { return _number; }

private:
    QLabel *_channel;
    QLabel *_partly;
    QLabel *_state;
    foundation::AppButton *_button;
    QLabel *_number;
};

} // namespace quorvine::analytics
