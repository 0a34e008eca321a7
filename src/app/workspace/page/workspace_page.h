#pragma once

#include "app/workspace/page/workspace_badges.h"
#include "app/workspace/page/workspace_page_services.h"
#include "app/workspace/page/workspace_page_state.h"
#include "authorization/access_capabilities.h"
#include "foundation/ui/workspace_group_catalog.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QVBoxLayout;

namespace quorvine::authorization {
class AccessSnapshot;
}
namespace quorvine::foundation {
class ChangeNotifier;
class DisposeGuard;
class ErrorToastListener;
} // namespace quorvine::foundation

namespace quorvine::app {

class MenuTabPages;
class SessionEventRelay;
class WorkspaceModuleNavigation;
class WorkspaceShell;

//! The screen of a signed-in operator: which sidebar group and page are
//! current, the back and forward history of the sidebar, the content of the
//! current page (one module page, a tab group of sibling pages, or the
//! personal settings), modules opened as pushed pages, the three sidebar
//! badges and the company-logo upload. The root makes one per user and
//! tenant and rebuilds it whenever the session changes.
//!
//! Content is kept by identity: a module page is keyed by the operator's
//! access capabilities, its code and the page generation, a tab group by the
//! capabilities, its group, its sibling codes and the generation, the settings
//! by the generation. A rebuild with an equal key keeps the widget, its view
//! models, typed text and scroll; another key replaces them.
class WorkspacePage : public QWidget
{
    Q_OBJECT

public:
    //! The pages shown as tabs when they share a parent path.
    static const QSet<QString> &tabModules();

    explicit WorkspacePage(WorkspacePageServices services, QWidget *parent = nullptr);
    ~WorkspacePage() override;

    //! Follows the session's current snapshot now: menus, badges, history
    //! pruning, selection and content. Session changes schedule it on their own.
    void rebuild();

    // -- what the shell shows and calls --------------------------------------
    const QList<foundation::WorkspaceMenu> &menus() const { return _menus; }
    //! The selected group's code; none while the settings are shown or when
    //! no group is readable.
    std::optional<QString> selectedMenu() const;
    //! A sidebar click on a group: visits its preferred page.
    void selectMenu(const QString &groupCode);
    //! The avatar's settings entry.
    void openSettings();
    //! One step of the history; none happens at either end.
    void traverseSidebarHistory(bool forward);
    //! Builds the current page afresh, view models included.
    void refreshCurrentPage();
    //! The operator is an administrator of the signed-in company.
    bool canUploadTenantLogo() const;
    bool uploadingLogo() const { return _uploadingLogo; }
    //! Picks and uploads a new company logo; one at a time.
    QCoro::Task<> uploadTenantLogo();
    //! Sign-out, or none while the session is busy.
    std::function<void()> logoutAction() const;
    //! Group code -> the sum of the badge counts of its modules.
    QHash<QString, int> menuBadges() const;
    //! The frame: rail, sidebar and the content area.
    WorkspaceShell *shell() const { return _shell; }
    //! The content area: the current page's widget lives in it.
    QWidget *contentArea() const { return _contentArea; }
    QWidget *content() const { return _content; }

    //! Opens a readable module as a pushed page; completes when it closes.
    QCoro::Task<> openModule(QString code);

    const WorkspacePageState &state() const { return _state; }
    finance::FinancePendingBadge *financeBadge() const { return _badges->finance(); }
    analytics::OrvikAiMissingBadge *aiMissingBadge() const { return _badges->aiMissing(); }
    marketing::MarketingWithdrawBadge *withdrawBadge() const { return _badges->withdraw(); }
    marketing::MarketingWithdrawEvents *withdrawEvents() const { return _badges->withdrawEvents(); }
    foundation::DisposeGuard *iconCatalog() const { return _iconCatalog; }

    //! The module page of `code` (a host, or the development panel) with
    //! `header` at its top. Never throws: a host that fails to start leaves the
    //! development panel.
    QWidget *modulePage(const authorization::AccessSnapshot &snapshot, const QString &code, QWidget *header,
                        QWidget *parent);

signals:
    //! A value the shell shows changed: menus, selection, badges, the logo
    //! upload flag or the content.
    void shellChanged();

private:
    struct ContentKey
    {
        enum class Kind { Settings, Module, Tabs };
        Kind kind = Kind::Settings;
        std::optional<authorization::AccessCapabilities> capabilities;
        QString code;
        int generation = 0;

        friend bool operator==(const ContentKey &, const ContentKey &) = default;
    };

    void scheduleRebuild();
    //! Hands the frame every value and action it shows; badges only when `badgesOnly`.
    void syncShell(bool badgesOnly);
    void syncContent(const authorization::AccessSnapshot &snapshot, const foundation::WorkspaceMenu *group);
    void showContent(ContentKey key, QWidget *content);
    QWidget *settingsContent();
    QWidget *groupContent(const authorization::AccessSnapshot &snapshot, const foundation::WorkspaceMenu &group,
                          const foundation::WorkspaceMenu &page, ContentKey &key);
    //! Remembers `page` for `groupCode` and rebuilds after the current event,
    //! since the call may come from a control the rebuild replaces.
    void choosePage(const QString &groupCode, const QString &page);
    foundation::DisposeGuard *financeIconCatalog(const authorization::AccessSnapshot &snapshot);
    void changePassword();

    WorkspacePageServices _services;
    SessionEventRelay *_events;
    WorkspaceModuleNavigation *_navigation;
    foundation::ErrorToastListener *_errors;
    WorkspaceShell *_shell;
    QWidget *_contentArea;
    QVBoxLayout *_contentLayout;
    WorkspaceBadges *_badges;
    QPointer<QWidget> _content;
    std::optional<ContentKey> _contentKey;
    QPointer<MenuTabPages> _tabPages;
    WorkspacePageState _state;
    QList<foundation::WorkspaceMenu> _menus;
    int _selectedGroup = -1;
    bool _uploadingLogo = false;
    bool _rebuildScheduled = false;
    bool _ending = false;

    QPointer<foundation::DisposeGuard> _iconCatalog;
    std::optional<foundation::DomainId> _iconCatalogTenant;
};

} // namespace quorvine::app
