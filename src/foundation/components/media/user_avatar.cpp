/*
 * Paints a picture inside a circle or rounded square. A child RetryingNetworkImage does the
 * loading and retrying but has its own painting switched off; paintEvent() here takes its image,
 * or the built-in picture when there is no address or the tries have failed. The child's
 * statusChanged signal triggers the repaint. The built-in picture is held in mutable members,
 * because it is read from within const methods while painting.
 */
#include "foundation/components/media/user_avatar.h"

#include "foundation/components/media/retrying_network_image.h"
#include "foundation/ui/svg_picture.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace quorvine::foundation {

UserAvatar::UserAvatar(QWidget *parent, ImageCache *cache, Scheduler *scheduler)
    : QWidget(parent)
    , _image(new RetryingNetworkImage(this, cache, scheduler))
{
    setObjectName(QStringLiteral("user-avatar"));
    _image->setFit(RetryingNetworkImage::Fit::Cover);
    _image->setPaintsImage(false);
    _image->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(_image, &RetryingNetworkImage::statusChanged, this, [this] { update(); });
    setAvatarSize(40);
}

void UserAvatar::setUrls(const QString &url, const QString &thumbnailUrl)
{
    _url = url;
    if (url.isEmpty()) {
        // The child is reset as well, so a retry for the previous address cannot go on in the
        // background.
        _image->setUrls(QString());
        update();
        return;
    }
    if (!thumbnailUrl.isEmpty())
        _image->setUrls(thumbnailUrl, url);
    else
        _image->setUrls(url);
    update();
}

void UserAvatar::setFallbackAsset(const QString &path)
{
    _fallbackAsset = path;
    update();
}

void UserAvatar::setAvatarSize(int size)
{
    _size = std::max(0, size);
    setFixedSize(_size, _size);
    // The child measures itself to decide how many pixels to ask for, so it has to follow the
    // avatar's size even though it paints nothing.
    _image->setGeometry(rect());
}

void UserAvatar::setRadius(std::optional<qreal> radius)
{
    _radius = radius;
    update();
}

bool UserAvatar::showsFallback() const
{
    return _url.isEmpty() || _image->status() == RetryingNetworkImage::Status::Failed;
}

QImage UserAvatar::fallbackImage() const
{
    if (_fallbackAsset.isEmpty())
        return {};
    const QSize pixels = (QSizeF(size()) * devicePixelRatioF()).toSize();
    // Read once per asset and size: a list repaints many avatars.
    if (_fallbackPath == _fallbackAsset && _fallbackPixels == pixels)
        return _fallbackPicture;
    // The key is stored before reading, so an asset that cannot be read is remembered as a null
    // image and not tried again until the path or the pixel size changes.
    _fallbackPath = _fallbackAsset;
    _fallbackPixels = pixels;
    _fallbackPicture = readAsset(pixels);
    return _fallbackPicture;
}

QImage UserAvatar::readAsset(QSize pixels) const
{
    QString path = _fallbackAsset;
    // For example, "assets/a.png" becomes ":/assets/a.png".
    if (!path.startsWith(QLatin1Char(':')))
        path.prepend(QStringLiteral(":/"));
    if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        const SvgPicture picture(path);
        if (!picture.isValid())
            return {};
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        picture.render(painter);
        return image;
    }
    const QImage image(path);
    // The scaled image may be larger than asked on one side: 200 x 100 for 40 x 40 pixels gives 80
    // x 40. drawFitted() crops the rest when painting.
    return image.isNull() ? image : image.scaled(pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
}

void UserAvatar::paintEvent(QPaintEvent *)
{
    QImage picture;
    if (!showsFallback()) {
        if (_image->status() != RetryingNetworkImage::Status::Loaded)
            return; // nothing between tries
        picture = _image->image();
    } else {
        picture = fallbackImage();
    }
    const QRectF box = rect();
    QPainterPath outline;
    if (_radius)
        outline.addRoundedRect(box, *_radius, *_radius);
    else
        outline.addEllipse(box);

    // The picture covering the box, then used as the brush of the outline; the
    // brush is made at device pixels so a HiDPI screen shows the picture sharp.
    const qreal ratio = std::max<qreal>(1.0, devicePixelRatioF());
    // An avatar of 40 at a ratio of 2 gets an 80 x 80 texture. With the ratio set on it, the
    // drawing below still uses coordinates from 0 to 40.
    QImage texture((box.size() * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    texture.setDevicePixelRatio(ratio);
    // This grey stays visible when there is no picture, and through the transparent parts of one.
    texture.fill(QColor::fromRgba(0xFFE6E6E6u));
    if (!picture.isNull()) {
        // This painter ends with the block, before the texture is used as a brush.
        QPainter fill(&texture);
        RetryingNetworkImage::drawFitted(fill, picture, QRectF(QPointF(0, 0), box.size()),
                                         RetryingNetworkImage::Fit::Cover);
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(texture));
    painter.drawPath(outline);
}

} // namespace quorvine::foundation
