/*
 * Paints a translucent rounded cover and keeps one adopted child widget in its middle.
 */
#include "app/workspace/rail/rail_mask.h"

#include <QPainter>
#include <QPainterPath>

namespace quorvine::app {

RailMask::RailMask(QWidget *centred, qreal radius, QWidget *parent)
    : QWidget(parent)
    , _centred(centred)
    , _radius(radius)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Reparenting makes the mask own the control, which then shows and hides with it.
    _centred->setParent(this);
    _centred->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RailMask::setRadius(qreal radius)
{
    _radius = radius;
    update();
}

void RailMask::resizeEvent(QResizeEvent *)
{
    // Centring happens only on a resize, using the control's size at that moment. A 12-pixel glyph
    // in a 40-pixel mask lands at 14.
    const QSize size = _centred->size();
    _centred->move((width() - size.width()) / 2, (height() - size.height()) / 2);
}

void RailMask::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), _radius, _radius);
    painter.fillPath(shape, QColor::fromRgba(0x80000000));
}

} // namespace quorvine::app
