#pragma once

#include <QImage>
#include <QPointF>
#include <QWidget>

namespace quorvine::foundation {

//! A picture fitted into the widget and centred, which the wheel zooms (up
//! to `maximumZoom`, around the pointer) and a drag pans.
class PreviewZoomView : public QWidget
{
public:
    explicit PreviewZoomView(qreal maximumZoom, QWidget *parent = nullptr);

    void setImage(QImage image);
    const QImage &image() const { return _image; }
    qreal zoom() const { return _zoom; }
    //! The rectangle the picture is drawn in, at the current zoom and pan.
    QRectF imageRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRectF fittedRect() const;
    void clampPan();

    qreal _maximumZoom;
    QImage _image;
    qreal _zoom = 1;
    QPointF _pan;
    QPointF _dragFrom;
    bool _dragging = false;
};

} // namespace quorvine::foundation
