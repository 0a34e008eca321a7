/*
 * Grabs a widget, shrinks the picture and blurs the small copy, so the costly kernel loop runs
 * over few pixels. The blur is two one-dimensional passes sharing one normalised kernel, first
 * along rows, then along columns. A null or zero-sized widget gives a null image, and a null image
 * or a sigma of zero or less passes through the blur unchanged.
 */
#include "foundation/components/preview/file_preview_backdrop.h"

#include <QPixmap>
#include <QWidget>

#include <cmath>
#include <vector>

namespace quorvine::foundation {

namespace {

// The kernel reaches three sigmas to each side, so a sigma of 2 gives radius 6 and 13 weights.
// Sigma must be above zero, which gaussianBlurred checks first, because the exponent divides by
// it.
std::vector<float> gaussianKernel(qreal sigma)
{
    const int radius = std::max(1, static_cast<int>(std::ceil(3 * sigma)));
    std::vector<float> kernel(2 * radius + 1);
    float sum = 0;
    for (int i = -radius; i <= radius; ++i) {
        const float weight = std::exp(-float(i * i) / float(2 * sigma * sigma));
        kernel[i + radius] = weight;
        sum += weight;
    }
    // Scaling the weights to a sum of 1 keeps flat areas at their brightness.
    for (float &weight : kernel)
        weight /= sum;
    return kernel;
}

// One pass along rows (or columns), clamping at the edges.
QImage blurPass(const QImage &source, const std::vector<float> &kernel, bool horizontal)
{
    const int radius = static_cast<int>(kernel.size() / 2);
    const int width = source.width();
    const int height = source.height();
    QImage target(source.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        auto *out = reinterpret_cast<QRgb *>(target.scanLine(y));
        for (int x = 0; x < width; ++x) {
            float a = 0, r = 0, g = 0, b = 0;
            for (int k = -radius; k <= radius; ++k) {
                const int sx = horizontal ? std::clamp(x + k, 0, width - 1) : x;
                const int sy = horizontal ? y : std::clamp(y + k, 0, height - 1);
                const QRgb pixel = reinterpret_cast<const QRgb *>(source.constScanLine(sy))[sx];
                const float weight = kernel[k + radius];
                a += weight * qAlpha(pixel);
                r += weight * qRed(pixel);
                g += weight * qGreen(pixel);
                b += weight * qBlue(pixel);
            }
            out[x] = qRgba(qRound(r), qRound(g), qRound(b), qRound(a));
        }
    }
    return target;
}

} // namespace

QImage gaussianBlurred(const QImage &image, qreal sigma)
{
    if (image.isNull() || sigma <= 0)
        return image;
    const QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const std::vector<float> kernel = gaussianKernel(sigma);
    // A Gaussian separates into a row pass and a column pass, costing two kernel lengths per pixel
    // instead of the length squared.
    return blurPass(blurPass(source, kernel, true), kernel, false);
}

QImage blurredBackdrop(QWidget *widget, qreal sigma, int downscale)
{
    if (!widget || widget->width() <= 0 || widget->height() <= 0)
        return {};
    downscale = std::max(1, downscale);
    const QImage grabbed = widget->grab().toImage();
    // A side of 1 pixel divided by 4 rounds to 0, so both sides are held at 1 or more.
    const QSize small = (grabbed.size() / downscale).expandedTo(QSize(1, 1));
    const QImage reduced = grabbed.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Sigma is converted to pixels of the reduced image: 20 at a device pixel ratio of 2 and a
    // downscale of 4 becomes 10.
    return gaussianBlurred(reduced, sigma * grabbed.devicePixelRatio() / downscale);
}

} // namespace quorvine::foundation
