#pragma once

#include <QByteArray>
#include <QColor>

namespace quorvine::testing {

//! A PNG of `width` x `height` filled with `color`.
QByteArray pngBytes(int width, int height, QColor color = Qt::red);
//! A PNG whose header declares `width` x `height` (with a valid checksum)
//! over the pixel data of a tiny picture: a decompression bomb's shape.
QByteArray pngDeclaring(int width, int height);

} // namespace quorvine::testing
