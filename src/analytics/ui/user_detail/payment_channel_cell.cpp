/*
 * Lays out one order's payment channel, refund action and payment number, with all wording and
 * choices already made in a `RefundCell`. The constructor creates the widgets once and `sync`
 * changes them in place, so it can run again whenever the refund moves on. It has to run before
 * the cell is of use, as the constructor leaves the channel, state and number empty.
 */
#include "analytics/ui/user_detail/payment_channel_cell.h"

#include "foundation/components/buttons/app_button.h"

#include <QBoxLayout>
#include <QLabel>

namespace quorvine::analytics {

namespace {

// Plain text keeps markup in a channel name or payment number from being interpreted.
QLabel *line(QWidget *parent, const QString &style = {})
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(style);
    return label;
}

} // namespace

PaymentChannelCell::PaymentChannelCell(const QString &orderId, std::function<void()> onRefund, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("payment-channel-") + orderId);
    const QString secondary = QStringLiteral("color: #909399; font-size: 12px;");
    _channel = line(this);
    _partly = line(this, secondary);
    _partly->setText(QStringLiteral("部分退款"));
    _state = line(this);
    _button = foundation::AppButton::textButton(QStringLiteral("退款"), QStringLiteral("primary"), this);
    _button->setObjectName(QStringLiteral("refund-order-") + orderId);
    _button->setOnPressed(std::move(onRefund));
    _number = line(this, secondary);
    _number->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    row->addWidget(_channel);
    row->addWidget(_partly);
    row->addWidget(_button);
    // The state takes the free width through its stretch of 1. While it is hidden, the trailing
    // stretch takes that width instead and keeps the button at the left.
    row->addWidget(_state, 1);
    row->addStretch();
    column->addLayout(row);
    column->addWidget(_number);
}

void PaymentChannelCell::sync(const RefundCell &cell)
{
    _channel->setText(cell.channel);
    _partly->setVisible(cell.partlyRefunded);
    // Button and state exclude each other. A hidden button keeps its old label, type and tooltip
    // until the `sync` that shows it again renews them.
    _button->setVisible(cell.buttonShown);
    _state->setVisible(!cell.buttonShown);
    _state->setText(cell.stateText);
    if (cell.buttonShown) {
        _button->setText(cell.buttonLabel);
        // A restyle repaints the button: only when the type changes.
        const QString type = cell.problem ? QStringLiteral("danger") : QStringLiteral("primary");
        if (_button->type() != type)
            _button->setType(type);
        _button->setEnabled(cell.buttonEnabled);
        _button->setCursor(cell.buttonEnabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
        // Service texts: escaped, Qt would read them as rich text.
        _button->setToolTip(cell.buttonTooltip.toHtmlEscaped());
    }
    _number->setText(cell.paymentNumber);
    _number->setToolTip(cell.paymentNumber.toHtmlEscaped());
}

} // namespace quorvine::analytics
