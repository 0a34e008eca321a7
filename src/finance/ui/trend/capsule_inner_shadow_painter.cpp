/*
 * Builds a translucent inner shade for a rounded pill and caches it for repeated drawing. paint()
 * keeps the layer until the size or device pixel ratio changes, render() composes it from two
 * antialiased pills, and blurAlpha() softens the second pill before it is subtracted from the
 * first. Lengths are logical pixels until render() multiplies them by the ratio; blurAlpha()
 * counts device pixels only.
 */
#include "finance/ui/trend/capsule_inner_shadow_painter.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace quorvine::finance {

namespace {

//! One box pass of `radius` over the alpha values of a row or a column.
void boxPass(std::vector<int> &values, int radius, std::vector<int> &scratch)
{
    // The sum of the window slides by one entry per step, so the cost does not grow with the
    // radius. Indices past an end read the end value: {0, 0, 255} with radius 1 becomes {0, 85,
    // 170}. `values` must not be empty, as the clamp needs count - 1 >= 0.
    const int count = int(values.size());
    const int width = 2 * radius + 1;
    scratch.assign(values.size(), 0);
    int sum = 0;
    for (int i = -radius; i <= radius; ++i)
        sum += values[std::size_t(std::clamp(i, 0, count - 1))];
    for (int i = 0; i < count; ++i) {
        scratch[std::size_t(i)] = sum / width;
        sum += values[std::size_t(std::min(i + radius + 1, count - 1))];
        sum -= values[std::size_t(std::max(i - radius, 0))];
    }
    values.swap(scratch);
}

} // namespace

void CapsuleInnerShadowPainter::blurAlpha(QImage &image, qreal sigma)
{
    if (image.isNull())
        return;
    // Three equal boxes of width w give a variance of 3 (w^2 - 1) / 12.
    const int radius = std::max(1, int(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
    const int width = image.width();
    const int height = image.height();
    std::vector<int> alphas(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < width; ++x)
            alphas[std::size_t(y) * std::size_t(width) + std::size_t(x)] = qAlpha(line[x]);
    }
    std::vector<int> run;
    std::vector<int> scratch;
    for (int pass = 0; pass < 3; ++pass) {
        run.resize(std::size_t(width));
        for (int y = 0; y < height; ++y) {
            std::copy_n(alphas.begin() + std::ptrdiff_t(y) * width, width, run.begin());
            boxPass(run, radius, scratch);
            std::copy_n(run.begin(), width, alphas.begin() + std::ptrdiff_t(y) * width);
        }
        // Column values are not adjacent in memory, so each column is gathered into `run` and
        // written back.
        run.resize(std::size_t(height));
        for (int x = 0; x < width; ++x) {
            for (int y = 0; y < height; ++y)
                run[std::size_t(y)] = alphas[std::size_t(y) * std::size_t(width) + std::size_t(x)];
            boxPass(run, radius, scratch);
            for (int y = 0; y < height; ++y)
                alphas[std::size_t(y) * std::size_t(width) + std::size_t(x)] = run[std::size_t(y)];
        }
    }
    for (int y = 0; y < height; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int alpha = alphas[std::size_t(y) * std::size_t(width) + std::size_t(x)];
            // Premultiplied colour may not exceed alpha; equal channels make the result white at
            // that alpha.
            line[x] = qRgba(alpha, alpha, alpha, alpha);
        }
    }
}

QImage CapsuleInnerShadowPainter::render(QSizeF size, qreal ratio)
{
    const QSize pixels(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio)));
    QImage layer(pixels, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    if (pixels.isEmpty())
        return layer;
    layer.setDevicePixelRatio(ratio);

    // The mask is blurred on a margin around the pill, so its own edges
    // outside the pill fade as they would on an endless canvas.
    const int margin = int(std::ceil(4 * sigma * ratio));
    // At ratio 1 the margin is 10 px, while three passes of radius 2 spread the pill by 6 px and
    // the shift adds 2, so the mask's border stays transparent.
    QImage mask(pixels + QSize(2 * margin, 2 * margin), QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    mask.setDevicePixelRatio(ratio);
    {
        // The scope ends this painter before blurAlpha() touches the mask's pixels.
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath moved;
        moved.addRoundedRect(QRectF(QPointF(margin / ratio, margin / ratio + 2), size), radius, radius);
        painter.fillPath(moved, Qt::white);
    }
    blurAlpha(mask, sigma * ratio);

    QPainter painter(&layer);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath pill;
    pill.addRoundedRect(QRectF(QPointF(0, 0), size), radius, radius);
    QColor warm(0xFF9179);
    warm.setAlphaF(0.5);
    painter.fillPath(pill, warm);
    // DestinationOut keeps the layer in proportion to 1 - mask alpha, so only the mask's opacity
    // counts, not its colour.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    painter.drawImage(QPointF(-margin / ratio, -margin / ratio), mask);
    return layer;
}

void CapsuleInnerShadowPainter::paint(QPainter &painter, const QRectF &rect)
{
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    // The position is not part of the key, so moving the pill reuses the layer.
    if (_layer.isNull() || _size != rect.size() || _ratio != ratio) {
        _layer = render(rect.size(), ratio);
        _size = rect.size();
        _ratio = ratio;
    }
    painter.drawImage(rect.topLeft(), _layer);
}

} // namespace quorvine::finance
