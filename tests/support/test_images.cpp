/*
 * Makes PNG pictures in memory, and can rewrite the size in a small one's header while keeping its
 * checksum valid.
 */
#include "test_images.h"

#include <QBuffer>
#include <QImage>
#include <QtEndian>

namespace quorvine::testing {

namespace {

quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= static_cast<quint8>(byte);
        // The subtraction yields all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

} // namespace

QByteArray pngBytes(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray pngDeclaring(int width, int height)
{
    QByteArray bytes = pngBytes(4, 4);
    // Signature (8), IHDR length (4), "IHDR" (4), width (4), height (4), ...
    const qsizetype ihdr = 8 + 4;
    qToBigEndian<quint32>(static_cast<quint32>(width), bytes.data() + ihdr + 4);
    qToBigEndian<quint32>(static_cast<quint32>(height), bytes.data() + ihdr + 8);
    // Computed after both sizes are written. It covers the chunk type and its 13 data bytes,
    // offsets 12 to 28, but not the length; the result goes to offset 29.
    const quint32 crc = crc32(bytes.mid(ihdr, 4 + 13));
    qToBigEndian<quint32>(crc, bytes.data() + ihdr + 4 + 13);
    return bytes;
}

} // namespace quorvine::testing
