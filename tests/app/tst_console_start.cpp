/*
 * Starts the console through startConsole() against a local HTTPS fake service and checks what the
 * operator would see, from the login screen to the end of a session. The Console fixture holds the
 * fake service, host, scheduler and clock, and the tests script these before the root is made,
 * because begin() reads the stored theme, the desktop mode and the update support only once. After
 * that a test clicks widgets found by key or runs tasks of the session and the client, then
 * compares widgets, service requests and host calls. Work goes on through the event loop, so
 * results that arrive later are polled with the QTRY macros. The application object and the theme
 * manager are shared by all tests of the process.
 */
#include "app/console_entry.h"
#include "app/login/login_view.h"
#include "app/quorvine_app.h"
#include "app/session/session_view_model.h"
#include "app/theme/local_theme_preferences.h"
#include "app/theme/theme_controller.h"
#include "app/updates/client_update_controller.h"
#include "app/updates/client_update_dialog.h"
#include "app/workspace/page/workspace_page.h"
#include "app/workspace/sidebar/sidebar_text_line.h"
#include "authentication/secure_session_store.h"
#include "foundation/api_failure.h"
#include "foundation/async/task.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/dialogs/app_dialog.h"
#include "foundation/components/feedback/app_toast_host.h"
#include "foundation/failure.h"
#include "foundation/platform/host_bridge.h"
#include "foundation/ui/root_navigator.h"
#include "foundation/ui/theme_manager.h"
#include "login_form.h"
#include "shell_fixture.h"
#include "support/fake_host.h"
#include "support/fake_scheduler.h"
#include "support/fake_service.h"
#include "support/keys.h"
#include "support/mapped_libraries.h"
#include "support/memory_preferences.h"
#include "support/task_runner.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QStyle>
#include <QTest>

#include <memory>
#include <optional>

using namespace quorvine;
using namespace std::chrono_literals;
using app::QuorvineApp;
using foundation::Json;
using testing::byKey;
using testing::FakeReply;
using testing::FakeService;
using testing::visibleByKey;

namespace {

// Paths are written as the service receives them, with the /api prefix. The client is called
// without it: a request for /probe further down is answered by the route /api/probe.
const QString logoutPath = QStringLiteral("/api/auth/logout");
const QString contextPath = QStringLiteral("/api/me/context");
const QString modulesPath = QStringLiteral("/api/me/modules");
// Taken from the host bridge's own constant, so the scripted answers and the counted calls use the
// channel name the console uses.
const QString updatesChannel = QString::fromLatin1(foundation::HostBridge::clientUpdatesName);

// The defaults describe user 7 of tenant 9, the same pair storeSession() writes. Tests pass
// another nickname to see that a reload arrived, and other permissions to change the operator's
// rights.
Json context(const std::string &user = "7", const std::string &nickname = "周小青",
             Json permissions = Json::array({"FINANCE_MANAGEMENT-BUSINESS_FLOW.READ"}))
{
    Json value = Json::object();
    value["user_id"] = user;
    value["tenant_id"] = "9";
    value["nickname"] = nickname;
    value["phone"] = "13800000000";
    value["tenant_name"] = "青藤科技";
    value["administrator"] = false;
    value["permissions"] = std::move(permissions);
    return value;
}

// The single module has the code that the default permission of context() starts with, so module
// and permission belong together: FINANCE_MANAGEMENT-BUSINESS_FLOW and
// FINANCE_MANAGEMENT-BUSINESS_FLOW.READ.
Json modules()
{
    Json module = Json::object();
    module["id"] = "300";
    module["module_code"] = "FINANCE_MANAGEMENT-BUSINESS_FLOW";
    module["module_name"] = "财务收支:业务流水";
    return Json::array({module});
}

//! The console started through its entry against a local HTTPS service.
class Console
{
public:
    // Prepares the surroundings but makes no root, so a test can still change routes, fields and
    // host answers before begin().
    Console()
        : service(FakeService::Transport::Https)
    {
        // The keychain lives in memory, which lets tests insert a session before the start and
        // count the entries afterwards.
        host.installMemoryKeychain();
        configuration.productName = QStringLiteral("Quorvine");
        configuration.environment = QStringLiteral("test");
        configuration.version = QStringLiteral("2.9.19+1");
        // The address is known only once the service exists, which holds here because service is
        // the first member and is built before the body runs.
        configuration.apiBaseUrl = service.baseUrl();
        // The stream of a signed-in operator stays open and quiet.
        service.openStream(QStringLiteral("/api/events"));
    }

