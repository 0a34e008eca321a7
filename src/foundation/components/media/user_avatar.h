#pragma once

#include <QImage>
#include <QWidget>

#include <optional>

namespace quorvine::foundation {

class ImageCache;
class RetryingNetworkImage;
class Scheduler;

//! A square or round avatar: the thumbnail when given (the full image from
//! the second try on), else the full image, else the built-in picture. The
//! picture is painted through a textured brush on the outline, which keeps
//! the edge smooth (a clip path would not be anti-aliased).
class UserAvatar : public QWidget
{
    Q_OBJECT

public:
    explicit UserAvatar(QWidget *parent = nullptr, ImageCache *cache = nullptr, Scheduler *scheduler = nullptr);

    //! Empty `url` shows the built-in picture without any network access.
    void setUrls(const QString &url, const QString &thumbnailUrl = {});
    //! A resource path (":/...", or "assets/..." under the compiled assets).
    void setFallbackAsset(const QString &path);
    void setAvatarSize(int size);
    //! None: a circle; else a rounded square of that corner radius.
    void setRadius(std::optional<qreal> radius);
    std::optional<qreal> radius() const { return _radius; }
    void setKey(const QString &key) { setObjectName(key); }

    RetryingNetworkImage *image() const { return _image; }
    //! Whether the built-in picture is what is shown now.
    bool showsFallback() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage fallbackImage() const;
    QImage readAsset(QSize pixels) const;

    RetryingNetworkImage *_image;
    QString _url;
    QString _fallbackAsset;
    std::optional<qreal> _radius;
    int _size = 40;
    mutable QString _fallbackPath;
    mutable QSize _fallbackPixels;
    mutable QImage _fallbackPicture;
};

} // namespace quorvine::foundation
