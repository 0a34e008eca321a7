#include "foundation/network/image_decoding.h"

#include <QBuffer>
#include <QImageReader>

namespace quorvine::foundation {

namespace {

bool isAllowedFormat(const QByteArray &format)
{
    static const QList<QByteArray> allowed{"png", "jpeg", "jpg", "gif", "bmp", "webp"};
    return allowed.contains(format.toLower());
}

} // namespace

QImage decodeImage(const QByteArray &bytes, QSize pixelSize, const ImageDecodeLimits &limits) noexcept
{
    try {
        if (bytes.isEmpty())
            return {};
        QBuffer buffer;
        buffer.setData(bytes);
        if (!buffer.open(QIODevice::ReadOnly))
            return {};
        QImageReader reader(&buffer);
        reader.setDecideFormatFromContent(true);
        reader.setAllocationLimit(limits.allocationLimitMiB);
        if (!isAllowedFormat(reader.format()))
            return {};
        const QSize source = reader.size();
        if (!source.isValid() || source.isEmpty()
            || qint64(source.width()) * qint64(source.height()) > limits.maxSourcePixels)
            return {};
        if (pixelSize.isValid() && !pixelSize.isEmpty()
            && (source.width() > pixelSize.width() || source.height() > pixelSize.height())) {
            // Keep the aspect ratio and cover the box, so any fit can be drawn from it.
            QSize scaled = source.scaled(pixelSize, Qt::KeepAspectRatioByExpanding);
            scaled = scaled.boundedTo(source);
            reader.setScaledSize(scaled);
        }
        QImage image;
        if (!reader.read(&image))
            return {};
        return image;
    } catch (...) {
        return {};
    }
}

} // namespace quorvine::foundation
