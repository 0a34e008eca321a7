#include "app/quorvine_app.h"

#include "analytics/project_users_services_impl.h"
#include "tenancy/organisation_services_impl.h"

#include "app/console_logging.h"
#include "app/drafts/local_finance_draft_store.h"
#include "app/files/file_pickers.h"
#include "app/files/qt_file_dialogs.h"
#include "app/hosts/module_stand_ins.h"
#include "app/login/login_view.h"
#include "app/navigation/desktop_page_navigation.h"
#include "app/session/session_view_model.h"
#include "app/theme/local_theme_preferences.h"
#include "app/theme/system_appearance.h"
#include "app/theme/theme_controller.h"
#include "app/updates/client_update_controller.h"
#include "app/updates/client_update_prompts.h"
#include "app/updates/native_client_update_service.h"
#include "app/window/desktop_window_controller.h"
#include "app/window/qt_window_manager.h"
#include "app/workspace/finance_draft_relay.h"
#include "app/workspace/page/workspace_page.h"
#include "authentication/remote_auth_repository.h"
#include "authentication/secure_session_store.h"
#include "authorization/access_api_service.h"
#include "authorization/remote_access_repository.h"
#include "finance/data/repositories/remote_finance_repository.h"
#include "finance/finance_services_impl.h"
#include "foundation/async/task.h"
#include "foundation/components/feedback/app_toast.h"
#include "foundation/components/feedback/app_toast_host.h"
#include "foundation/files/preview_file.h"
#include "foundation/network/image_cache.h"
#include "foundation/platform/method_channel.h"
#include "foundation/platform/preferences.h"
#include "foundation/ui/root_navigator.h"
#include "foundation/ui/theme_manager.h"
#include "marketing/marketing_services_impl.h"
#include "projects/model_configuration_services_impl.h"
#include "tenancy/data/repositories/remote_profile_repository.h"
#include "tenancy/data/repositories/tenancy_repositories.h"
#include "tenancy/organisation_services_impl.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QTimer>

namespace quorvine::app {

QuorvineAppOptions::QuorvineAppOptions()
    : updatesSupported(NativeClientUpdateService::defaultSupported)
{
}

QuorvineAppOptions::QuorvineAppOptions(QuorvineAppOptions &&) noexcept = default;
QuorvineAppOptions &QuorvineAppOptions::operator=(QuorvineAppOptions &&) noexcept = default;
QuorvineAppOptions::~QuorvineAppOptions() = default;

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
    , _configuration(options.configuration)
    , _scheduler(options.scheduler)
    , _clock(options.clock)
    , _trustedCertificates(options.client.trustedCertificates)
{
    auto *application = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (application) {
        foundation::ThemeManager::instance().install(*application);
        // Only a return to the foreground is followed.
        connect(application, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) { onApplicationStateChanged(state); });
        _wasActive = QGuiApplication::applicationState() == Qt::ApplicationActive;
    }
    // Signed out the console is always light; the theme setting applies only
    // inside the workspace.
    foundation::ThemeManager::instance().setDark(false);

    // The stored appearance loads in the background, before the restore.
    _themePreferences = std::make_unique<LocalThemePreferences>(*_preferences, _configuration.environment);
    _theme = new ThemeController(*_themePreferences, this);
    foundation::detach(_theme->initialize(), "theme load");
    _system = options.system ? std::move(options.system) : SystemAppearance::create();

    _api = std::make_unique<foundation::HttpApiClient>(baseUrl, options.client);
    _auth = std::make_unique<authentication::RemoteAuthRepository>(*_api, *_store);
    _accessApi = std::make_unique<authorization::AccessApiService>(*_api);
    _access = std::make_unique<authorization::RemoteAccessRepository>(*_accessApi);
    _session = new SessionViewModel(*_auth, *_access, _api.get(), *options.scheduler, *options.clock);

