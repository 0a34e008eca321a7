#pragma once

#include <QWidget>

class QHBoxLayout;
class QScrollArea;

namespace quorvine::app {

class SidebarRefreshButton;
class WorkspaceNavigation;
class WorkspaceProfile;
class WorkspaceRoles;

//! The 303-wide panel beside the rail ("workspace-sidebar"): the profile and
//! the module groups scrolling together, then the roles ("workspace-roles",
//! only when there are any) and the refresh link. Light: a picture stretched
//! over the panel; dark: a flat panel with a border (its shadow is drawn by
//! the frame behind it).
class WorkspaceSidebar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int sidebarWidth = 303;

    explicit WorkspaceSidebar(QWidget *parent = nullptr);

    WorkspaceProfile *profile() const { return _profile; }
    WorkspaceNavigation *navigation() const { return _navigation; }
    WorkspaceRoles *roles() const { return _roles; }
    SidebarRefreshButton *refreshButton() const { return _refresh; }
    QScrollArea *scrollArea() const { return _scroll; }

    void setLight(bool light);
    bool light() const { return _light; }
    //! Whether the roles panel is shown (the snapshot has sidebar roles).
    void setRolesShown(bool shown);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QScrollArea *_scroll;
    WorkspaceProfile *_profile;
    WorkspaceNavigation *_navigation;
    WorkspaceRoles *_roles;
    QWidget *_rolesGap;
    QWidget *_rolesStretch;
    SidebarRefreshButton *_refresh;
    bool _light = true;
};

} // namespace quorvine::app
