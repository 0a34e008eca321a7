#include "app/login/login_logo.h"

#include "foundation/ui/png_image.h"

#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace quorvine::app {

namespace {

constexpr qreal blurRadius = 100;
// A blur radius becomes the standard deviation of the Gaussian the same way
// the design tools convert it.
constexpr qreal sigma = blurRadius * 0.57735 + 0.5;
const int reach = int(std::ceil(3 * sigma));

// The glow is held at a quarter of its size and drawn scaled up: a Gaussian
// this wide varies by far less than one step of 8-bit alpha between the
// samples, so the smooth scaling shows nothing, and it holds 1/16 of the memory.
constexpr int step = 4;

// The most lines of the device one draw of the glow covers: Qt's raster
// engine paints up to 95 on the calling thread.
constexpr qreal bandLines = 48;

// The share of a box [0, length) that a Gaussian centred at each sample
// covers, per axis: a blurred box is the product of the two. The samples
// stand for equal runs of the glow's pixels, about `step` each.
std::vector<qreal> coverage(int length)
{
    const int pixels = length + 2 * reach;
    const int samples = (pixels + step - 1) / step;
    std::vector<qreal> values(std::size_t(samples), 0.0);
    const qreal run = qreal(pixels) / samples;
    const qreal scale = 1.0 / (sigma * std::sqrt(2.0));
    for (std::size_t i = 0; i < values.size(); ++i) {
        const qreal x = (qreal(i) + 0.5) * run - reach;
        values[i] = 0.5 * (std::erf((x) * scale) - std::erf((x - length) * scale));
    }
    return values;
}

QSize glowSize()
{
    return QSize(LoginLogo::logoWidth + 2 * reach, LoginLogo::logoHeight + 2 * reach);
}

const QImage &glowImage()
{
    static const QImage image = [] {
        const QColor color = QColor::fromRgba(0x80F671FFu);
        const std::vector<qreal> across = coverage(LoginLogo::logoWidth);
        const std::vector<qreal> down = coverage(LoginLogo::logoHeight);
        QImage result(int(across.size()), int(down.size()), QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < result.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(result.scanLine(y));
            for (int x = 0; x < result.width(); ++x) {
                const qreal alpha = color.alphaF() * across[std::size_t(x)] * down[std::size_t(y)];
                const int a = qRound(alpha * 255);
                line[x] = qRgba(qRound(color.red() * alpha), qRound(color.green() * alpha),
                                qRound(color.blue() * alpha), a);
            }
        }
        return result;
    }();
    return image;
}

// The pixel ratio of what `painter` paints on: the screen's, or an image's
// when the screen is grabbed at another ratio.
qreal paintedRatio(const QPainter &painter)
{
    const QPaintEngine *engine = painter.paintEngine();
    return (engine && engine->paintDevice() ? engine->paintDevice() : painter.device())->devicePixelRatioF();
}

// Draws `image` over `target` in bands of a few dozen lines of the device:
// Qt's raster engine spreads an image drawn over more lines (scaled, or
// through a clip that is not one rectangle) over a pool of threads, one per
// core, which the login screen's first frame would wait to start. Each band
// draws one row of the image more above and below than it shows, so smooth
// scaling meets its neighbours as in one whole draw.
void drawInBands(QPainter &painter, const QRectF &target, const QImage &image)
{
    if (image.isNull() || target.isEmpty())
        return;
    const qreal rowHeight = target.height() / image.height();
    const qreal ratio = paintedRatio(painter);
    const qreal deviceLinesPerRow = rowHeight
        * std::max(std::abs(painter.deviceTransform().m22()), ratio * std::abs(painter.worldTransform().m22()));
    const int rowsPerBand = std::max(1, int(bandLines / deviceLinesPerRow));
    const int left = int(std::floor(target.left()));
    const int width = int(std::ceil(target.right())) - left;
    for (int row = 0; row < image.height(); row += rowsPerBand) {
        const int rows = std::min(rowsPerBand, image.height() - row);
        const int top = int(std::floor(target.top() + row * rowHeight));
        const int bottom = row + rows == image.height() ? int(std::ceil(target.bottom()))
                                                        : int(std::floor(target.top() + (row + rows) * rowHeight));
        const int first = std::max(0, row - 1);
        const int last = std::min(image.height(), row + rows + 1);
        painter.save();
        painter.setClipRect(QRect(left, top, width, bottom - top), Qt::IntersectClip);
        painter.drawImage(QRectF(target.left(), target.top() + first * rowHeight, target.width(), (last - first) * rowHeight),
                          image, QRectF(0, first, image.width(), last - first));
        painter.restore();
    }
}

} // namespace

LoginLogo::LoginLogo(QWidget *parent)
    : QWidget(parent)
    , _image(foundation::readPng(imagePath))
{
    setObjectName(QStringLiteral("login-logo"));
    setFixedSize(logoWidth, logoHeight);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LoginLogo::paintGlow(QPainter &painter, const QRectF &box)
{
    const QRectF target(QPointF(box.left() - reach, box.top() - reach), QSizeF(glowSize()));
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    drawInBands(painter, target, glowImage());
    painter.restore();
}

QRect LoginLogo::glowArea(const QRect &box)
{
    return QRect(QPoint(box.left() - reach, box.top() - reach), glowSize());
}

void LoginLogo::fitPicture(qreal ratio)
{
    _fittedRatio = ratio;
    const QSize wanted = (QSizeF(logoWidth, logoHeight) * ratio).toSize();
    if (!_wholeFile && _image.width() < wanted.width()) {
        // Moved to a screen of a higher pixel ratio: the file again.
        _image = foundation::readPng(imagePath);
        _wholeFile = true;
    }
    if (_image.width() > wanted.width()) {
        // Scaled once instead of at every paint, and a quarter of the memory
        // on a screen of ratio 1. Premultiplied where it lies: a converted
        // copy would be fresh pages to fault in before the first frame.
        _image.convertTo(QImage::Format_ARGB32_Premultiplied);
        _image = _image.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        _wholeFile = false;
    }
}

void LoginLogo::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const qreal ratio = paintedRatio(painter);
    if (ratio != _fittedRatio)
        fitPicture(ratio);
    if (_image.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    drawInBands(painter, QRectF(rect()), _image);
}

} // namespace quorvine::app
