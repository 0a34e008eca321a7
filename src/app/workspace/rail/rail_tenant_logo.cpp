/*
 * Shows the tenant's logo or a placeholder and, when an upload action is set, acts as a button for
 * replacing it. The setters and the event handlers change a few state fields and then call `sync`,
 * which derives visibility, rounding, cursor, focus and accessible name from them. The image child
 * only loads; `paintEvent` draws the loaded picture with its frame. Mouse and keyboard activation
 * both check `interactive` and end in the same upload action.
 */
#include "app/workspace/rail/rail_tenant_logo.h"

#include "app/workspace/rail/avatar_edit_icon.h"
#include "app/workspace/rail/rail_mask.h"
#include "app/workspace/workspace_action.h"
#include "foundation/components/indicators/app_spinner.h"
#include "foundation/components/media/retrying_network_image.h"
#include "foundation/ui/creation_tracking.h"
#include "foundation/ui/svg_picture.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace quorvine::app {

namespace {

// The masks take whichever radius belongs to what they cover, so their corners match the picture
// or the placeholder.
constexpr qreal pictureRadius = 10;
constexpr qreal placeholderRadius = 5;

//! The company-logo placeholder of one look.
class LogoPlaceholder : public QWidget
{
public:
    explicit LogoPlaceholder(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("rail-tenant-logo-placeholder"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void setLight(bool light)
    {
        _path = light ? QStringLiteral(":/assets/images/sidebar/tenant-default-light.svg")
                      : QStringLiteral(":/assets/images/sidebar/tenant-default-dark.svg");
        // The chosen path is also published as a dynamic property, readable from outside this
        // file-local class.
        setProperty("asset", _path);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const foundation::SvgPicture picture(_path);
        if (picture.isValid())
            picture.render(painter, QRectF(rect()));
    }

private:
    QString _path;
};

} // namespace

RailTenantLogo::RailTenantLogo(QWidget *parent, foundation::ImageCache *cache, foundation::Scheduler *scheduler)
    : QWidget(parent)
    , _image(new foundation::RetryingNetworkImage(this, cache, scheduler))
    , _placeholder(new LogoPlaceholder(this))
{
    setObjectName(QStringLiteral("rail-tenant-logo"));
    setFixedSize(side, side);
    _image->setFit(foundation::RetryingNetworkImage::Fit::Cover);
    // The loader must not paint by itself, since the picture has to be clipped to the rounded
    // frame drawn by this widget.
    _image->setPaintsImage(false);
    _image->setAttribute(Qt::WA_TransparentForMouseEvents);
    _image->setGeometry(rect());
    _image->lower();
    // A status change can switch between picture and placeholder, so it goes through the full
    // update.
    connect(_image, &foundation::RetryingNetworkImage::statusChanged, this, [this] { sync(); });
    _placeholder->setGeometry(rect());

    auto *spinner = new foundation::AppSpinner;
    spinner->setColor(Qt::white);
    spinner->setDiameter(16);
    spinner->setStrokeWidth(2);
    _uploadingMask = foundation::track(new RailMask(spinner, pictureRadius, this));
    _uploadingMask->setObjectName(QStringLiteral("rail-tenant-logo-uploading"));
    _uploadingMask->setGeometry(rect());
    _editMask = foundation::track(new RailMask(new AvatarEditIcon, pictureRadius, this));
    _editMask->setObjectName(QStringLiteral("tenant-logo-edit-mask"));
    _editMask->setGeometry(rect());
    // `sync` uses both masks and the placeholder, so it may run only once they all exist.
    sync();
}

void RailTenantLogo::setLogoUrl(const std::optional<QString> &url)
{
    const QString address = url.value_or(QString());
    // No address and an empty one count as the same. Setting the current address again leaves the
    // loader alone.
    if (address == _url)
        return;
    _url = address;
    _image->setUrls(_url);
    sync();
}

void RailTenantLogo::setTenantName(const QString &name)
{
    _tenantName = name;
    sync();
}

void RailTenantLogo::setLight(bool light)
{
    _light = light;
    sync();
}

void RailTenantLogo::setOnUpload(std::function<void()> onUpload)
{
    _onUpload = std::move(onUpload);
    // Without an action, hover has no meaning; clearing it keeps an old hover from showing the
    // edit mask when an action is set later.
    if (!_onUpload)
        _hovering = false;
    sync();
}

void RailTenantLogo::setUploading(bool uploading)
{
    _uploading = uploading;
    // The edit mask does not return by itself when the upload ends; the pointer has to enter
    // again.
    if (_uploading)
        _hovering = false;
    sync();
}

bool RailTenantLogo::interactive() const
{
    return bool(_onUpload) && !_uploading;
}

bool RailTenantLogo::showsPlaceholder() const
{
    // Only the final `Failed` status counts. While loading or between retries the empty frame is
    // shown instead.
    return _url.isEmpty() || _image->status() == foundation::RetryingNetworkImage::Status::Failed;
}

// Recomputes everything from the current fields, so callers may change them in any order and call
// it repeatedly.
void RailTenantLogo::sync()
{
    const bool placeholder = showsPlaceholder();
    // The cast is valid because the constructor always stores a `LogoPlaceholder` in this field.
    static_cast<LogoPlaceholder *>(_placeholder)->setLight(_light);
    _placeholder->setVisible(placeholder);
    const qreal radius = placeholder ? placeholderRadius : pictureRadius;
    _uploadingMask->setRadius(radius);
    _editMask->setRadius(radius);
    _uploadingMask->setVisible(_uploading);
    _editMask->setVisible(!_uploading && _hovering && interactive());
    _uploadingMask->raise();
    _editMask->raise();
    setCursor(interactive() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // During an upload the name still says that the logo can be changed, but Tab skips the widget
    // until the upload ends.
    if (_onUpload || _uploading) {
        setAccessibleName(_tenantName + QStringLiteral("，更换公司图标"));
        setFocusPolicy(interactive() ? Qt::TabFocus : Qt::NoFocus);
    } else {
        setAccessibleName(_tenantName);
        setFocusPolicy(Qt::NoFocus);
    }
    update();
}

void RailTenantLogo::paintEvent(QPaintEvent *)
{
    // The placeholder is a child that paints itself, without background or border from here.
    if (showsPlaceholder())
        return;
    // The frame also holds the empty box of the retry pauses.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(rect());
    QPainterPath shape;
    shape.addRoundedRect(box, pictureRadius, pictureRadius);
    painter.fillPath(shape, _light ? QColor(Qt::white) : QColor::fromRgba(0xFF2A2A2A));
    if (!_image->image().isNull()) {
        // The clip applies to the picture only; restoring the painter lets the border be drawn
        // unclipped.
        painter.save();
        painter.setClipPath(shape);
        foundation::RetryingNetworkImage::drawFitted(painter, _image->image(), box,
                                                     foundation::RetryingNetworkImage::Fit::Cover);
        painter.restore();
    }
    painter.setPen(QPen(QColor::fromRgba(_light ? 0xFFDDDDDD : 0xFF444444), 1));
    painter.setBrush(Qt::NoBrush);
    // A 1-pixel pen is centred on its line, so the box is inset by half a pixel. The 40-pixel side
    // becomes 39, and radius 9.5 puts the outer edge at exactly 10.
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), pictureRadius - 0.5, pictureRadius - 0.5);
}

void RailTenantLogo::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    // An entry while the logo is not interactive is not remembered, even if an action is set while
    // the pointer stays inside.
    if (interactive()) {
        _hovering = true;
        sync();
    }
}