    // Without a runner's channel the service has a silent one of its own,
    // which it never calls since updates are then unsupported.
    if (!options.clientUpdates)
        _ownUpdateChannel = std::make_unique<foundation::MethodChannel>(QStringLiteral("quorvine/client-updates"));
    foundation::MethodChannel &updateChannel = options.clientUpdates ? *options.clientUpdates : *_ownUpdateChannel;
    _updateService = std::make_unique<NativeClientUpdateService>(
        updateChannel, *_preferences, _configuration.environment, options.clientUpdates && options.updatesSupported);
    ClientUpdateController::Callbacks callbacks;
    const QPointer<QuorvineApp> self(this);
    callbacks.error = [self](QString message) {
        if (self && !self->_ending && self->_navigator)
            foundation::AppToast::error(self->_navigator, message);
    };
    callbacks.updated = [self] {
        if (self && !self->_ending)
            foundation::detach(announceClientUpdate(self->_navigator, self->_updateService.get()),
                               "update announcement");
    };
    callbacks.prompt = [self](QString version) { return promptUpdate(self, std::move(version)); };
    _updates = new ClientUpdateController(_session, *_updateService, *options.scheduler, std::move(callbacks), this);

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
    // runner; on the home they walk the current workspace's own history.
    _pageNavigation = new DesktopPageNavigation(
        [self](bool forward) {
            if (self && self->_workspace)
                self->_workspace->traverseSidebarHistory(forward);
        },
        this);
    _window->setCentralWidget(_pageNavigation->wrapNavigator(_navigator));
    if (options.pageNavigation)
        _pageNavigation->installCommandHandler(*options.pageNavigation);
    _toasts = new foundation::AppToastHost(_window, *options.scheduler);
    _fileDialogs = std::make_unique<QtFileDialogs>(_window);

    connect(_session, &foundation::ChangeNotifier::changed, this, [this] { onSessionChanged(); });
    connect(_theme, &foundation::ChangeNotifier::changed, this, [this] { applyTheme(); });
    connect(_system.get(), &SystemAppearance::changed, this, [this] { applyTheme(); });
    foundation::detach(_session->restore(), "session restore");

    // The first update check waits for the first frame: the next turn of the
    // event loop, and only while the root still exists.
    QTimer::singleShot(0, this, [this] {
        if (!_ending)
            foundation::detach(_updates->initialize(), "update checks");
    });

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
                                           self->_configuration.environment, scheduler);
    std::unique_ptr<DesktopWindowController> controller = co_await std::move(placing);
    if (!self || self->_ending) {
        if (controller)
            controller->dispose();
        co_return;
    }
    self->_windowController = std::move(controller);
}

QCoro::Task<std::optional<ClientUpdateChoice>> QuorvineApp::promptUpdate(QPointer<QuorvineApp> self, QString version)
{
    if (!self || self->_ending || !self->_navigator)
        co_return std::nullopt;
    auto asking = promptClientUpdate(self->_navigator, std::move(version), self->_configuration.version);
    co_return co_await std::move(asking);
}

QuorvineApp::~QuorvineApp()
{
    shutdown();
}

void QuorvineApp::shutdown()
{
    _ending = true;
    // The screens go first: the workspace, its hosts and its badges listen
    // to the session and call the services below. The navigator holds them
    // all, pushed pages and dialogs included.
    _workspace = nullptr;
    _home = nullptr;
    delete _navigator;
    _navigator = nullptr;

    // Then the services, in this order: nothing below may save the window's
    // placement, follow the application, the session or the stream again.
    if (_windowController)
        _windowController->dispose();
    if (auto *application = QCoreApplication::instance())
        disconnect(application, nullptr, this, nullptr);
    disconnect(_session, nullptr, this, nullptr);
    _session->dispose();
    _updates->dispose();
    disconnect(_theme, nullptr, this, nullptr);
    disconnect(_system.get(), nullptr, this, nullptr);
    _theme->dispose();
    _api->close();

    _windowController.reset();
    _windowManager.reset();
    _fileDialogs.reset();
    _toasts = nullptr;
    delete _window;
    _window = nullptr;
    delete _updates;
    _updates = nullptr;
    delete _session;
    _session = nullptr;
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
        if (!_home || !_homeSignedIn || _homeGeneration != _workspaceGeneration)
            showWorkspace();
    } else if (!_home || _homeSignedIn) {
        // A fresh screen each time the session ends: it shows the notice on arrival.
        _homeSignedIn = false;
        _workspace = nullptr;
        _home = new LoginView(*_session, _navigator);
        _navigator->setHome(_home);
    }
    applyTheme();
}

