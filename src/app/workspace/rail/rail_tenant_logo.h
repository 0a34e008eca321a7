#pragma once

#include <QWidget>

#include <functional>
#include <optional>

namespace quorvine::foundation {
class ImageCache;
class RetryingNetworkImage;
class Scheduler;
}

namespace quorvine::app {

class RailMask;

//! The company logo at the top of the rail ("rail-tenant-logo", 40 × 40).
//! With an upload action it is a button that shows an edit mask on hover and
//! runs the upload on a click; while an upload runs it shows a spinner mask
//! and ignores clicks; without either it is only a picture. The picture is
//! loaded through the https-only image loader; without an address, or after
//! the last retry failed, the placeholder of the current look is shown.
class RailTenantLogo : public QWidget
{
    Q_OBJECT

public:
    static constexpr int side = 40;

    explicit RailTenantLogo(QWidget *parent = nullptr, foundation::ImageCache *cache = nullptr,
                            foundation::Scheduler *scheduler = nullptr);

    void setLogoUrl(const std::optional<QString> &url);
    void setTenantName(const QString &name);
    void setLight(bool light);
    //! Empty: the logo cannot be changed.
    void setOnUpload(std::function<void()> onUpload);
    void setUploading(bool uploading);

    bool hovering() const { return _hovering; }
    bool showsPlaceholder() const;
    foundation::RetryingNetworkImage *image() const { return _image; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool interactive() const;
    void sync();

    foundation::RetryingNetworkImage *_image;
    QWidget *_placeholder;
    RailMask *_uploadingMask;
    RailMask *_editMask;
    QString _url;
    QString _tenantName;
    bool _light = true;
    std::function<void()> _onUpload;
    bool _uploading = false;
    bool _hovering = false;
    bool _pressed = false;
};

} // namespace quorvine::app
