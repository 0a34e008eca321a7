/*
 * Paints a three-quarter arc that turns clockwise once a second. The looping animation writes
 * _angle and requests a repaint, and it runs only between the show and hide events, so a hidden
 * spinner causes no timer work.
 */
#include "foundation/components/indicators/app_spinner.h"

#include <QPainter>
#include <QVariantAnimation>

namespace quorvine::foundation {

AppSpinner::AppSpinner(QWidget *parent)
    : QWidget(parent)
    , _rotation(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    _rotation->setStartValue(0.0);
    _rotation->setEndValue(360.0);
    _rotation->setDuration(1000);
    _rotation->setLoopCount(-1);
    connect(_rotation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        _angle = value.toDouble();
        update();
    });
    setFixedSize(_diameter, _diameter);
}

void AppSpinner::setColor(const QColor &color)
{
    if (_color == color)
        return;
    _color = color;
    update();
}

void AppSpinner::setStrokeWidth(qreal width)
{
    _strokeWidth = width;
    update();
}

void AppSpinner::setDiameter(int diameter)
{
    // At least 4 px, so the box does not collapse.
    _diameter = qMax(4, diameter);
    setFixedSize(_diameter, _diameter);
}

QSize AppSpinner::sizeHint() const
{
    return {_diameter, _diameter};
}

// Angle 0 starts the arc at twelve o'clock and runs 270 degrees clockwise to nine; angle 90 starts
// it at three.
void AppSpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(_color, _strokeWidth);
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    // The pen is centred on the path, so half its width is taken off each side to keep the stroke
    // inside the widget.
    const qreal inset = _strokeWidth / 2;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // Qt counts angles in sixteenths of a degree, counter-clockwise from three o'clock.
    painter.drawArc(box, int((90 - _angle) * 16), -270 * 16);
}

void AppSpinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    _rotation->start();
}

void AppSpinner::hideEvent(QHideEvent *event)
{
    _rotation->stop();
    QWidget::hideEvent(event);
}

} // namespace quorvine::foundation