    ~Console()
    {
        // No wait after the root: steps still running must survive its end.
        app.reset();
    }

    // Both answers are set together, as the tests that open the workspace need the context and the
    // modules. A further call replaces the answers, which is how tests change the nickname or the
    // permissions while the console runs.
    void routeAccess(const Json &contextValue = context())
    {
        service.on("GET", contextPath, FakeService::envelope(contextValue));
        service.on("GET", modulesPath, FakeService::envelope(modules()));
    }

    // Puts a session straight into the keychain, as if an earlier run had left it. Call it before
    // begin(), so that the restore finds it.
    void storeSession()
    {
        // The key depends on the environment and the service address. Both must be the ones
        // begin() passes on, or the restore would look under another key and show the login
        // screen.
        const QString key = authentication::SecureSessionStore::sessionKeyFor(configuration.environment,
                                                                              service.baseUrl());
        host.keychain().insert(key, QStringLiteral(R"({"access_token":"t-stored","user_id":"7","tenant_id":"9"})"));
    }

    //! Makes the root through the entry and returns before any event is handled.
    void begin(std::chrono::milliseconds receiveTimeout = 2000ms)
    {
        app::ConsoleOptions options;
        auto stored = std::make_unique<testing::MemoryPreferences>();
        // Nothing is written when the test made no choice. An absent value means following the
        // desktop, which differs from a stored false, meaning dark.
        if (storedLight)
            stored->set(themeKey(), *storedLight);
        // The plain pointer is taken before the move, since the unique pointer is empty
        // afterwards. The same is done for the appearance below, so tests can read the log and
        // switch the desktop mode later.
        preferences = stored.get();
        options.preferences = std::move(stored);
        auto appearance = std::make_unique<testing::FixedAppearance>();
        appearance->setDark(systemDark);
        system = appearance.get();
        options.app.system = std::move(appearance);
        options.app.updatesSupported = updatesSupported;
        // The client has to accept the fake service's own certificate, otherwise no HTTPS request
        // of these tests would get through.
        options.app.client.trustedCertificates = {service.certificatePem()};
        options.app.client.receiveTimeout = receiveTimeout;
        // The root gets plain pointers to fixture members, so scheduler and clock must outlive it.
        // Time on this scheduler moves only when a test advances it.
        options.app.scheduler = &scheduler;
        options.app.clock = &clock;
        app.reset(app::startConsole(host, configuration, std::move(options)));
    }

    // Waiting for the window to become active can run the event loop, so the first turns of the
    // root may be over on return. Tests that look at the state before any event call begin()
    // instead.
    void start(std::chrono::milliseconds receiveTimeout = 2000ms)
    {
        begin(receiveTimeout);
        QVERIFY(app);
        QApplication::setActiveWindow(app->window());
        QVERIFY(QTest::qWaitForWindowActive(app->window()));
    }

    // The scratch preferences serve only to ask for the key, which follows from the environment.
    // The function therefore works before begin(), which itself uses it to store the theme.
    QString themeKey() const
    {
        testing::MemoryPreferences scratch;
        return app::LocalThemePreferences(scratch, configuration.environment).storageKey();
    }

    //! The runner answers the update channel as one that installs updates.
    void offerUpdate(const QString &version, bool restarted = false)
    {
        // begin() copies this flag into the options, so offerUpdate() has to be called before it.
        updatesSupported = true;
        host.answer(updatesChannel, QStringLiteral("initialize"),
                    QVariantMap{{QStringLiteral("configured"), true}, {QStringLiteral("restarted"), restarted}});
        // An empty version becomes a null answer, meaning that no update is offered and no dialog
        // opens. A text such as 2.9.20 is offered to the operator.
        host.answer(updatesChannel, QStringLiteral("checkForUpdates"), version.isEmpty() ? QVariant() : version);
        // These are the answers of a working updater. A test that wants a failure scripts the
        // method again after offerUpdate(), as the later answer counts.
        host.answer(updatesChannel, QStringLiteral("installUpdate"), true);
        host.answer(updatesChannel, QStringLiteral("getVersion"), QStringLiteral("2.9.20+3"));
    }

    // Counts over the whole life of this fixture's host, so tests compare running totals: 1 after
    // the check at the start, 2 after one more.
    int updateCalls(const QString &method) const
    {
        int count = 0;
        for (const auto &call : host.calls(updatesChannel))
            count += call.method == method ? 1 : 0;
        return count;
    }

    // Looks only for a visible dialog, so null covers both one that never opened and one that was
    // taken down.
    app::ClientUpdateDialog *updateDialog() const
    {
        return visibleByKey<app::ClientUpdateDialog>(window(), QStringLiteral("client-update-dialog"));
    }

