#include "analytics/ui/users/user_asset.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

namespace quorvine::analytics {

QPixmap userAsset(const QString &name, int width, qreal devicePixelRatio)
{
    return analyticsImage(QStringLiteral("users_") + name, width, devicePixelRatio);
}

QPixmap userSvgAsset(const QString &name, int width, std::optional<QColor> tint, qreal devicePixelRatio)
{
    return analyticsSvg(QStringLiteral("users_") + name + QStringLiteral(".svg"), width, tint, devicePixelRatio);
}

QPixmap analyticsImage(const QString &stem, int width, qreal devicePixelRatio)
{
    const QString base = QStringLiteral(":/assets/images/analytics/") + stem;
    const QString dense = base + QStringLiteral("@3x.png");
    QPixmap image(devicePixelRatio > 1 && QFile::exists(dense) ? dense : base + QStringLiteral(".png"));
    if (image.isNull())
        return image;
    const int side = qRound(width * devicePixelRatio);
    QPixmap scaled = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(devicePixelRatio);
    return scaled;
}

QPixmap analyticsSvg(const QString &file, int width, std::optional<QColor> tint, qreal devicePixelRatio)
{
    QSvgRenderer renderer(QStringLiteral(":/assets/svg/analytics/") + file);
    if (!renderer.isValid())
        return {};
    const int side = qRound(width * devicePixelRatio);
    QPixmap drawn(side, side);
    drawn.fill(Qt::transparent);
    {
        QPainter painter(&drawn);
        renderer.render(&painter, QRectF(0, 0, side, side));
    }
    drawn.setDevicePixelRatio(devicePixelRatio);
    return tint ? tinted(drawn, *tint) : drawn;
}

QPixmap tinted(const QPixmap &source, const QColor &tint)
{
    if (source.isNull())
        return source;
    QPixmap result = source;
    QPainter painter(&result);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(result.rect(), tint);
    return result;
}

} // namespace quorvine::analytics
