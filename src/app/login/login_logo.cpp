#include "app/login/login_logo.h"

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

// The share of a box [start, end) that a Gaussian centred at `x` covers,
// per axis: a blurred box is the product of the two.
std::vector<qreal> coverage(int length)
{
    std::vector<qreal> values(std::size_t(length + 2 * reach));
    const qreal scale = 1.0 / (sigma * std::sqrt(2.0));
    for (std::size_t i = 0; i < values.size(); ++i) {
        const qreal x = qreal(i) + 0.5 - reach;
        values[i] = 0.5 * (std::erf((x) * scale) - std::erf((x - length) * scale));
    }
    return values;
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
    , _image(imagePath)
{
    setObjectName(QStringLiteral("login-logo"));
    setFixedSize(logoWidth, logoHeight);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LoginLogo::paintGlow(QPainter &painter, const QRectF &box)
{
    const QImage &glow = glowImage();
    painter.drawImage(QPointF(box.left() - reach, box.top() - reach), glow);
}

QRect LoginLogo::glowArea(const QRect &box)
{
    const QImage &glow = glowImage();
    return QRect(box.left() - reach, box.top() - reach, glow.width(), glow.height());
}

void LoginLogo::paintEvent(QPaintEvent *)
{
    if (_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(rect()), _image);
}

} // namespace quorvine::app