    bool dark() const { return foundation::ThemeManager::instance().isDark(); }

    // window() and home() go through app and may be called only between begin() and the reset of
    // the root.
    QWidget *window() const { return app->window(); }
    QWidget *home() const { return app->navigator()->home(); }
    bool shown(const QString &key) const { return visibleByKey<QWidget>(window(), key) != nullptr; }
    QLineEdit *editor(const QString &key) const { return visibleByKey<QLineEdit>(window(), key); }
    // A missing or hidden label gives an empty string, the same as a label without text. Where
    // that matters, check shown() first.
    QString label(const QString &key) const
    {
        auto *found = visibleByKey<QLabel>(window(), key);
        return found ? found->text() : QString();
    }
    QString nickname() const
    {
        auto *line = visibleByKey<app::SidebarTextLine>(window(), QStringLiteral("profile-nickname"));
        return line ? line->text() : QString();
    }
    // Joins type and message, so one comparison covers both, as in "error:更新未完成，请稍后重试". Without a
    // current toast the result is empty, which tests use to check that nothing was announced.
    QString toast() const
    {
        auto *host = byKey<foundation::AppToastHost>(window(), QStringLiteral("app-toast-host"));
        return host && host->currentToast() ? host->currentToast()->type() + ':' + host->currentToast()->message()
                                             : QString();
    }

    // Returns once the workspace is the home page. A test that needs the time between sending the
    // form and that point calls submitSignIn() directly.
    void signInThroughTheForm()
    {
        submitSignIn();
        QTRY_VERIFY(qobject_cast<app::WorkspacePage *>(home()));
    }

    //! Types the account and the password and sends them; the service accepts.
    void submitSignIn() { console_testing::submitLoginForm(service, window()); }

    // Counts by path alone, whatever the HTTP method, and includes the requests made during the
    // start.
    int sent(const QString &path) const
    {
        int count = 0;
        for (const auto &request : service.requests())
            count += request.path == path ? 1 : 0;
        return count;
    }

    // Declared first and so destroyed last among the members. The root is the last member, so it
    // goes before the fakes it works with even without the reset in the destructor.
    FakeService service;
    testing::FakeHost host;
    testing::FakeScheduler scheduler;
    testing::FakeClock clock;
    app::ClientConfiguration configuration;
    // Empty means nothing stored, true a stored light theme and false a stored dark one. Read by
    // begin() only.
    std::optional<bool> storedLight;
    bool systemDark = false;
    bool updatesSupported = false;
    // Not owned: begin() hands the object to the console's options and keeps this pointer for
    // reading its log. The same goes for system below.
    testing::MemoryPreferences *preferences = nullptr;
    testing::FixedAppearance *system = nullptr;
    std::unique_ptr<QuorvineApp> app;
};

} // namespace