void RailTenantLogo::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    _hovering = false;
    _pressed = false;
    sync();
}

void RailTenantLogo::mousePressEvent(QMouseEvent *event)
{
    _pressed = event->button() == Qt::LeftButton && interactive();
    // An unaccepted press passes on to the parent widget, so a plain picture does not swallow
    // clicks.
    event->setAccepted(interactive());
}

void RailTenantLogo::mouseReleaseEvent(QMouseEvent *event)
{
    // A click needs a left press that began here and a release inside the box; dragging off before
    // releasing cancels it.
    const bool click = _pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    _pressed = false;
    // An upload may have started between press and release, so the state is checked again.
    if (!click || !interactive()) {
        event->ignore();
        return;
    }
    event->accept();
    runWorkspaceAction(_onUpload, "starting the logo upload");
}

void RailTenantLogo::keyPressEvent(QKeyEvent *event)
{
    const bool activate = event->key() == Qt::Key_Space || event->key() == Qt::Key_Return
                          || event->key() == Qt::Key_Enter;
    // Holding a key down sends repeats, which must not start the upload again. Unused keys go to
    // the base class.
    if (!activate || !interactive() || event->isAutoRepeat()) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    runWorkspaceAction(_onUpload, "starting the logo upload");
}

} // namespace quorvine::app
