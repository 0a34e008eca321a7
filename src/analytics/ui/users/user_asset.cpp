/*
 * Loads the PNG and SVG drawings of the analytics screens from the resources as pixmaps ready for
 * a given pixel ratio. The user variants only add the "users_" prefix and end in the same two
 * loaders. Sizes are logical: the pixmap holds size times ratio pixels and carries the ratio.
 */
#include "analytics/ui/users/user_asset.h"

#include "foundation/ui/svg_picture.h"

#include <QFile>
#include <QPainter>

namespace quorvine::analytics {

namespace {

QPixmap drawnSvg(const QString &file, QSize size, std::optional<QColor> tint, qreal devicePixelRatio)
{
    const foundation::SvgPicture picture(QStringLiteral(":/assets/svg/analytics/") + file);
    if (!picture.isValid())
        return {};
    const QSize pixels(qRound(size.width() * devicePixelRatio), qRound(size.height() * devicePixelRatio));
    QPixmap drawn(pixels);
    // A new pixmap has undefined content, so it must be cleared before the drawing goes over it.
    drawn.fill(Qt::transparent);
    {
        QPainter painter(&drawn);
        picture.render(painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    }
    // Set only after painting: the target rectangle counts real pixels, and a painter on a pixmap
    // with ratio 2 would scale it a second time.
    drawn.setDevicePixelRatio(devicePixelRatio);
    return tint ? tinted(drawn, *tint) : drawn;
}

} // namespace

QPixmap userAsset(const QString &name, int width, qreal devicePixelRatio)
{
    return analyticsImage(QStringLiteral("users_") + name, width, devicePixelRatio);
}

QPixmap userSvgAsset(const QString &name, int width, std::optional<QColor> tint, qreal devicePixelRatio)
{
    return userSvgAsset(name, QSize(width, width), std::move(tint), devicePixelRatio);
}

QPixmap userSvgAsset(const QString &name, QSize size, std::optional<QColor> tint, qreal devicePixelRatio)
{
    return drawnSvg(QStringLiteral("users_") + name + QStringLiteral(".svg"), size, std::move(tint),
                    devicePixelRatio);
}

QPixmap analyticsImage(const QString &stem, int width, qreal devicePixelRatio)
{
    const QString base = QStringLiteral(":/assets/images/analytics/") + stem;
    const QString dense = base + QStringLiteral("@3x.png");
    QPixmap image(devicePixelRatio > 1 && QFile::exists(dense) ? dense : base + QStringLiteral(".png"));
    if (image.isNull())
        return image;
    const int side = qRound(width * devicePixelRatio);
    // The square is a bound, not the result: at width 24 and ratio 2, a 100 by 50 image becomes 48
    // by 24 pixels.
    QPixmap scaled = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(devicePixelRatio);
    return scaled;
}

QPixmap analyticsSvg(const QString &file, int width, std::optional<QColor> tint, qreal devicePixelRatio)
{
    return drawnSvg(file, QSize(width, width), std::move(tint), devicePixelRatio);
}

QPixmap tinted(const QPixmap &source, const QColor &tint)
{
    if (source.isNull())
        return source;
    QPixmap result = source;
    QPainter painter(&result);
    // SourceIn weighs the tint by the alpha already there, so transparent pixels stay transparent
    // and soft edges stay soft.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(result.rect(), tint);
    return result;
}

} // namespace quorvine::analytics
