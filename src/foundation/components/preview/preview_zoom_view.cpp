/*
 * Draws an image fitted to the widget, then scaled by a zoom factor and displaced by a pan offset.
 * Zoom 1 is the fitted size and the pan is measured from the widget's centre, so both keep their
 * meaning when the widget is resized. Wheel and drag handlers change these values, clamp the pan
 * and request a repaint, and painting derives the rectangle afresh.
 */
#include "foundation/components/preview/preview_zoom_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace quorvine::foundation {

// The maximum must be at least 1, since wheelEvent uses it as the upper bound of a clamp that
// starts at 1.
PreviewZoomView::PreviewZoomView(qreal maximumZoom, QWidget *parent)
    : QWidget(parent)
    , _maximumZoom(maximumZoom)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void PreviewZoomView::setImage(QImage image)
{
    _image = std::move(image);
    _zoom = 1;
    _pan = {};
    update();
}

QRectF PreviewZoomView::fittedRect() const
{
    if (_image.isNull() || width() <= 0 || height() <= 0)
        return {};
    const QSizeF fitted = QSizeF(_image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    return QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
}

QRectF PreviewZoomView::imageRect() const
{
    const QRectF fitted = fittedRect();
    if (fitted.isEmpty())
        return fitted;
    const QSizeF zoomed = fitted.size() * _zoom;
    const QPointF centre = QRectF(rect()).center() + _pan;
    return QRectF(centre - QPointF(zoomed.width() / 2, zoomed.height() / 2), zoomed);
}

// The picture may move only as far as its zoomed overhang.
void PreviewZoomView::clampPan()
{
    // A picture zoomed to 1000 in a widget 400 wide may move 300 either way. One narrower than the
    // widget has a span of 0 and stays centred.
    const QSizeF zoomed = fittedRect().size() * _zoom;
    const qreal spanX = std::max<qreal>(0, (zoomed.width() - width()) / 2);
    const qreal spanY = std::max<qreal>(0, (zoomed.height() - height()) / 2);
    _pan.setX(std::clamp(_pan.x(), -spanX, spanX));
    _pan.setY(std::clamp(_pan.y(), -spanY, spanY));
}

void PreviewZoomView::paintEvent(QPaintEvent *)
{
    if (_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(imageRect(), _image);
}

void PreviewZoomView::wheelEvent(QWheelEvent *event)
{
    if (_image.isNull())
        return;
    // A usual wheel notch reports 120, so each notch scales by 1.2 and two give 1.44. Finer
    // devices give fractional steps.
    const qreal steps = event->angleDelta().y() / 120.0;
    const qreal zoom = std::clamp(_zoom * std::pow(1.2, steps), 1.0, _maximumZoom);
    // At either limit the event is still accepted, so a surrounding scroll area does not start
    // scrolling.
    if (zoom == _zoom) {
        event->accept();
        return;
    }
    // Keep the point under the pointer where it is.
    const QPointF centre = QRectF(rect()).center();
    const QPointF pointer = event->position() - centre;
    // Zooming from 1 to 2 with the pointer 100 right of the centre and no pan gives a pan of -100:
    // the picture point at 100 moves to 200, and the pan brings it back.
    _pan = pointer - (pointer - _pan) * (zoom / _zoom);
    _zoom = zoom;
    clampPan();
    update();
    event->accept();
}

void PreviewZoomView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && _zoom > 1) {
        _dragging = true;
        _dragFrom = event->position();
        event->accept();
        return;
    }
    event->accept();
}

void PreviewZoomView::mouseMoveEvent(QMouseEvent *event)
{
    if (!_dragging)
        return;
    // Movement is added step by step from the last position, so after pushing against the edge the
    // picture follows as soon as the pointer turns back.
    _pan += event->position() - _dragFrom;
    _dragFrom = event->position();
    clampPan();
    update();
}

void PreviewZoomView::mouseReleaseEvent(QMouseEvent *event)
{
    _dragging = false;
    event->accept();
}

void PreviewZoomView::mouseDoubleClickEvent(QMouseEvent *event)
{
    _zoom = 1;
    _pan = {};
    update();
    event->accept();
}

void PreviewZoomView::resizeEvent(QResizeEvent *)
{
    // The overhang changes with the widget's size, so a pan that was allowed before may now be too
    // large.
    clampPan();
}

} // namespace quorvine::foundation