// Qt Test runs the private slots in the order of their declaration, and a slot ending in _data
// supplies the rows for the test of the same name. No Console is passed from one test to another,
// so routes, sessions and call counts start afresh.
class ConsoleStartTest : public QObject
{
    Q_OBJECT

private slots:
    void startsIntoTheLoginScreen()
    {
        Console console;
        console.start();
        QMainWindow *window = console.app->window();
        QCOMPARE(window->windowTitle(), QStringLiteral("Quorvine"));
        QVERIFY(window->isVisible());
        QCOMPARE(window->centralWidget(), console.app->navigator());
        QVERIFY(byKey<foundation::AppToastHost>(window, QStringLiteral("app-toast-host")));
        {
            // The style sheet wraps the base style; look beneath it.
            const QString sheet = qApp->styleSheet();
            qApp->setStyleSheet(QString());
            QCOMPARE(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
            // The sheet belongs to the application, which outlives this test, so it is put back
            // for the tests that follow.
            qApp->setStyleSheet(sheet);
        }
        QVERIFY(!foundation::ThemeManager::instance().isDark());
        QVERIFY(qobject_cast<app::LoginView *>(console.home()));
        // Nothing is stored, so the restore ends without asking the service.
        QTRY_VERIFY(console.shown(QStringLiteral("login-phone")));
        // Compared only after the phone field is visible, because that marks the end of the
        // restore. An earlier look could miss a request still to come.
        QCOMPARE(console.service.requests().size(), 0);
        QCOMPARE(console.app->hiddenModules(),
                 QSet<QString>({"FINANCE_MANAGEMENT-CATEGORY_MANAGERMENT", "FINANCE_MANAGEMENT-CHANNEL_ACCOUNT",
                                "FINANCE_MANAGEMENT-ALIPAY_SYNC"}));
    }

    // The libraries of single screens stay out of the process while it shows
    // the login screen: each is a module of its own, loaded on first use.
    void theLoginScreenLoadsNoLibraryOfASingleScreen_data()
    {
        QTest::addColumn<QByteArray>("library");
        QTest::newRow("charts") << QByteArray("libQt6Charts");
        QTest::newRow("charts module") << QByteArray("libquorvine-charts");
        QTest::newRow("archives") << QByteArray("libzip");
        QTest::newRow("archives module") << QByteArray("libquorvine-zip");
        QTest::newRow("phone rules") << QByteArray("libphonenumber");
        QTest::newRow("svg") << QByteArray("libQt6Svg");
        QTest::newRow("svg module") << QByteArray("libquorvine-svg");
        // The network module comes with the first request (the tests' own
        // service has Qt Network in the process anyway).
        QTest::newRow("network module") << QByteArray("libquorvine-network");
        // The login screen's pictures are read without Qt's format plugins.
        QTest::newRow("image format plugins") << QByteArray("imageformats/");
        // The keychain too: a console that has stored nothing never loads it.
        QTest::newRow("keychain") << QByteArray("libqt6keychain");
        QTest::newRow("secret service") << QByteArray("libsecret-1");
    }

    // A library may stay mapped once it is loaded, and all tests share one process. This test
    // therefore stands before those that sign in or send requests; moved behind them it could find
    // libraries that another test brought in.
    void theLoginScreenLoadsNoLibraryOfASingleScreen()
    {
        QFETCH(QByteArray, library);
        // Without readable mappings the test could not tell an absent library from an unknown
        // state, so it is skipped rather than passed.
        if (!testing::mappingsReadable())
            QSKIP("needs /proc/self/maps");
        Console console;
        console.start();
        // The screen must be complete before the mappings are read, otherwise a library it loads
        // late would go unnoticed.
        QTRY_VERIFY(console.shown(QStringLiteral("login-phone")));
        QVERIFY2(!testing::mapped(library), library.constData());
    }

    void anUnreachableServiceShowsTheOfflineBodyUntilRefreshed()
    {
        Console console;
        console.storeSession();
        // The service takes the request and never answers, so only the client's receive timeout
        // ends it.
        console.service.on("GET", contextPath, FakeReply::never());
        console.service.on("GET", modulesPath, FakeReply::never());
        // Short enough for the held requests to fail soon, long enough for
        // the answered ones after the refresh (a fresh TLS connection on a
        // loaded machine) to arrive in time.
        console.start(1500ms);
        QVERIFY(console.shown(QStringLiteral("session-restore-loading")));
        // Each held request can take 1500 ms to fail. The limit of 20 seconds leaves room for
        // several in a row on a slow machine, where QTRY_VERIFY alone would give up after five.
        QTRY_VERIFY_WITH_TIMEOUT(console.shown(QStringLiteral("login-offline-title")), 20000);
        QCOMPARE(console.label(QStringLiteral("login-offline-title")), QStringLiteral("网络未连接"));
        // The offline state is shown as the body of the login screen and must not be announced by
        // a toast as well.
        QCOMPARE(console.toast(), QString());

        // From here on the service answers. The refresh button must reach the workspace with the
        // session already stored, without a new sign-in.
        console.routeAccess();
        QTest::mouseClick(byKey<foundation::AppButton>(console.window(), QStringLiteral("login-offline-refresh")),
                          Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<app::WorkspacePage *>(console.home()));
        QTRY_COMPARE(console.nickname(), QStringLiteral("周小青"));
        QCOMPARE(console.toast(), QString());
    }

    void signingInAndOut()
    {
        Console console;
        console.routeAccess();
        console.service.on("POST", logoutPath, FakeService::envelope());
        // The first page after signing in is the business-flow page; its
        // figures and lists stay loading here.
        for (const char *path : {"/api/finance/overview", "/api/finance/trends", "/api/finance/flows", "/api/finance/icons"})
            console.service.on("GET", QString::fromLatin1(path), FakeReply::never());
        console.start();
        // The QPointer turns null when the widget is destroyed, so the check after signing in
        // proves that the login page is gone and not merely hidden.
        QPointer<QWidget> login = console.home();
        console.signInThroughTheForm();
        QVERIFY(!login);
        QTRY_COMPARE(console.nickname(), QStringLiteral("周小青"));
        QCOMPARE(console.host.keychain().size(), 1);

        QTest::mouseClick(byKey<foundation::AppButton>(console.window(), QStringLiteral("rail-logout")),
                          Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<app::LoginView *>(console.home()));
        QCOMPARE(console.sent(logoutPath), 1);
        // Polled, because the stored session may be removed a little after the login screen has
        // come back.
        QTRY_COMPARE(console.host.keychain().size(), 0);
        QVERIFY(!foundation::ThemeManager::instance().isDark());
        QTRY_VERIFY(console.shown(QStringLiteral("login-phone")));
        // The account typed before must not appear again for whoever signs in next.
        QCOMPARE(console.editor(QStringLiteral("login-phone"))->text(), QString());
        // An absence cannot be polled for, so the event loop runs for a short while to let a late
        // toast appear before the check.
        QTest::qWait(20);
        QCOMPARE(console.toast(), QString());
    }

    void endingWhileTheSignedInSessionIsBeingStored()
    {
        Console console;
        console.routeAccess();
        console.start();
        const QString keychain = QString::fromLatin1(foundation::HostBridge::sessionKeychainName);
        // Holds the next keychain write open until the gate is completed. It has to be in place
        // before the form is sent, or the write would pass through.
        auto gate = console.host.holdNext(keychain, QStringLiteral("write"));
        console.submitSignIn();
        const auto writes = [&console, keychain] {
            int count = 0;
            for (const auto &call : console.host.calls(keychain))
                count += call.method == QLatin1String("write") ? 1 : 0;
            return count;
        };
        // The root may only be ended once the write has reached the host; before that nothing
        // would be held.
        QTRY_COMPARE(writes(), 1);

        // The root goes with the store, its preferences and the repositories;
        // the keychain answers afterwards and the held steps run on.
        console.app.reset();
        gate.complete();
        QCoreApplication::processEvents();
        // The write that was under way still lands, giving one entry, and the steps that run on
        // after the root's end do not write a second time.
        QCOMPARE(console.host.keychain().size(), 1);
        QCOMPARE(writes(), 1);
    }

    void theClientsAccessHandlersReachTheSession()
    {
        Console console;
        console.storeSession();
        console.routeAccess();
        console.start();
        QTRY_VERIFY(qobject_cast<app::WorkspacePage *>(console.home()));

        // 403: the access snapshot is loaded again.
        console.service.on("GET", QStringLiteral("/api/probe"), FakeService::failure(403, 30001, QStringLiteral("无权限")));
        // The start has already loaded the context, so the test notes the count and expects
        // exactly one more load after the 403.
        const int loads = console.sent(contextPath);
        // The caller still gets its failure. Loading the access again happens beside it and does
        // not hide the error.
        testing::runTaskExpectingFailure<foundation::ApiFailure>(
            console.app->client().request(QStringLiteral("GET"), QStringLiteral("/probe")));
        QTRY_COMPARE(console.sent(contextPath), loads + 1);
        // A refused request changes what is known about the rights but does not end the session,
        // unlike the 401 below.
        QVERIFY(console.app->session().authenticated());

        // 401 with 20015: signed in elsewhere; the login screen says so.
        console.service.on("GET", QStringLiteral("/api/probe"),
                           FakeService::failure(401, 20015, QStringLiteral("会话已失效")));
        testing::runTaskExpectingFailure<foundation::ApiFailure>(
            console.app->client().request(QStringLiteral("GET"), QStringLiteral("/probe")));
        QTRY_VERIFY(qobject_cast<app::LoginView *>(console.home()));
        QTRY_COMPARE(console.toast(), QStringLiteral("info:该账号已在别的设备登录"));
    }

    void dialogsCloseWhenTheRightsChangeOrTheSessionEnds()
    {
        Console console;
        console.storeSession();
        console.routeAccess();
        console.start();
        QTRY_VERIFY(qobject_cast<app::WorkspacePage *>(console.home()));
        foundation::RootNavigator *navigator = console.app->navigator();
        // The dialog's task is detached so the test can go on while the dialog is open. That home
        // is no longer current shows that the dialog was really pushed.
        const auto openDialog = [&] {
            foundation::detach(foundation::showAppDialog(console.home(), new QLabel(QStringLiteral("内容"))), "dialog");
            QVERIFY(!navigator->homeIsCurrent());
        };
        // Kept to compare page identity: the dialogs may close, but the same workspace page has to
        // stay through both access reloads.
        QPointer<QWidget> firstHome = console.home();

        // A new nickname leaves the rights as they were: the dialog stays.
        openDialog();
        console.routeAccess(context("7", "周青"));
        testing::runTask(console.app->session().refreshAccess(true));
        // Gives a wrong, late close the time to happen before the dialog is checked to be still
        // open.
        QTest::qWait(20);
        QVERIFY(!navigator->homeIsCurrent());
        QCOMPARE(console.home(), firstHome.data());
        QTRY_COMPARE(console.nickname(), QStringLiteral("周青"));

        // Another permission: everything opened under the old rights closes.
        console.routeAccess(context("7", "周青",
                                    Json::array({"FINANCE_MANAGEMENT-BUSINESS_FLOW.READ",
                                                 "FINANCE_MANAGEMENT-BUSINESS_FLOW.WRITE"})));
        testing::runTask(console.app->session().refreshAccess(true));
        // Checked without polling, so the dialogs have to be closed by the time the refresh task
        // has finished.
        QVERIFY(navigator->homeIsCurrent());
        QTest::qWait(20);
        QCOMPARE(console.home(), firstHome.data());

        // The end of the session closes them too, and the login screen comes back.
        openDialog();
        testing::runTask(console.app->session().expire());
        QVERIFY(navigator->homeIsCurrent());
        QTRY_VERIFY(qobject_cast<app::LoginView *>(console.home()));
        QTRY_COMPARE(console.toast(), QStringLiteral("info:登录已失效，请重新登录"));
    }

    void theStoredThemeIsReadBeforeTheRestore()
    {
        Console console;
        console.storeSession();
        console.routeAccess();
        console.start();
        QTRY_VERIFY(qobject_cast<app::WorkspacePage *>(console.home()));
        const QStringList log = console.preferences->log();
        // The log holds entries of the form "read " plus the key. The first read of the theme key
        // must exist, and no other read may come before it. With the theme at index 0 the loop
        // below has nothing to check.
        const int theme = log.indexOf(QStringLiteral("read ") + console.themeKey());
        QVERIFY2(theme >= 0, qPrintable(log.join(", ")));
        // Everything the restore and the window placement read comes later.
        for (int i = 0; i < theme; ++i)
            QVERIFY2(!log.at(i).startsWith(QStringLiteral("read ")), qPrintable(log.join(", ")));
    }

    void theWorkspaceFollowsTheStoredThemeAndTheLoginScreenStaysLight_data()
    {
        QTest::addColumn<std::optional<bool>>("storedLight");
        QTest::addColumn<bool>("systemDark");
        // The expected theme of the workspace. A stored choice wins over the desktop, so stored
        // light on a dark desktop gives false; with nothing stored it equals systemDark.
        QTest::addColumn<bool>("dark");
        QTest::newRow("stored light, dark desktop") << std::optional<bool>(true) << true << false;
        QTest::newRow("stored dark, light desktop") << std::optional<bool>(false) << false << true;
        QTest::newRow("nothing stored, dark desktop") << std::optional<bool>() << true << true;
        QTest::newRow("nothing stored, light desktop") << std::optional<bool>() << false << false;
    }

    void theWorkspaceFollowsTheStoredThemeAndTheLoginScreenStaysLight()
    {
        QFETCH(std::optional<bool>, storedLight);
        QFETCH(bool, systemDark);
        QFETCH(bool, dark);
        Console console;
        console.storedLight = storedLight;
        console.systemDark = systemDark;
        console.routeAccess();
        console.service.on("POST", logoutPath, FakeService::envelope());
        console.start();
        QTRY_VERIFY(console.shown(QStringLiteral("login-phone")));
        // Holds for every row, also with a dark desktop or a stored dark theme.
        QVERIFY(!console.dark());

        console.signInThroughTheForm();
        QTRY_COMPARE(console.dark(), dark);
        if (!storedLight) {
            // Without a choice the workspace follows the desktop as it changes.
            console.system->setDark(!systemDark);
            // Compared at once, so the theme must follow the desktop's signal directly. With a
            // dark desktop at the start, it is light after this change.
            QCOMPARE(console.dark(), !systemDark);
        }

        QTest::mouseClick(byKey<foundation::AppButton>(console.window(), QStringLiteral("rail-logout")),
                          Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<app::LoginView *>(console.home()));
        QVERIFY(!console.dark());
        // On the login screen a desktop that is dark must have no effect, even where the workspace
        // followed it a moment ago.
        console.system->setDark(true);
        QVERIFY(!console.dark());
    }

    void theFirstUpdateCheckWaitsForTheNextTurn()
    {
        Console console;
        console.offerUpdate(QString());
        // begin() and not start(), because waiting for the window could already run the turn in
        // which the check is made.
        console.begin();
        // No event has been handled yet, so a call counted here would have been made while the
        // root was being built.
        QCOMPARE(console.updateCalls(QStringLiteral("initialize")), 0);
        QTRY_COMPARE(console.updateCalls(QStringLiteral("initialize")), 1);
        QTRY_COMPARE(console.updateCalls(QStringLiteral("checkForUpdates")), 1);

        // A root that ends before its first turn never asks.
        Console ended;
        ended.offerUpdate(QString());
        ended.begin();
        // The root goes before the event loop has run. The turns that follow would reveal a
        // postponed check that outlived it.
        ended.app.reset();
        QCoreApplication::processEvents();
        QTest::qWait(20);
        QCOMPARE(ended.updateCalls(QStringLiteral("initialize")), 0);
    }

    void anOfferedVersionIsInstalledFromTheDialog()
    {
        Console console;
        console.offerUpdate(QStringLiteral("2.9.20"));
        console.start();
        QTRY_VERIFY(console.updateDialog());
        QTest::mouseClick(byKey<QAbstractButton>(console.updateDialog(), QStringLiteral("client-update-install")),
                          Qt::LeftButton);
        QTRY_COMPARE(console.toast(), QStringLiteral("info:正在准备更新，完成后将自动重启"));
        QTRY_COMPARE(console.updateCalls(QStringLiteral("installUpdate")), 1);
        // Choosing to install closes the dialog, and the progress is told by the toast alone.
        QVERIFY(!console.updateDialog());
    }

    void aRunAfterAnUpdateAnnouncesTheVersion_data()
    {
        QTest::addColumn<bool>("versionReadable");
        QTest::addColumn<QString>("toast");
        QTest::newRow("version read") << true << QStringLiteral("info:已更新至 2.9.20+3 版本");
        QTest::newRow("version unreadable") << false << QString();
    }

    void aRunAfterAnUpdateAnnouncesTheVersion()
    {
        QFETCH(bool, versionReadable);
        QFETCH(QString, toast);
        Console console;
        // The host reports a restart after an update and offers nothing new, so no update dialog
        // covers the announcement.
        console.offerUpdate(QString(), true);
        if (!versionReadable)
            console.host.fail(updatesChannel, QStringLiteral("getVersion"), QStringLiteral("unavailable"));
        console.start();
        // Waited for first, because in the unreadable row an empty toast would match even before
        // the version was asked for.
        QTRY_COMPARE(console.updateCalls(QStringLiteral("getVersion")), 1);
        QTRY_COMPARE(console.toast(), toast);
        if (toast.isEmpty())
            return;
        // Shown for four seconds.
        console.scheduler.advance(3900ms);
        QCOMPARE(console.toast(), toast);
        // 3900 and 200 ms make 4100, just past the four seconds. The time is that of the fake
        // scheduler, so the test does not really wait.
        console.scheduler.advance(200ms);
        QTRY_COMPARE(console.toast(), QString());
    }

    void aFailedInstallIsAnErrorToast()
    {
        Console console;
        console.offerUpdate(QStringLiteral("2.9.20"));
        // Replaces the successful answer set by offerUpdate(), so it must come after that call.
        // The dialog and the click stay the same, only the outcome differs.
        console.host.answer(updatesChannel, QStringLiteral("installUpdate"), false);
        console.start();
        QTRY_VERIFY(console.updateDialog());
        QTest::mouseClick(byKey<QAbstractButton>(console.updateDialog(), QStringLiteral("client-update-install")),
                          Qt::LeftButton);
        QTRY_COMPARE(console.toast(), QStringLiteral("error:更新未完成，请稍后重试"));
    }

    void signingOutTakesTheUnansweredOfferDown()
    {
        Console console;
        console.storeSession();
        console.routeAccess();
        console.service.on("POST", logoutPath, FakeService::envelope());
        console.offerUpdate(QStringLiteral("2.9.20"));
        console.start();
        QTRY_VERIFY(qobject_cast<app::WorkspacePage *>(console.home()));
        QTRY_VERIFY(console.updateDialog());

        testing::runTask(console.app->session().logout());
        QTRY_VERIFY(!console.updateDialog());
        QTRY_VERIFY(qobject_cast<app::LoginView *>(console.home()));
        // The first check has to be over before another is started below, so that the second call
        // to the host is really a new check.
        QTRY_VERIFY(!console.app->updates().checking());
        // Neither skipped nor put off: the next check offers it again.
        QCOMPARE(console.updateCalls(QStringLiteral("installUpdate")), 0);
        QVERIFY(!console.app->updates().paused());
        // The check lasts as long as its dialog.
        foundation::detach(console.app->updates().checkForUpdates(), "update check");
        QTRY_VERIFY(console.updateDialog());
        // One check from the start and one asked for here. An unanswered offer does not keep the
        // version from being offered again.
        QCOMPARE(console.updateCalls(QStringLiteral("checkForUpdates")), 2);
    }

    void theWorkspaceAsksForAnUpdateCheck()
    {
        Console console;
        console.storeSession();
        console.routeAccess();
        console.offerUpdate(QString());
        console.start();
        QTRY_VERIFY(qobject_cast<app::WorkspacePage *>(console.home()));
        QTRY_COMPARE(console.updateCalls(QStringLiteral("checkForUpdates")), 1);
        auto *page = qobject_cast<app::WorkspacePage *>(console.home());
        QCOMPARE(console.app->workspace(), page);
        // Every press of the element picker also asks for a check.
        QTest::mouseClick(byKey<foundation::AppButton>(console.window(), QStringLiteral("rail-ai")), Qt::LeftButton);
        // The total goes from 1 to 2, so the extra check comes from the press of the button.
        QTRY_COMPARE(console.updateCalls(QStringLiteral("checkForUpdates")), 2);
    }

    void anotherSignInGivesAFreshWorkspace_data()
    {
        QTest::addColumn<bool>("signInAgain");
        QTest::addColumn<QString>("user");
        QTest::newRow("same operator, new nickname") << false << QStringLiteral("7");
        QTest::newRow("same operator signing in again") << true << QStringLiteral("7");
        QTest::newRow("another operator") << true << QStringLiteral("8");
    }

    void anotherSignInGivesAFreshWorkspace()
    {
        QFETCH(bool, signInAgain);
        QFETCH(QString, user);
        Console console;
        console.storeSession();
        console.routeAccess();
        console.service.on("POST", logoutPath, FakeService::envelope());
        console.start();
        QTRY_VERIFY(console.app->workspace());
        // Turns null if the page is destroyed, so a new page that happens to get the same address
        // is not taken for the old one.
        QPointer<app::WorkspacePage> first = console.app->workspace();
        // Leaves one entry in the back history as a mark: a page that was kept still has it, a
        // fresh one starts with none.
        first->openSettings();
        QTRY_COMPARE(first->state().backHistory().size(), 1);

        console.routeAccess(context(user.toStdString(), "周青"));
        if (signInAgain) {
            testing::runTask(console.app->session().logout());
            QTRY_VERIFY(qobject_cast<app::LoginView *>(console.home()));
            // The service has to accept the same user that the context now names, so the id goes
            // to both: 7 for the same operator, 8 for another.
            console_testing::submitLoginForm(console.service, console.window(), user.toStdString());
        } else {
            testing::runTask(console.app->session().refreshAccess(true));
        }
        QTRY_VERIFY(console.app->workspace());
        QTRY_COMPARE(console.nickname(), QStringLiteral("周青"));
        QCOMPARE(console.app->workspace()->state().backHistory().size(), signInAgain ? 0 : 1);
        // Refreshing the access keeps the page and its history. Signing in again replaces it, even
        // when the operator is the same.
        QCOMPARE(console.app->workspace() == first.data(), !signInAgain);
        if (signInAgain)
            QCOMPARE(console.app->workspace()->selectedMenu(), QStringLiteral("MENU:财务收支"));
    }

    void anInvalidConfigurationStartsNothing_data()
    {
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QString>("address");
        // Each row breaks one rule and keeps the rest acceptable, so a failure points to that
        // rule: a known environment, https, and an address without a path.
        QTest::newRow("unknown environment") << "staging" << "https://service.example.test";
        QTest::newRow("plain http") << "prod" << "http://service.example.test";
        QTest::newRow("with a path") << "prod" << "https://service.example.test/api";
    }

    void anInvalidConfigurationStartsNothing()
    {
        QFETCH(QString, environment);
        QFETCH(QString, address);
        testing::FakeHost host;
        app::ClientConfiguration configuration{QStringLiteral("Quorvine"), environment, QStringLiteral("1"), address};
        bool failed = false;
        try {
            // Calls the entry directly, as no service is needed. Should it return a root after
            // all, the pointer deletes it and failed stays false, so the test fails. Only a
            // StateFailure counts as the right refusal.
            std::unique_ptr<QObject> root(app::startConsole(host, configuration));
        } catch (const foundation::StateFailure &) {
            failed = true;
        }
        QVERIFY(failed);
    }
};

// Provides main() with the application object the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(ConsoleStartTest)
#include "tst_console_start.moc"
