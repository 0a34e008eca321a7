/*
 * Assembles the vertical rail: logo, avatar and mail at the top, theme, picker and logout at the
 * bottom. It creates the children, fixes their order and passes look and picking state on to them.
 * Button pictures are chosen only in `setLight` and `setPicking`, so the constructor calls both
 * once the children exist.
 */
#include "app/workspace/rail/workspace_rail.h"

#include "app/workspace/rail/rail_avatar.h"
#include "app/workspace/rail/rail_tenant_logo.h"
#include "app/workspace/rail/update_progress_ring.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/ui/creation_tracking.h"

#include <QVBoxLayout>

namespace quorvine::app {

namespace {

constexpr int gap = 10;

foundation::AppButton *imageButton(const QString &key, QWidget *parent)
{
    // The button starts with an empty image name and gets its picture later from a state setter.
    auto *button = foundation::AppButton::imageButton(QString(), 40, QStringLiteral("default"), parent);
    button->setObjectName(key);
    button->setRound(true);
    return button;
}

QString asset(const QString &name)
{
    return QStringLiteral("assets/images/") + name;
}

} // namespace

// Logout is created without a parent because the progress ring adopts it. The ring's initializer
// reads `_logout`, so that member must be declared before `_ring` in the class.
WorkspaceRail::WorkspaceRail(QWidget *parent, foundation::ImageCache *cache, foundation::Scheduler *scheduler)
    : QWidget(parent)
    , _logo(foundation::track(new RailTenantLogo(this, cache, scheduler)))
    , _avatar(foundation::track(new RailAvatar(this, cache, scheduler)))
    , _mail(foundation::track(imageButton(QStringLiteral("rail-mail"), this)))
    , _theme(foundation::track(imageButton(QStringLiteral("rail-theme"), this)))
    , _picker(foundation::track(imageButton(QStringLiteral("rail-ai"), this)))
    , _logout(foundation::track(imageButton(QStringLiteral("rail-logout"), nullptr)))
    , _ring(foundation::track(new UpdateProgressRing(_logout, this)))
{
    setObjectName(QStringLiteral("workspace-rail"));
    setFixedWidth(railWidth);
    _mail->setAccessibleName(QStringLiteral("企业邮箱"));
    _theme->setAccessibleName(QStringLiteral("切换外观"));
    _picker->setAccessibleName(QStringLiteral("选取前端元素"));
    _picker->setCheckable(true);
    _logout->setAccessibleName(QStringLiteral("退出登录"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(_logo, 0, Qt::AlignHCenter);
    layout->addSpacing(gap);
    layout->addWidget(_avatar, 0, Qt::AlignHCenter);
    layout->addSpacing(gap);
    layout->addWidget(_mail, 0, Qt::AlignHCenter);
    // The stretch takes all spare height and so pushes the second group to the bottom edge.
    layout->addStretch(1);
    layout->addWidget(_theme, 0, Qt::AlignHCenter);
    layout->addSpacing(gap);
    layout->addWidget(_picker, 0, Qt::AlignHCenter);
    layout->addSpacing(gap);
    // The ring stands in for the logout button, which is already its child and must not be added
    // to the layout separately.
    layout->addWidget(_ring, 0, Qt::AlignHCenter);
    setLight(true);
    setPicking(false);
}

// File names follow no common pattern for the two looks, so each pair is spelled out. The picker
// is absent because its picture depends on picking, not on the look.
void WorkspaceRail::setLight(bool light)
{
    _mail->setImage(asset(light ? QStringLiteral("mail-light.png") : QStringLiteral("email-button.png")));
    _theme->setImage(asset(light ? QStringLiteral("theme-toggle-button-dark.png")
                                 : QStringLiteral("theme-toggle-button.png")));
    _logout->setImage(asset(light ? QStringLiteral("logout-button-light.png") : QStringLiteral("logout-button.png")));
    _logo->setLight(light);
    _ring->setLight(light);
}

// Picture and checked state are set together here, so they agree after each call.
void WorkspaceRail::setPicking(bool picking)
{
    _picker->setImage(asset(picking ? QStringLiteral("icon_AI_on.png") : QStringLiteral("icon_AI_off.png")));
    _picker->setChecked(picking);
}

} // namespace quorvine::app
