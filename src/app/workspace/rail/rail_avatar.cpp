/*
 * Provides a round avatar button built from stacked children: the picture below and an edit mask
 * on top. Hover and keyboard focus both feed `syncMask`, which alone decides whether the mask is
 * visible. A click runs the stored action through `runWorkspaceAction`.
 */
#include "app/workspace/rail/rail_avatar.h"

#include "app/workspace/rail/account_avatar_asset.h"
#include "app/workspace/rail/avatar_edit_icon.h"
#include "app/workspace/rail/rail_mask.h"
#include "app/workspace/workspace_action.h"
#include "foundation/components/media/user_avatar.h"
#include "foundation/ui/creation_tracking.h"

namespace quorvine::app {

RailAvatar::RailAvatar(QWidget *parent, foundation::ImageCache *cache, foundation::Scheduler *scheduler)
    : QAbstractButton(parent)
    , _avatar(new foundation::UserAvatar(this, cache, scheduler))
{
    setObjectName(QStringLiteral("me-entry"));
    setAccessibleName(QStringLiteral("个人设置"));
    setFixedSize(40, 40);
    setCursor(Qt::PointingHandCursor);
    // Only Tab gives focus, so a mouse click does not leave the mask showing after the pointer has
    // gone.
    setFocusPolicy(Qt::TabFocus);
    _avatar->setAvatarSize(40);
    // The picture covers the whole button and would otherwise receive the clicks meant for it.
    _avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    _avatar->move(0, 0);
    // Radius 20 is half of the 40-pixel side, which makes the mask a circle.
    _mask = foundation::track(new RailMask(new AvatarEditIcon, 20, this));
    _mask->setObjectName(QStringLiteral("avatar-edit-mask"));
    _mask->setGeometry(rect());
    _mask->hide();
    setAvatar(std::nullopt, std::nullopt);
    // The action is read at click time, so one set later through `setOnPressed` takes effect
    // without reconnecting.
    connect(this, &QAbstractButton::clicked, this, [this] { runWorkspaceAction(_action, "opening the settings"); });
}

// An absent address is passed on as an empty string, and the fallback is set first so it already
// fits the gender when the address changes.
void RailAvatar::setAvatar(const std::optional<QString> &url, const std::optional<QString> &gender)
{
    _avatar->setFallbackAsset(accountAvatarAsset(gender));
    _avatar->setUrls(url.value_or(QString()));
}

void RailAvatar::setOnPressed(std::function<void()> action)
{
    _action = std::move(action);
}

void RailAvatar::paintEvent(QPaintEvent *)
{
    // The avatar and the mask are children; the button itself draws nothing.
}

void RailAvatar::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    _hovering = true;
    syncMask();
}

void RailAvatar::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    _hovering = false;
    syncMask();
}

void RailAvatar::focusInEvent(QFocusEvent *event)
{
    QAbstractButton::focusInEvent(event);
    syncMask();
}

void RailAvatar::focusOutEvent(QFocusEvent *event)
{
    QAbstractButton::focusOutEvent(event);
    syncMask();
}

void RailAvatar::syncMask()
{
    // The edit mask is also the focus mark: the avatar has no frame of its
    // own. Only its visibility changes; the button under a press stays.
    const bool shown = _hovering || hasFocus();
    if (shown == _mask->isVisible())
        return;
    _mask->setVisible(shown);
    if (shown)
        _mask->raise();
}

} // namespace quorvine::app
