#include "app/console_entry.h"
#include "app/login/login_view.h"
#include "app/quorvine_app.h"
#include "app/session/session_view_model.h"
#include "app/signed_in_home.h"
#include "authentication/secure_session_store.h"
#include "foundation/async/task.h"
#include "foundation/components/app_button.h"
#include "foundation/components/app_dialog.h"
#include "foundation/components/app_toast_host.h"
#include "foundation/api_failure.h"
#include "foundation/failure.h"
#include "foundation/platform/host_bridge.h"
#include "foundation/ui/root_navigator.h"
#include "foundation/ui/theme_manager.h"
#include "support/fake_host.h"
#include "support/fake_scheduler.h"
#include "support/fake_service.h"
#include "support/keys.h"
#include "support/memory_preferences.h"
#include "support/task_runner.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QStyle>
#include <QTest>

#include <memory>

using namespace quorvine;
using namespace std::chrono_literals;
using app::QuorvineApp;
using foundation::Json;
using testing::byKey;
using testing::FakeReply;
using testing::FakeService;
using testing::visibleByKey;

namespace {

const QString lookupPath = QStringLiteral("/api/auth/lookup");
const QString loginPath = QStringLiteral("/api/auth/login");
const QString logoutPath = QStringLiteral("/api/auth/logout");
const QString contextPath = QStringLiteral("/api/me/context");
const QString modulesPath = QStringLiteral("/api/me/modules");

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
    Console()
        : service(FakeService::Transport::Https)
    {
        host.installMemoryKeychain();
        configuration.productName = QStringLiteral("Quorvine");
        configuration.environment = QStringLiteral("test");
        configuration.version = QStringLiteral("2.9.19+1");
        configuration.apiBaseUrl = service.baseUrl();
        // The stream of a signed-in operator stays open and quiet.
        service.openStream(QStringLiteral("/api/events"));
    }

    ~Console()
    {
        // No wait after the root: steps still running must survive its end.
        app.reset();
    }

    void routeAccess(const Json &contextValue = context())
    {
        service.on("GET", contextPath, FakeService::envelope(contextValue));
        service.on("GET", modulesPath, FakeService::envelope(modules()));
    }

    void storeSession()
    {
        const QString key = authentication::SecureSessionStore::sessionKeyFor(configuration.environment,
                                                                              service.baseUrl());
        host.keychain().insert(key, QStringLiteral(R"({"access_token":"t-stored","user_id":"7","tenant_id":"9"})"));
    }

    void start(std::chrono::milliseconds receiveTimeout = 2000ms)
    {
        app::ConsoleOptions options;
        options.preferences = std::make_unique<testing::MemoryPreferences>();
        options.app.client.trustedCertificates = {service.certificate()};
        options.app.client.receiveTimeout = receiveTimeout;
        options.app.scheduler = &scheduler;
        options.app.clock = &clock;
        app.reset(app::startConsole(host, configuration, std::move(options)));
        QVERIFY(app);
        QApplication::setActiveWindow(app->window());
        QVERIFY(QTest::qWaitForWindowActive(app->window()));
    }

    QWidget *window() const { return app->window(); }
    QWidget *home() const { return app->navigator()->home(); }
    bool shown(const QString &key) const { return visibleByKey<QWidget>(window(), key) != nullptr; }
    QLineEdit *editor(const QString &key) const { return visibleByKey<QLineEdit>(window(), key); }
    QString label(const QString &key) const
    {
        auto *found = visibleByKey<QLabel>(window(), key);
        return found ? found->text() : QString();
    }
    QString toast() const
    {
        auto *host = byKey<foundation::AppToastHost>(window(), QStringLiteral("app-toast-host"));
        return host && host->currentToast() ? host->currentToast()->type() + ':' + host->currentToast()->message()
                                             : QString();
    }

    void signInThroughTheForm()
    {
        submitSignIn();
        QTRY_VERIFY(qobject_cast<app::SignedInHome *>(home()));
    }

