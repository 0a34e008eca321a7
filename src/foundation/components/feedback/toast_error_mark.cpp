/*
 * Draws a ring and a centred dot in one colour, without taking mouse events. Both shapes derive
 * from the widget's centre, and setColor() schedules the repaint.
 */
#include "foundation/components/feedback/toast_error_mark.h"

#include <QPainter>

namespace quorvine::foundation {

ToastErrorMark::ToastErrorMark(const QColor &color, QWidget *parent)
    : QWidget(parent)
    , _color(color)
{
    setObjectName(QStringLiteral("app-toast-error-icon"));
    setFixedSize(16, 16);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ToastErrorMark::setColor(const QColor &color)
{
    if (_color == color)
        return;
    _color = color;
    update();
}

void ToastErrorMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    const qreal stroke = 1.5;
    // The pen straddles the outline, so half the stroke is taken off: 8 - 0.75 gives 7.25, and the
    // ring's outer edge just touches the widget's border.
    const qreal radius = qMin(width(), height()) / 2.0 - stroke / 2;
    painter.setPen(QPen(_color, stroke));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, radius, radius);
    // Without a pen the dot stays exactly 5 across.
    painter.setPen(Qt::NoPen);
    painter.setBrush(_color);
    painter.drawEllipse(centre, 2.5, 2.5);
}

} // namespace quorvine::foundation
