#include "foundation/ui/png_image.h"

#include "foundation/ui/startup_preload.h"

#include <QFile>
#include <QSysInfo>

#include <png.h>

#include <cstring>

namespace quorvine::foundation {

QImage decodePng(const QByteArray &data)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data.constData(), std::size_t(data.size())))
        return {};
    // The byte order of QImage::Format_ARGB32 in memory: one 32-bit ARGB
    // value per pixel, in the machine's order.
    image.format = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    QImage result(int(image.width), int(image.height), QImage::Format_ARGB32);
    if (result.isNull()) {
        png_image_free(&image);
        return {};
    }
    // Rows may be padded; libpng counts the stride in components, which are
    // bytes in this 8-bit format.
    const auto stride = png_int_32(result.bytesPerLine());
    if (!png_image_finish_read(&image, nullptr, result.bits(), stride, nullptr)) {
        png_image_free(&image);
        return {};
    }
    return result;
}

QImage readPng(const QString &path)
{
    if (std::optional<QImage> preloaded = StartupPreload::takePng(path))
        return *std::move(preloaded);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return decodePng(file.readAll());
}

} // namespace quorvine::foundation