    //! Types the account and the password and sends them; the service accepts.
    void submitSignIn()
    {
        service.on("POST", lookupPath,
                   FakeService::envelope(Json::object({{"exists", true}, {"password_set", true}})));
        service.on("POST", loginPath,
                   FakeService::envelope(Json::object({{"access_token", "t-new"},
                                                       {"token_type", "Bearer"},
                                                       {"user_id", "7"},
                                                       {"tenant_id", "9"}})));
        QTRY_VERIFY(shown(QStringLiteral("login-phone")));
        QLineEdit *account = editor(QStringLiteral("login-phone"));
        QTest::mouseClick(account, Qt::LeftButton);
        QTest::keyClicks(account, QStringLiteral("zhouxq"));
        QTest::keyClick(account, Qt::Key_Return);
        QTRY_VERIFY(editor(QStringLiteral("login-password")) && editor(QStringLiteral("login-password"))->hasFocus());
        QTest::keyClicks(editor(QStringLiteral("login-password")), QStringLiteral("secret1"));
        QTest::keyClick(editor(QStringLiteral("login-password")), Qt::Key_Return);
    }

    int sent(const QString &path) const
    {
        int count = 0;
        for (const auto &request : service.requests())
            count += request.path == path ? 1 : 0;
        return count;
    }

