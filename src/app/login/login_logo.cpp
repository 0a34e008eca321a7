#include "app/login/login_logo.h"

#include "foundation/ui/png_image.h"

#include <QPaintEngine>
#include <QPainter>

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
    const QImage &glow = glowImage();
    const QRectF target(QPointF(box.left() - reach, box.top() - reach), QSizeF(glowSize()));
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, glow);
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
        // on a screen of ratio 1.
        _image = _image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                     .scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        _wholeFile = false;
    }
}

void LoginLogo::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The ratio of what is painted on: the screen's, or an image's when the
    // screen is grabbed at another ratio.
    const QPaintEngine *engine = painter.paintEngine();
    const qreal ratio = (engine && engine->paintDevice() ? engine->paintDevice() : painter.device())->devicePixelRatioF();
    if (ratio != _fittedRatio)
        fitPicture(ratio);
    if (_image.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(rect()), _image);
}

} // namespace quorvine::app
