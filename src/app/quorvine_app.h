#pragma once

#include "app/client_configuration.h"
#include "app/updates/client_update_choice.h"
#include "app/workspace/page/workspace_page.h"
#include "authorization/access_snapshot.h"
#include "foundation/async/scheduler.h"
#include "foundation/http_api_client.h"

#include <QByteArray>
#include <QCoroTask>

#include <QObject>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

class QMainWindow;

namespace quorvine::authentication {
class RemoteAuthRepository;
class SecureSessionStore;
} // namespace quorvine::authentication
namespace quorvine::authorization {
class AccessApiService;
class RemoteAccessRepository;
} // namespace quorvine::authorization
namespace quorvine::analytics {
class ProjectUsersServicesImpl;
}
namespace quorvine::finance {
class FinanceServicesImpl;
class RemoteFinanceRepository;
} // namespace quorvine::finance
namespace quorvine::foundation {
class AppToastHost;
class ImageCache;
class MethodChannel;
class Preferences;
class RootNavigator;
} // namespace quorvine::foundation
namespace quorvine::marketing {
class MarketingServicesImpl;
}
namespace quorvine::projects {
class ModelConfigurationServicesImpl;
}
namespace quorvine::tenancy {
class OrganisationServicesImpl;
class TenancyRepositories;
}

namespace quorvine::app {

class ClientUpdateController;
class DesktopPageNavigation;
class DesktopWindowController;
class FinanceDraftRelay;
class LocalFinanceDraftStore;
class LocalThemePreferences;
class ModuleStandIns;
class NativeClientUpdateService;
class QtFileDialogs;
class ScreenProvider;
class SessionViewModel;
class SystemAppearance;
class ThemeController;
class WindowManager;
class WorkspacePage;

//! How the root is run; the defaults are the product's, tests change them.
struct QuorvineAppOptions
{
    foundation::HttpApiClientOptions client;
    foundation::Scheduler *scheduler = &foundation::Scheduler::system();
    foundation::Clock *clock = &foundation::Clock::system();
    //! The compiled client description: its environment names the local
    //! settings' keys and, with the service address, the finance drafts.
    ClientConfiguration configuration{QString(), QStringLiteral("prod"), QString(), QString()};
    //! The runner's back and forward commands; none takes none.
    foundation::MethodChannel *pageNavigation = nullptr;
    //! The runner's client-update channel; none checks for nothing.
    foundation::MethodChannel *clientUpdates = nullptr;
    //! Whether the runner installs updates itself.
    bool updatesSupported;
    //! The desktop's light or dark preference; none: the desktop's own.
    std::unique_ptr<SystemAppearance> system;

    QuorvineAppOptions();
    QuorvineAppOptions(QuorvineAppOptions &&) noexcept;
    QuorvineAppOptions &operator=(QuorvineAppOptions &&) noexcept;
    ~QuorvineAppOptions();
};

//! The root of the console. It creates every long-lived service once, in a
//! fixed order (theme, service client, authentication, access, session,
//! client updates; the feature areas' services and the finance drafts at the
//! first sign-in, so that the login screen waits for none of them), wires
//! the client's 401 and 403 handlers to the session, restores the stored
//! session and shows, in the main window, the login screen while signed out
//! and the workspace while signed in. It owns all of them until it is
//! deleted, and ends them in a fixed order.
class QuorvineApp : public QObject
{
    Q_OBJECT

public:
    //! Module codes kept out of the sidebar, opened only from other pages.
    static const QSet<QString> &hiddenModuleCodes();

    //! `baseUrl` is the resolved service root. `store` keeps its session in
    //! `preferences` and the host's keychain; the host must outlive the root.
    QuorvineApp(std::unique_ptr<foundation::Preferences> preferences,
                std::unique_ptr<authentication::SecureSessionStore> store, const QString &baseUrl,
                QSet<QString> hiddenModules, QuorvineAppOptions options = {}, QObject *parent = nullptr);
    ~QuorvineApp() override;

