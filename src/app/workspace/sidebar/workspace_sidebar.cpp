/*
 * Builds the fixed-width sidebar column and paints its background. The profile and the navigation
 * share one scroll area that takes the spare height, while the roles and the refresh button sit in
 * a row below it and so stay in view. setRolesShown() swaps the roles for an empty stretch, and
 * setLight() chooses which background paintEvent() draws.
 */
#include "app/workspace/sidebar/workspace_sidebar.h"

#include "app/workspace/sidebar/sidebar_refresh_button.h"
#include "app/workspace/sidebar/workspace_navigation.h"
#include "app/workspace/sidebar/workspace_profile.h"
#include "app/workspace/sidebar/workspace_roles.h"
#include "foundation/ui/creation_tracking.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quorvine::app {

namespace {

constexpr int innerMargin = 30;
constexpr qreal cornerRadius = 10;

const QPixmap &lightBackground()
{
    // Loaded on the first call rather than at program start, because a QPixmap needs the GUI
    // application to exist.
    static const QPixmap picture(QStringLiteral(":/assets/images/sidebar-bottom-background.png"));
    return picture;
}

} // namespace

WorkspaceSidebar::WorkspaceSidebar(QWidget *parent)
    : QWidget(parent)
    , _scroll(new QScrollArea(this))
    , _profile(foundation::track(new WorkspaceProfile))
    , _navigation(foundation::track(new WorkspaceNavigation))
    , _roles(foundation::track(new WorkspaceRoles(this)))
    , _rolesGap(new QWidget(this))
    , _rolesStretch(new QWidget(this))
    , _refresh(foundation::track(new SidebarRefreshButton(this)))
{
    setObjectName(QStringLiteral("workspace-sidebar"));
    setFixedWidth(sidebarWidth);
    _roles->setObjectName(QStringLiteral("workspace-roles"));

    auto *scrolled = new QWidget;
    scrolled->setObjectName(QStringLiteral("workspace-sidebar-content"));
    auto *column = new QVBoxLayout(scrolled);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_profile);
    column->addSpacing(30);
    column->addWidget(_navigation);
    // Keeps the profile and the navigation at the top when they are shorter than the viewport.
    column->addStretch(1);
    _scroll->setObjectName(QStringLiteral("workspace-sidebar-scroll"));
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setWidgetResizable(true);
    _scroll->setWidget(scrolled);
    _scroll->viewport()->setAutoFillBackground(false);
    // setWidget turns this fill on, so it is turned off afterwards; a filled content widget would
    // hide the background painted by paintEvent().
    scrolled->setAutoFillBackground(false);

    _rolesGap->setFixedWidth(8);
    // Takes the place of the roles with the same stretch factor, so the refresh button stays at
    // the right edge without them.
    _rolesStretch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(0);
    bottom->addWidget(_roles, 1, Qt::AlignVCenter);
    bottom->addWidget(_rolesGap);
    bottom->addWidget(_rolesStretch, 1);
    bottom->addWidget(_refresh, 0, Qt::AlignVCenter);

    auto *layout = new QVBoxLayout(this);
    // The 303 of the sidebar less 30 on each side leaves 243 for the scroll area and the bottom
    // row.
    layout->setContentsMargins(innerMargin, innerMargin, innerMargin, innerMargin);
    layout->setSpacing(0);
    layout->addWidget(_scroll, 1);
    layout->addSpacing(16);
    layout->addLayout(bottom);
    setRolesShown(false);
}

void WorkspaceSidebar::setLight(bool light)
{
    if (light == _light)
        return;
    _light = light;
    update();
}

void WorkspaceSidebar::setRolesShown(bool shown)
{
    _roles->setVisible(shown);
    _rolesGap->setVisible(shown);
    // The opposite of the roles' visibility: with both shown, the two would share the row's spare
    // width.
    _rolesStretch->setVisible(!shown);
}

void WorkspaceSidebar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(rect());
    QPainterPath shape;
    shape.addRoundedRect(box, cornerRadius, cornerRadius);
    if (_light) {
        // The clip rounds the picture's corners. The picture fills the whole box, so its
        // proportions follow the sidebar's size.
        painter.setClipPath(shape);
        painter.drawPixmap(box, lightBackground(), QRectF(lightBackground().rect()));
        return;
    }
    painter.fillPath(shape, QColor::fromRgba(0xFF222222));
    painter.setPen(QPen(QColor::fromRgba(0xFF444444), 1));
    // A pen 1 wide is centred on its path, so the path is inset by half: at a width of 303 it runs
    // from 0.5 to 302.5 and the line fills the outermost pixels. The radius shrinks by the same
    // half to follow the filled corner.
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5, cornerRadius - 0.5);
}

} // namespace quorvine::app