void QuorvineApp::createFeatureAreas()
{
    // Made at the first sign-in, not at start: the login screen needs none
    // of them. They live until the root ends, across sign-outs.
    if (_financeServices)
        return;
    // The feature areas: the real repositories where they exist, stand-ins
    // for the screens until each area brings its own.
    _tenancy = std::make_unique<tenancy::TenancyRepositories>(tenancy::TenancyRepositories::remote(*_api));
    _standIns = std::make_unique<ModuleStandIns>(*_api);
    _organisation = std::make_unique<tenancy::OrganisationServicesImpl>(
        *_tenancy, std::make_shared<tenancy::RemoteProfileRepository>(*_api), _standIns.get());
    _projectUsers = analytics::ProjectUsersServicesImpl::remote(*_api);
    foundation::FileDownloaderOptions downloads = foundation::previewDownloadOptions();
    downloads.trustedCertificates = _trustedCertificates;
    downloads.scheduler = _scheduler;
    _finance = std::make_unique<finance::RemoteFinanceRepository>(
        *_api, [downloads](QString url, QString stem) {
            return foundation::readPreviewFile(std::move(url), std::move(stem), downloads);
        });
    _financeDrafts = std::make_unique<LocalFinanceDraftStore>(_configuration, *_preferences);
    _financeDraftRelay = std::make_unique<FinanceDraftRelay>(*_financeDrafts);
    _modelConfiguration = std::make_unique<projects::ModelConfigurationServicesImpl>(*_api, _clock);

    // The finance screens over the finance repository, with the pickers of
    // the same dialogs and the icons' own picture cache.
    foundation::FileDownloaderOptions iconDownloads;
    iconDownloads.trustedCertificates = _trustedCertificates;
    iconDownloads.scheduler = _scheduler;
    _financeIconImages = std::make_unique<foundation::ImageCache>(
        finance::FinanceServicesOptions::iconImageOptions(std::move(iconDownloads)));
    QtFileDialogs *financeDialogs = _fileDialogs.get();
    finance::FinanceServicesOptions financeOptions;
    financeOptions.pickFinanceAttachments = [financeDialogs] { return pickFinanceAttachments(financeDialogs); };
    financeOptions.pickFinanceImportFiles = [financeDialogs] { return pickFinanceImportFiles(financeDialogs); };
    financeOptions.pickFinanceIcon = [financeDialogs] { return pickFinanceIcon(financeDialogs); };
    financeOptions.saveAppFile = [financeDialogs](QString name, QByteArray bytes) {
        return saveAppFile(financeDialogs, std::move(name), std::move(bytes));
    };
    // The KOL payout records download their screenshots as the finance
    // repository does, and save them through the same dialogs.
    marketing::WithdrawalRecordFiles marketingFiles;
    marketingFiles.downloads = downloads;
    marketingFiles.save = financeOptions.saveAppFile;
    _marketing = std::make_unique<marketing::MarketingServicesImpl>(*_api, std::move(marketingFiles));
    financeOptions.iconImages = _financeIconImages.get();
    financeOptions.scheduler = _scheduler;
    financeOptions.clock = _clock;
    _financeServices = std::make_unique<finance::FinanceServicesImpl>(
        *_finance, std::move(financeOptions),
        finance::FinanceServicesImpl::Fallback{_standIns.get(), _standIns.get(), _standIns.get()});
}

void QuorvineApp::showWorkspace()
{
    createFeatureAreas();
    _homeSignedIn = true;
    _homeGeneration = _workspaceGeneration;
    WorkspacePageServices services;
    services.session = _session;
    services.theme = _theme;
    services.system = _system.get();
    services.mailUrl = _configuration.mailUrl;
    services.organisation = _organisation.get();
    services.financeData = _financeServices.get();
    services.financeFlows = _financeServices.get();
    services.financeAccounts = _financeServices.get();
    services.projectUsers = _projectUsers.get();
    services.marketing = _marketing.get();
    services.modelConfiguration = _modelConfiguration.get();
    services.financeDrafts = _financeDraftRelay.get();
    QtFileDialogs *dialogs = _fileDialogs.get();
    services.pickAvatar = [dialogs] { return pickLocalAvatar(dialogs); };
    services.pickTenantLogo = [dialogs] { return pickTenantLogo(dialogs); };
    services.pickPaymentCredential = [dialogs] { return pickPaymentCredential(dialogs); };
    services.hiddenModules = _hiddenModules;
    const QPointer<ClientUpdateController> updates(_updates);
    services.onCheckForUpdates = [updates] {
        if (updates)
            foundation::detach(updates->checkForUpdates(), "update check");
    };
    services.updateProgress = &_updateService->progress();
    services.scheduler = _scheduler;
    auto *workspace = new WorkspacePage(std::move(services));
    _workspace = workspace;
    _home = workspace;
    _navigator->setHome(workspace);
}

void QuorvineApp::applyTheme()
{
    if (_ending)
        return;
    // Signed out the login screen is always light; signed in the workspace
    // has the stored choice, or the desktop's look without one.
    const bool dark = _homeSignedIn && _workspace && workspaceIsDark(_theme->lightMode(), _system->prefersDark());
    foundation::ThemeManager::instance().setDark(dark);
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
