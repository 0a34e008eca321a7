#pragma once

#include <QByteArray>
#include <QString>

namespace quorvine::foundation {

//! Where a picture comes from: bytes a caller already holds, or an address
//! to download.
class ImageSource
{
public:
    static ImageSource fromBytes(QByteArray bytes) { return ImageSource(std::move(bytes), {}, false); }
    static ImageSource fromUrl(QString url) { return ImageSource({}, std::move(url), true); }

    bool isUrl() const { return _isUrl; }
    const QByteArray &bytes() const { return _bytes; }
    const QString &url() const { return _url; }

private:
    ImageSource(QByteArray bytes, QString url, bool isUrl)
        : _bytes(std::move(bytes))
        , _url(std::move(url))
        , _isUrl(isUrl)
    {
    }

    QByteArray _bytes;
    QString _url;
    bool _isUrl;
};

} // namespace quorvine::foundation
