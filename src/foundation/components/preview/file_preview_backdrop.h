#pragma once

#include <QImage>

class QWidget;

namespace quorvine::foundation {

//! `image` blurred with a Gaussian of `sigma` pixels in both directions.
QImage gaussianBlurred(const QImage &image, qreal sigma);

//! What lies behind a full-window viewer: `widget` grabbed, reduced by
//! `downscale` and blurred so that, drawn at full size again, it shows a blur
//! of `sigma` device pixels. Done once per open.
QImage blurredBackdrop(QWidget *widget, qreal sigma, int downscale = 4);

} // namespace quorvine::foundation
