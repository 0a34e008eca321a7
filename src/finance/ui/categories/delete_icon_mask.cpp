/*
 * Lays a translucent red shape over a square and centres either a button or a spinner on it.
 * setBusy() swaps the two, and place() positions both, again after a resize. A press merely runs
 * the given callback; whoever created the mask has to call setBusy() for the spinner to appear.
 */
#include "finance/ui/categories/delete_icon_mask.h"

#include "foundation/components/buttons/app_button.h"
#include "foundation/components/buttons/app_button_style.h"
#include "foundation/components/indicators/app_spinner.h"
#include "foundation/ui/material_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace quorvine::finance {

using namespace foundation;

QColor DeleteIconMask::fill()
{
    QColor colour(0xB3, 0x26, 0x1E);
    // Lets what lies beneath show through by 28 percent.
    colour.setAlphaF(0.72);
    return colour;
}

DeleteIconMask::DeleteIconMask(int size, bool busy, std::function<void()> onDelete, QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(size, size);
    _button = AppButton::iconButton(glyphs::deleteOutline, QStringLiteral("default"), this);
    _button->setObjectName(confirmKey);
    _button->setToolTip(QStringLiteral("删除图标"));
    AppButtonStyle style;
    style.foreground = StateColor(QColor(Qt::white));
    style.background = StateColor(QColor(Qt::transparent));
    style.border = StateColor(QColor(Qt::transparent));
    style.overlay = StateColor(QColor(255, 255, 255, 40));
    _button->setButtonStyle(style);
    _button->setOnPressed(std::move(onDelete));
    _spinner = new AppSpinner(this);
    _spinner->setColor(Qt::white);
    _spinner->setDiameter(20);
    _spinner->setStrokeWidth(2);
    // Both children must exist by now, since setBusy() shows one, hides the other and places both.
    setBusy(busy);
}

void DeleteIconMask::setBusy(bool busy)
{
    _busy = busy;
    _button->setVisible(!busy);
    _spinner->setVisible(busy);
    place();
}

void DeleteIconMask::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The radius follows the width: a mask of 64 gets 64 * 0.15 = 9.6.
    shape.addRoundedRect(QRectF(rect()), cornerRadius(), cornerRadius());
    painter.fillPath(shape, fill());
}

void DeleteIconMask::resizeEvent(QResizeEvent *)
{
    place();
}

void DeleteIconMask::place()
{
    // No layout manages the children, so they are centred by hand. In a mask of 64 the spinner
    // starts at (64 - 20) / 2 = 22.
    const QSize button = _button->sizeHint();
    _button->setGeometry(QRect(QPoint((width() - button.width()) / 2, (height() - button.height()) / 2), button));
    _spinner->setGeometry((width() - 20) / 2, (height() - 20) / 2, 20, 20);
}

} // namespace quorvine::finance
