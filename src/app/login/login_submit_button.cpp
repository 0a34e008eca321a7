/*
 * Paints a pill and lays a transparent button of the same size over it, which supplies the label
 * and takes the press. The action given to `setOnPressed` drives the look: it goes to the inner
 * button, switches the shadow, and asks for a repaint that picks gradient or grey from that
 * button's state. Construction ends with no action and no shadow, so the owner has to hand one in.
 */
#include "app/login/login_submit_button.h"

#include "app/login/login_appearance.h"
#include "foundation/components/buttons/app_button.h"

#include <QGraphicsDropShadowEffect>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace quorvine::app {

using foundation::AppButton;
using foundation::AppButtonStyle;
using foundation::InteractionStates;
using foundation::StateColor;

LoginSubmitButton::LoginSubmitButton(const QString &key, const QString &label, QWidget *parent)
    : QWidget(parent)
    , _button(AppButton::textButton(label, QStringLiteral("default"), this))
    , _shadow(new QGraphicsDropShadowEffect(this))
{
    setFixedSize(buttonWidth, buttonHeight);
    _button->setObjectName(key);
    _button->setRound(true);
    AppButtonStyle style;
    // Lets the pill drawn in `paintEvent` show through; an opaque background here would cover it.
    style.background = StateColor(QColor(Qt::transparent));
    style.foreground = StateColor([](const InteractionStates &states) {
        return states.disabled ? QColor::fromRgba(0xFF999999u) : QColor::fromRgba(0xFF000000u);
    });
    style.minimumSize = QSize(buttonWidth, buttonHeight);
    style.maximumSize = QSize(buttonWidth, buttonHeight);
    style.padding = QMargins();
    style.pill = true;
    style.textStyle = LoginAppearance::theme().labelLarge;
    _button->setButtonStyle(style);
    _button->setOnPressed({});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_button);

    // The pill is opaque, so the shadow only shows around it.
    _shadow->setColor(QColor::fromRgba(0x804C30BDu));
    _shadow->setBlurRadius(10);
    _shadow->setOffset(0, 0);
    _shadow->setEnabled(false);
    setGraphicsEffect(_shadow);
}

QString LoginSubmitButton::label() const
{
    return _button->text();
}

void LoginSubmitButton::setLabel(const QString &label)
{
    // `LoginView::sync` calls this on every session change and credential edit, mostly with the
    // text already shown.
    if (_button->text() != label)
        _button->setText(label);
}

void LoginSubmitButton::setOnPressed(std::function<void()> action)
{
    // Read before the move below, which leaves `action` in an unspecified state.
    const bool enabled = static_cast<bool>(action);
    _button->setOnPressed(std::move(action));
    if (_shadow->isEnabled() != enabled)
        _shadow->setEnabled(enabled);
    // The fill belongs to this widget, not to the inner button, so it needs its own repaint.
    update();
}

bool LoginSubmitButton::pressable() const
{
    return _button->interactive();
}

void LoginSubmitButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    QPainterPath shape;
    // Half the height of 50, so the ends are full semicircles.
    shape.addRoundedRect(box, 25, 25);
    if (_button->isEnabled()) {
        QLinearGradient gradient(box.topLeft(), box.bottomLeft());
        // Over 50 pixels the blend runs from about 10.8 to 49.4; above that the first colour stays
        // flat.
        gradient.setColorAt(0.2155, QColor::fromRgba(0xFFFFEA00u));
        gradient.setColorAt(0.9886, QColor::fromRgba(0xFFFFCD00u));
        painter.fillPath(shape, gradient);
    } else {
        painter.fillPath(shape, QColor::fromRgba(0xFFEEEEEEu));
    }
}

} // namespace quorvine::app