    QMainWindow *window() const { return _window; }
    foundation::RootNavigator *navigator() const { return _navigator; }
    SessionViewModel &session() const { return *_session; }
    foundation::HttpApiClient &client() const { return *_api; }
    ThemeController &theme() const { return *_theme; }
    ClientUpdateController &updates() const { return *_updates; }
    NativeClientUpdateService &updateService() const { return *_updateService; }
    const QSet<QString> &hiddenModules() const { return _hiddenModules; }
    //! The signed-in home, or none while signed out.
    WorkspacePage *workspace() const { return _workspace; }

private:
    void onSessionChanged();
    void scheduleRebuild();
    void rebuild();
    void applyTheme();
    void createFeatureAreas();
    void showWorkspace();
    void onApplicationStateChanged(Qt::ApplicationState state);
    void shutdown();
    static QCoro::Task<> placeWindow(QPointer<QuorvineApp> self, foundation::Scheduler *scheduler);
    static QCoro::Task<std::optional<ClientUpdateChoice>> promptUpdate(QPointer<QuorvineApp> self, QString version);

    std::unique_ptr<foundation::Preferences> _preferences;
    std::unique_ptr<authentication::SecureSessionStore> _store;
    QSet<QString> _hiddenModules;
    ClientConfiguration _configuration;
    foundation::Scheduler *_scheduler;
    foundation::Clock *_clock;
    QList<QByteArray> _trustedCertificates;

    std::unique_ptr<LocalThemePreferences> _themePreferences;
    ThemeController *_theme = nullptr;
    std::unique_ptr<SystemAppearance> _system;
    std::unique_ptr<foundation::HttpApiClient> _api;
    std::unique_ptr<authentication::RemoteAuthRepository> _auth;
    std::unique_ptr<authorization::AccessApiService> _accessApi;
    std::unique_ptr<authorization::RemoteAccessRepository> _access;
    SessionViewModel *_session = nullptr;
    std::unique_ptr<foundation::MethodChannel> _ownUpdateChannel;
    std::unique_ptr<NativeClientUpdateService> _updateService;
    ClientUpdateController *_updates = nullptr;
    std::unique_ptr<tenancy::TenancyRepositories> _tenancy;
    std::unique_ptr<ModuleStandIns> _standIns;
    std::unique_ptr<marketing::MarketingServicesImpl> _marketing;
    std::unique_ptr<projects::ModelConfigurationServicesImpl> _modelConfiguration;
    std::unique_ptr<tenancy::OrganisationServicesImpl> _organisation;
    std::unique_ptr<analytics::ProjectUsersServicesImpl> _projectUsers;
    std::unique_ptr<finance::RemoteFinanceRepository> _finance;
    std::unique_ptr<LocalFinanceDraftStore> _financeDrafts;
    std::unique_ptr<FinanceDraftRelay> _financeDraftRelay;

    QMainWindow *_window = nullptr;
    foundation::RootNavigator *_navigator = nullptr;
    foundation::AppToastHost *_toasts = nullptr;
    std::unique_ptr<QtFileDialogs> _fileDialogs;
    std::unique_ptr<foundation::ImageCache> _financeIconImages;
    //! Over `_finance`, falling back on `_standIns`; ends before both.
    std::unique_ptr<finance::FinanceServicesImpl> _financeServices;
    std::unique_ptr<WindowManager> _windowManager;
    std::unique_ptr<ScreenProvider> _screens;
    std::unique_ptr<DesktopWindowController> _windowController;
    DesktopPageNavigation *_pageNavigation = nullptr;
    QPointer<QWidget> _home;
    QPointer<WorkspacePage> _workspace;
    //! Which home `_home` is: the login screen, or the workspace of
    //! `_homeGeneration`.
    bool _homeSignedIn = false;
    int _homeGeneration = 0;
    //! Moves on whenever the user or the tenant changes, so that the next
    //! build creates a fresh workspace.
    int _workspaceGeneration = 0;
    std::optional<authorization::AccessSnapshot> _lastSnapshot;
    bool _rebuildPending = false;
    bool _wasActive = false;
    bool _leftForeground = false;
    bool _ending = false;
};

} // namespace quorvine::app
