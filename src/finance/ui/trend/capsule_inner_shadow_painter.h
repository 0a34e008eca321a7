#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>

class QPainter;

namespace quorvine::finance {

//! The warm inner shade of the selected granularity: the pill filled #FF9179
//! at half opacity with a copy of it, moved 2 px down and blurred, erased
//! from it, which leaves the shade along the top edge. The layer is rendered
//! once per size and device pixel ratio and then only drawn.
class CapsuleInnerShadowPainter
{
public:
    static constexpr qreal radius = 9;
    static constexpr qreal sigma = 2.5;

    void paint(QPainter &painter, const QRectF &rect);

    //! The alpha of `image` (premultiplied ARGB) blurred by three box passes
    //! in each direction, which approximates a Gaussian of `sigma` pixels.
    static void blurAlpha(QImage &image, qreal sigma);
    //! The layer for a pill of `size` at `ratio`.
    static QImage render(QSizeF size, qreal ratio);

private:
    QImage _layer;
    QSizeF _size;
    qreal _ratio = 0;
};

} // namespace quorvine::finance
