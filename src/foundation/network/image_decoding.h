#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace quorvine::foundation {

//! Limits of decoding untrusted image bytes.
struct ImageDecodeLimits
{
    //! Largest picture accepted, in source pixels (a decompression bomb
    //! declares far more in its header than its bytes suggest).
    qint64 maxSourcePixels = 40'000'000;
    //! Qt's allocation limit for one decoded image, in MiB.
    int allocationLimitMiB = 256;
};

//! Decodes raster image bytes (PNG, JPEG, GIF, BMP, WebP; never SVG), scaled
//! down so that it still covers `pixelSize` when one is given. Returns a null
//! image for anything it cannot or may not decode; never throws. Runs on any
//! thread: it touches no QObject.
QImage decodeImage(const QByteArray &bytes, QSize pixelSize, const ImageDecodeLimits &limits = {}) noexcept;

} // namespace quorvine::foundation
