#include "app/quorvine_app.h"

#include "app/console_logging.h"
#include "app/login/login_view.h"
#include "app/navigation/desktop_page_navigation.h"
#include "app/session/session_view_model.h"
#include "app/signed_in_home.h"
#include "app/window/desktop_window_controller.h"
#include "app/window/qt_window_manager.h"
#include "authentication/remote_auth_repository.h"
#include "authentication/secure_session_store.h"
#include "authorization/access_api_service.h"
#include "authorization/remote_access_repository.h"
#include "foundation/async/task.h"
#include "foundation/components/app_toast_host.h"
#include "foundation/platform/preferences.h"
#include "foundation/ui/root_navigator.h"
#include "foundation/ui/theme_manager.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QTimer>

namespace quorvine::app {

const QSet<QString> &QuorvineApp::hiddenModuleCodes()
{
    // Spelt as the service spells them, "MANAGERMENT" included.
    static const QSet<QString> codes{QStringLiteral("FINANCE_MANAGEMENT-CATEGORY_MANAGERMENT"),
                                     QStringLiteral("FINANCE_MANAGEMENT-CHANNEL_ACCOUNT"),
                                     QStringLiteral("FINANCE_MANAGEMENT-ALIPAY_SYNC")};
    return codes;
}

QuorvineApp::QuorvineApp(std::unique_ptr<foundation::Preferences> preferences,
                         std::unique_ptr<authentication::SecureSessionStore> store, const QString &baseUrl,
                         QSet<QString> hiddenModules, QuorvineAppOptions options, QObject *parent)
    : QObject(parent)
    , _preferences(std::move(preferences))
    , _store(std::move(store))
    , _hiddenModules(std::move(hiddenModules))
    , _environment(options.environment)
{
    if (auto *application = qobject_cast<QApplication *>(QCoreApplication::instance())) {
        foundation::ThemeManager::instance().install(*application);
        connect(application, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) { onApplicationStateChanged(state); });
        _wasActive = QGuiApplication::applicationState() == Qt::ApplicationActive;
    }
    // Signed out the console is always light; the theme setting applies only
    // inside the workspace.
    foundation::ThemeManager::instance().setDark(false);

    _api = std::make_unique<foundation::HttpApiClient>(baseUrl, options.client);
    _auth = std::make_unique<authentication::RemoteAuthRepository>(*_api, *_store);
    _accessApi = std::make_unique<authorization::AccessApiService>(*_api);
    _access = std::make_unique<authorization::RemoteAccessRepository>(*_accessApi);
    _session = new SessionViewModel(*_auth, *_access, _api.get(), *options.scheduler, *options.clock);

    const QPointer<SessionViewModel> session(_session);
    _api->setOnUnauthorized([session](std::optional<qint64> code) {
        if (session)
            foundation::detach(session->expireUnauthorized(code), "session expiry after 401");
    });
    _api->setOnForbidden([session] {
        if (session)
            foundation::detach(session->refreshAccess(), "access refresh after 403");
    });

    _window = new QMainWindow;
    _window->setObjectName(QStringLiteral("quorvine-main-window"));
    _window->setWindowTitle(QStringLiteral("Quorvine"));
    _navigator = new foundation::RootNavigator;
    // Back and forward reach the pages from the keyboard, the mouse and the
    // runner; the traversal of the home's own history comes with the workspace.
    _pageNavigation = new DesktopPageNavigation({}, this);
    _window->setCentralWidget(_pageNavigation->wrapNavigator(_navigator));
    if (options.pageNavigation)
        _pageNavigation->installCommandHandler(*options.pageNavigation);
    _toasts = new foundation::AppToastHost(_window, *options.scheduler);

    connect(_session, &foundation::ChangeNotifier::changed, this, [this] { onSessionChanged(); });
    foundation::detach(_session->restore(), "session restore");
    // The login screen is there from the first frame; while the restore runs
    // it shows the restore indicator.
    rebuild();
    _windowManager = std::make_unique<QtWindowManager>(_window);
    _screens = std::make_unique<QtScreenProvider>();
    foundation::detach(placeWindow(QPointer<QuorvineApp>(this), options.scheduler), "window placement");
}