    FakeService service;
    testing::FakeHost host;
    testing::FakeScheduler scheduler;
    testing::FakeClock clock;
    app::ClientConfiguration configuration;
    std::unique_ptr<QuorvineApp> app;
};

} // namespace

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
            qApp->setStyleSheet(sheet);
        }
        QVERIFY(!foundation::ThemeManager::instance().isDark());
        QVERIFY(qobject_cast<app::LoginView *>(console.home()));
        // Nothing is stored, so the restore ends without asking the service.
        QTRY_VERIFY(console.shown(QStringLiteral("login-phone")));
        QCOMPARE(console.service.requests().size(), 0);
        QCOMPARE(console.app->hiddenModules(),
                 QSet<QString>({"FINANCE_MANAGEMENT-CATEGORY_MANAGERMENT", "FINANCE_MANAGEMENT-CHANNEL_ACCOUNT",
                                "FINANCE_MANAGEMENT-ALIPAY_SYNC"}));
    }

    void anUnreachableServiceShowsTheOfflineBodyUntilRefreshed()
    {
        Console console;
        console.storeSession();
        console.service.on("GET", contextPath, FakeReply::never());
        console.service.on("GET", modulesPath, FakeReply::never());
        // Short enough for the held requests to fail soon, long enough for
        // the answered ones after the refresh (a fresh TLS connection on a
        // loaded machine) to arrive in time.
        console.start(1500ms);
        QVERIFY(console.shown(QStringLiteral("session-restore-loading")));
        QTRY_VERIFY_WITH_TIMEOUT(console.shown(QStringLiteral("login-offline-title")), 20000);
        QCOMPARE(console.label(QStringLiteral("login-offline-title")), QStringLiteral("网络未连接"));
        QCOMPARE(console.toast(), QString());

        console.routeAccess();
        QTest::mouseClick(byKey<foundation::AppButton>(console.window(), QStringLiteral("login-offline-refresh")),
                          Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<app::SignedInHome *>(console.home()));
        QCOMPARE(console.label(QStringLiteral("signed-in-nickname")), QStringLiteral("周小青"));
        QCOMPARE(console.toast(), QString());
    }

    void signingInAndOut()
    {
        Console console;
        console.routeAccess();
        console.service.on("POST", logoutPath, FakeService::envelope());
        console.start();
        QPointer<QWidget> login = console.home();
        console.signInThroughTheForm();
        QVERIFY(!login);
        QCOMPARE(console.label(QStringLiteral("signed-in-nickname")), QStringLiteral("周小青"));
        QCOMPARE(console.label(QStringLiteral("signed-in-tenant")), QStringLiteral("青藤科技"));
        QCOMPARE(console.host.keychain().size(), 1);

        QTest::mouseClick(byKey<foundation::AppButton>(console.window(), QStringLiteral("signed-in-logout")),
                          Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<app::LoginView *>(console.home()));
        QCOMPARE(console.sent(logoutPath), 1);
        QTRY_COMPARE(console.host.keychain().size(), 0);
        QVERIFY(!foundation::ThemeManager::instance().isDark());
        QTRY_VERIFY(console.shown(QStringLiteral("login-phone")));
        QCOMPARE(console.editor(QStringLiteral("login-phone"))->text(), QString());
        QTest::qWait(20);
        QCOMPARE(console.toast(), QString());
    }

    void endingWhileTheSignedInSessionIsBeingStored()
    {
        Console console;
        console.routeAccess();
        console.start();
        const QString keychain = QString::fromLatin1(foundation::HostBridge::sessionKeychainName);
        auto gate = console.host.holdNext(keychain, QStringLiteral("write"));
        console.submitSignIn();
        const auto writes = [&console, keychain] {
            int count = 0;
            for (const auto &call : console.host.calls(keychain))
                count += call.method == QLatin1String("write") ? 1 : 0;
            return count;
        };
        QTRY_COMPARE(writes(), 1);

        // The root goes with the store, its preferences and the repositories;
        // the keychain answers afterwards and the held steps run on.
        console.app.reset();
        gate.complete();
        QCoreApplication::processEvents();
        QCOMPARE(console.host.keychain().size(), 1);
        QCOMPARE(writes(), 1);
    }

    void theClientsAccessHandlersReachTheSession()
    {
        Console console;
        console.storeSession();
        console.routeAccess();
        console.start();
        QTRY_VERIFY(qobject_cast<app::SignedInHome *>(console.home()));

        // 403: the access snapshot is loaded again.
        console.service.on("GET", QStringLiteral("/api/probe"), FakeService::failure(403, 30001, QStringLiteral("无权限")));
        const int loads = console.sent(contextPath);
        testing::runTaskExpectingFailure<foundation::ApiFailure>(
            console.app->client().request(QStringLiteral("GET"), QStringLiteral("/probe")));
        QTRY_COMPARE(console.sent(contextPath), loads + 1);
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
        QTRY_VERIFY(qobject_cast<app::SignedInHome *>(console.home()));
        foundation::RootNavigator *navigator = console.app->navigator();
        const auto openDialog = [&] {
            foundation::detach(foundation::showAppDialog(console.home(), new QLabel(QStringLiteral("内容"))), "dialog");
            QVERIFY(!navigator->homeIsCurrent());
        };
        QPointer<QWidget> firstHome = console.home();

        // A new nickname leaves the rights as they were: the dialog stays.
        openDialog();
        console.routeAccess(context("7", "周青"));
        testing::runTask(console.app->session().refreshAccess(true));
        QTest::qWait(20);
        QVERIFY(!navigator->homeIsCurrent());
        QCOMPARE(console.home(), firstHome.data());
        QCOMPARE(console.label(QStringLiteral("signed-in-nickname")), QStringLiteral("周青"));

        // Another permission: everything opened under the old rights closes.
        console.routeAccess(context("7", "周青",
                                    Json::array({"FINANCE_MANAGEMENT-BUSINESS_FLOW.READ",
                                                 "FINANCE_MANAGEMENT-BUSINESS_FLOW.WRITE"})));
        testing::runTask(console.app->session().refreshAccess(true));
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

    void anInvalidConfigurationStartsNothing_data()
    {
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QString>("address");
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
            std::unique_ptr<QObject> root(app::startConsole(host, configuration));
        } catch (const foundation::StateFailure &) {
            failed = true;
        }
        QVERIFY(failed);
    }
};

QTEST_MAIN(ConsoleStartTest)
#include "tst_console_start.moc"
