#pragma once

#include "authorization/access_snapshot.h"
#include "foundation/async/scheduler.h"
#include "foundation/http_api_client.h"

#include <QCoroTask>

#include <QObject>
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
namespace quorvine::foundation {
class AppToastHost;
class MethodChannel;
class Preferences;
class RootNavigator;
} // namespace quorvine::foundation

namespace quorvine::app {

class DesktopPageNavigation;
class DesktopWindowController;
class ScreenProvider;
class SessionViewModel;
class WindowManager;

//! How the root is run; the defaults are the product's, tests change them.
struct QuorvineAppOptions
{
    foundation::HttpApiClientOptions client;
    foundation::Scheduler *scheduler = &foundation::Scheduler::system();
    foundation::Clock *clock = &foundation::Clock::system();
    //! The environment the local settings' keys are made for.
    QString environment = QStringLiteral("prod");
    //! The runner's back and forward commands; none takes none.
    foundation::MethodChannel *pageNavigation = nullptr;
};

//! The root of the console: it creates the service client, the
//! authentication and access repositories and the session once, wires the
//! client's 401 and 403 handlers to the session, restores the stored session
//! and shows, in the main window, the login screen while signed out and the
//! signed-in home while signed in. It owns all of them until it is deleted.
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
    const QSet<QString> &hiddenModules() const { return _hiddenModules; }

private:
    void onSessionChanged();
    void scheduleRebuild();
    void rebuild();
    void onApplicationStateChanged(Qt::ApplicationState state);
    static QCoro::Task<> placeWindow(QPointer<QuorvineApp> self, foundation::Scheduler *scheduler);

    std::unique_ptr<foundation::Preferences> _preferences;
    std::unique_ptr<authentication::SecureSessionStore> _store;
    QSet<QString> _hiddenModules;
    std::unique_ptr<foundation::HttpApiClient> _api;
    std::unique_ptr<authentication::RemoteAuthRepository> _auth;
    std::unique_ptr<authorization::AccessApiService> _accessApi;
    std::unique_ptr<authorization::RemoteAccessRepository> _access;
    SessionViewModel *_session = nullptr;

    QMainWindow *_window = nullptr;
    foundation::RootNavigator *_navigator = nullptr;
    foundation::AppToastHost *_toasts = nullptr;
    QString _environment;
    std::unique_ptr<WindowManager> _windowManager;
    std::unique_ptr<ScreenProvider> _screens;
    std::unique_ptr<DesktopWindowController> _windowController;
    DesktopPageNavigation *_pageNavigation = nullptr;
    QPointer<QWidget> _home;
    //! Which home `_home` is: the login screen, or the signed-in home of
    //! `_homeGeneration`.
    bool _homeSignedIn = false;
    int _homeGeneration = 0;
    //! Moves on whenever the user or the tenant changes, so that the next
    //! build creates a fresh signed-in home.
    int _workspaceGeneration = 0;
    std::optional<authorization::AccessSnapshot> _lastSnapshot;
    bool _rebuildPending = false;
    bool _wasActive = false;
    bool _leftForeground = false;
    bool _ending = false;
};

} // namespace quorvine::app