QCoro::Task<> QuorvineApp::placeWindow(QPointer<QuorvineApp> self, foundation::Scheduler *scheduler)
{
    auto placing = initializeDesktopWindow(self->_windowManager.get(), self->_screens.get(), self->_preferences.get(),
                                           self->_environment, scheduler);
    std::unique_ptr<DesktopWindowController> controller = co_await std::move(placing);
    if (!self || self->_ending)
        co_return;
    self->_windowController = std::move(controller);
}

QuorvineApp::~QuorvineApp()
{
    _ending = true;
    // The window's placement stops first: nothing below may save it again.
    if (_windowController)
        _windowController->dispose();
    if (auto *application = QCoreApplication::instance())
        disconnect(application, nullptr, this, nullptr);
    disconnect(_session, nullptr, this, nullptr);
    // The screens go first: they listen to the session.
    _windowController.reset();
    _windowManager.reset();
    delete _window;
    _window = nullptr;
    _session->dispose();
    delete _session;
    _api->close();
}

void QuorvineApp::onSessionChanged()
{
    if (_ending)
        return;
    const std::optional<authorization::AccessSnapshot> &current = _session->snapshot();
    const std::optional<foundation::DomainId> user = current ? std::optional(current->userId()) : std::nullopt;
    const std::optional<foundation::DomainId> tenant = current ? std::optional(current->tenantId()) : std::nullopt;
    const std::optional<foundation::DomainId> lastUser =
        _lastSnapshot ? std::optional(_lastSnapshot->userId()) : std::nullopt;
    const std::optional<foundation::DomainId> lastTenant =
        _lastSnapshot ? std::optional(_lastSnapshot->tenantId()) : std::nullopt;
    if (user != lastUser || tenant != lastTenant)
        ++_workspaceGeneration;
    if (_lastSnapshot) {
        if (current && current->capabilities() == _lastSnapshot->capabilities()) {
            // Same rights: pushed pages and dialogs stay open.
            _lastSnapshot = current;
            scheduleRebuild();
            return;
        }
        // Signed out, or other rights: nothing opened under the old ones stays.
        _navigator->popToFirst();
    }
    _lastSnapshot = current;
    scheduleRebuild();
}

void QuorvineApp::scheduleRebuild()
{
    // The home changes on the next turn of the event loop, never inside the
    // notification that a screen's own call may have caused.
    if (_rebuildPending)
        return;
    _rebuildPending = true;
    QTimer::singleShot(0, this, [this] { rebuild(); });
}

void QuorvineApp::rebuild()
{
    _rebuildPending = false;
    if (_ending)
        return;
    const bool signedIn = _session->authenticated() && _session->snapshot().has_value();
    if (signedIn) {
        if (!_home || !_homeSignedIn || _homeGeneration != _workspaceGeneration) {
            _homeSignedIn = true;
            _homeGeneration = _workspaceGeneration;
            _home = new SignedInHome(*_session);
            _navigator->setHome(_home);
        }
    } else {
        foundation::ThemeManager::instance().setDark(false);
        if (!_home || _homeSignedIn) {
            // A fresh screen each time the session ends: it shows the notice on arrival.
            _homeSignedIn = false;
            _home = new LoginView(*_session);
            _navigator->setHome(_home);
        }
    }
}

void QuorvineApp::onApplicationStateChanged(Qt::ApplicationState state)
{
    if (_ending)
        return;
    // Only a return to the foreground counts, not the first activation.
    if (state == Qt::ApplicationActive) {
        const bool resumed = _wasActive && _leftForeground;
        _wasActive = true;
        _leftForeground = false;
        if (resumed)
            foundation::detach(_session->resumeSession(), "session resume");
    } else if (_wasActive) {
        _leftForeground = true;
    }
}

} // namespace quorvine::app
