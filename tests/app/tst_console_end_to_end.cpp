/*
 * Starts the console in-process against a local service and works its window with simulated clicks
 * and keys. A test builds an EndToEnd fixture, routes canned replies on its service, seeds stored
 * state such as a session, a theme or drafts, and then calls start(), which hands that state to
 * the console. Checks read three things afterwards: the widgets visible in the window, the
 * requests the service recorded, and the toasts the fixture collected. Console timers run on a
 * fake scheduler that stands still until a test calls settle() or advance(), while network traffic
 * takes real time, so most waits poll the event loop.
 */
#include "analytics/dashboard_replies.h"
#include "app/console_entry.h"
#include "app/drafts/local_finance_draft_store.h"
#include "app/login/login_view.h"
#include "app/quorvine_app.h"
#include "app/session/session_view_model.h"
#include "app/theme/local_theme_preferences.h"
#include "app/workspace/page/pushed_module_page.h"
#include "app/workspace/page/workspace_page.h"
#include "app/workspace/sidebar/workspace_navigation_entry.h"
#include "authentication/secure_session_store.h"
#include "finance/finance_replies.h"
#include "finance/models/categories/finance_icon_catalog.h"
#include "finance/ui/overview/finance_view.h"
#include "foundation/async/task.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/dialogs/app_dialog.h"
#include "foundation/components/feedback/app_toast_host.h"
#include "foundation/ui/root_navigator.h"
#include "foundation/ui/theme_manager.h"
#include "keychain_module_backend.h"
#include "login_form.h"
#include "recorded_keychain_backend.h"
#include "runner_host.h"
#include "support/fake_scheduler.h"
#include "support/fake_service.h"
#include "support/keys.h"
#include "support/memory_keychain_backend.h"
#include "support/memory_preferences.h"
#include "support/task_runner.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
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

// These paths serve both to route replies and to count requests in sent(), which compares them
// exactly. The flow list is asked for with page_no and page_size and still counts under its bare
// path, so no query belongs in them.
const QString logoutPath = QStringLiteral("/api/auth/logout");
const QString contextPath = QStringLiteral("/api/me/context");
const QString modulesPath = QStringLiteral("/api/me/modules");
const QString eventsPath = QStringLiteral("/api/events");
const QString pendingPath = QStringLiteral("/api/finance/flows/pending-summary");
const QString missingPath = QStringLiteral("/api/data-analysis/orvik/users/ai-content-summary");
const QString withdrawPath = QStringLiteral("/api/growth-marketing/orvik/withdraw-tasks/summary");

// Module codes and permission names are not spelled by one rule: the flow module's permission is
// this code plus ".READ", but the users module below goes with SYSTEM_USER_MANAGEMENT.READ. Write
// both out rather than deriving one from the other.
const QString flowCode = QStringLiteral("FINANCE_MANAGEMENT-BUSINESS_FLOW");
const QString usersCode = QStringLiteral("SYSTEM_MANAGEMENT-USER_MANAGEMENT");
// A sidebar group is "MENU:" plus the part of module_name before the colon: "财务收支:业务流水" from
// modules() belongs to "MENU:财务收支". Its sidebar entry is then found by the key "menu-" plus the
// group, so renaming a module's group there means changing the constant here.
const QString financeGroup = QStringLiteral("MENU:财务收支");
const QString systemGroup = QStringLiteral("MENU:系统管理");
const QString growthGroup = QStringLiteral("MENU:增长营销");
const QString dataGroup = QStringLiteral("MENU:数据分析");
const QString dashboardPath = QStringLiteral("/api/data-analysis/orvik/dashboard");

// Taken from the backend's own constant, so that a test seeds and reads the very entry the backend
// uses.
QString recordKey()
{
    return QString::fromLatin1(runner::RecordedKeychainBackend::recordKey);
}

//! The runner's record of stored keychain keys naming `keys`.
QString recordOf(const QStringList &keys)
{
    // Compact matters because tests compare this text verbatim with the stored record: one key k
    // must give ["k"] with no spaces or line breaks.
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(keys)).toJson(QJsonDocument::Compact));
}

// The operator is user 7 of tenant 9, the same ids as in the default record of storeSession() and
// in the "9.7." draft key, so change them together. By default this operator may only read flows
// and users.
Json context(Json permissions = Json::array({"FINANCE_MANAGEMENT-BUSINESS_FLOW.READ", "SYSTEM_USER_MANAGEMENT.READ"}))
{
    Json value = Json::object();
    value["user_id"] = "7";
    value["tenant_id"] = "9";
    value["nickname"] = "周小青";
    value["phone"] = "13800000000";
    value["tenant_name"] = "青藤科技";
    value["tenant_logo_url"] = "";
    value["avatar_url"] = "";
    value["administrator"] = false;
    value["permissions"] = std::move(permissions);
    return value;
}

//! An operator who sees all three sidebar badges.
Json badgeContext()
{
    return context(Json::array({"FINANCE_MANAGEMENT-BUSINESS_FLOW.READ", "FINANCE_MANAGEMENT-BUSINESS_FLOW.WRITE",
                                "USER_MANAGEMENT_ORVIK.READ", "INCREMENT_MARKETING_ORVIK.READ",
                                "INCREMENT_MARKETING_ORVIK.WRITE"}));
}

// Four modules in three groups, because two of them share the growth group. A test that needs
// another module appends it to this list and routes modulesPath again.
Json modules()
{
    const QList<std::pair<QString, QString>> listed{
        {flowCode, QStringLiteral("财务收支:业务流水")},
        {usersCode, QStringLiteral("系统管理:用户管理")},
        {QStringLiteral("USER_MANAGEMENT-ORVIK"), QStringLiteral("增长营销:项目用户")},
        {QStringLiteral("INCREMENT_MARKETING-ORVIK"), QStringLiteral("增长营销:KOL营销")},
    };
    Json list = Json::array();
    // Incremented before use, so the ids run from "301" to "304". The modules that tests append
    // take "398" or "399" and stay clear of them.
    int id = 300;
    for (const auto &[code, name] : listed)
        list.push_back(Json::object(
            {{"id", std::to_string(++id)}, {"module_code", code.toStdString()}, {"module_name", name.toStdString()}}));
    return list;
}

//! The console as the runner starts it: through its entry, with the runner's
//! host over a keychain in memory (or the platform's, given), against a local
//! HTTPS service whose certificate only the client's options trust.
class EndToEnd
{
public:
    // With a backend passed in, `keychain` stays null, so such a test must not call storeSession()
    // or read console.keychain; it keeps its own pointers instead.
    explicit EndToEnd(std::unique_ptr<runner::KeychainBackend> backend = {})
        : service(FakeService::Transport::Https)
    {
        // The raw pointer is taken before ownership moves on to the host, which leaves the tests a
        // view of the entries while the host lives.
        if (!backend) {
            auto memory = std::make_unique<testing::MemoryKeychainBackend>();
            keychain = memory.get();
            backend = std::move(memory);
        }
        host = std::make_unique<runner::RunnerHost>(std::move(backend), QStringLiteral("2.9.19+1"));
        configuration.productName = QStringLiteral("Quorvine");
        configuration.environment = QStringLiteral("test");
        configuration.version = QStringLiteral("2.9.19+1");
        configuration.apiBaseUrl = service.baseUrl();
    }

    // The app goes first because it was started with a reference to the host and pointers to the
    // scheduler and clock. Left to member order, `toasts` would be destroyed before the app,
    // although the toast handler appends to it.
    ~EndToEnd()
    {
        app.reset();
        host.reset();
    }

    // Built from the same environment and base URL as the configuration the console gets, so a
    // seeded record lies where the console looks. It can be called as soon as the fixture exists,
    // before start().
    QString sessionKey() const
    {
        return authentication::SecureSessionStore::sessionKeyFor(configuration.environment, service.baseUrl());
    }

    // Call this before routing a special reply for one of these paths: the tests that need a
    // longer module list or a hanging context set it afterwards, to take the place of the one set
    // here.
    void routeAccess(const Json &contextValue = context())
    {
        service.on("GET", contextPath, FakeService::envelope(contextValue));
        service.on("GET", modulesPath, FakeService::envelope(modules()));
        // The business-flow page loads an empty period, so that only what a
        // test routes itself can toast.
        service.on("GET", QStringLiteral("/api/finance/overview"), FakeService::envelope(testing::overviewFixture()));
        service.on("GET", QStringLiteral("/api/finance/trends"), FakeService::envelope(testing::trendFixture()));
        service.on("GET", QStringLiteral("/api/finance/icons"), FakeService::envelope(Json::array()));
        // A function rather than a fixed reply, since the page it returns has to name the page
        // number and size of the request at hand.
        service.on("GET", QStringLiteral("/api/finance/flows"), [](const testing::RecordedRequest &request) {
            // Total 0 and no rows, with the paging echoed: page_no=2 and page_size=10 come back as
            // 2 and 10. A parameter that is absent or not a number becomes 0 through toLongLong().
            return FakeService::envelope(
                testing::financePageJson(Json::array(), 0, request.queryValue(QStringLiteral("page_no")).toLongLong(),
                                         request.queryValue(QStringLiteral("page_size")).toLongLong()));
        });
    }

    // The default record carries the token "t-stored", which a test later looks for in the
    // Authorization headers. Passing other text plants a damaged record. It needs the fixture's
    // own memory keychain.
    void storeSession(const QString &record = QStringLiteral(
                          R"({"access_token":"t-stored","user_id":"7","tenant_id":"9"})"))
    {
        keychain->entries.insert(sessionKey(), record);
    }

    // Call it after seeding: storedLight and storedDrafts are copied into the preferences here and
    // not looked at again. It may run a second time on one fixture, once the old app is reset and
    // a new host is in place, and then builds fresh preferences from the same two fields.
    void start(bool trusted = true, std::chrono::milliseconds receiveTimeout = 2000ms)
    {
        app::ConsoleOptions options;
        auto stored = std::make_unique<testing::MemoryPreferences>();
        // The optional has three states: unset writes nothing and leaves the console to its
        // default, true stores light, false stores dark. The temporary LocalThemePreferences only
        // supplies the storage key.
        if (storedLight)
            stored->set(app::LocalThemePreferences(*stored, configuration.environment).storageKey(), *storedLight);
        // The prefix comes from the draft store itself, so a test names just the part below it,
        // such as "9.7.new-OUTCOME".
        for (const auto &[key, text] : storedDrafts)
            stored->set(app::LocalFinanceDraftStore(configuration, *stored).keyPrefix() + key, text);
        // Has to follow the writes above, because the move leaves `stored` empty.
        options.preferences = std::move(stored);
        // Without this certificate the client has no reason to accept the service's, so
        // start(false) makes the TLS handshake fail and brings up the offline state.
        if (trusted)
            options.app.client.trustedCertificates = {service.certificatePem()};
        options.app.client.receiveTimeout = receiveTimeout;
        // The app keeps plain pointers to the fixture's scheduler and clock, so both must outlive
        // it. In return, no console timer on this scheduler fires until a test advances it.
        options.app.scheduler = &scheduler;
        options.app.clock = &clock;
        // reset() takes ownership of the app that the entry function returns; the host is only
        // lent to it.
        app.reset(app::startConsole(*host, configuration, std::move(options)));
        QVERIFY(app);
        // Toasts are kept as "type:message", for example "info:登录已失效，请重新登录", in the order shown.
        // The host is also the connection's context object, so the connection ends with it. A
        // toast shown before this line would not be recorded.
        QObject::connect(toastHost(), &foundation::AppToastHost::toastShown, toastHost(),
                         [this](const QString &message, const QString &type) { toasts.append(type + ':' + message); });
        // Key events and focus checks depend on an active window; without it, hasFocus() and
        // focusWidget() would not give what the tests expect.
        QApplication::setActiveWindow(app->window());
        QVERIFY(QTest::qWaitForWindowActive(app->window()));
    }

    QWidget *window() const { return app->window(); }
    QWidget *home() const { return app->navigator()->home(); }
    // Null whenever the home widget is something else, such as the login view, so tests use it
    // both to reach the workspace and to ask whether it is open.
    app::WorkspacePage *workspace() const { return qobject_cast<app::WorkspacePage *>(home()); }
    bool shown(const QString &key) const { return visibleByKey<QWidget>(window(), key) != nullptr; }
    QLineEdit *editor(const QString &key) const { return visibleByKey<QLineEdit>(window(), key); }
    foundation::AppToastHost *toastHost() const
    {
        return byKey<foundation::AppToastHost>(window(), QStringLiteral("app-toast-host"));
    }
    // Reads the process-wide theme manager, not this window, so the answer is whatever was last
    // applied in the process.
    bool dark() const { return foundation::ThemeManager::instance().isDark(); }

    //! Whether any visible text of the window is `text`.
    bool showsText(const QString &text) const
    {
        // A label counts when it contains `text` anywhere, so a part of a sentence is enough. Text
        // drawn by widgets other than QLabel is not looked at.
        for (QLabel *label : window()->findChildren<QLabel *>())
            if (label->isVisible() && label->text().contains(text))
                return true;
        return false;
    }

    void signInThroughTheForm() { console_testing::submitLoginForm(service, window()); }

    // Counts every recorded request to the path since the fixture was made, whatever its method,
    // and is never reset. To see the effect of one step, take the count before it and compare
    // afterwards.
    int sent(const QString &path) const
    {
        int count = 0;
        for (const auto &request : service.requests())
            count += request.path == path ? 1 : 0;
        return count;
    }

    //! Runs the timers that fall due now, as the first frame would.
    void settle()
    {
        // One round is not enough when a due timer posts an event whose handler arms another
        // zero-delay timer: the second timer needs the next round. Five rounds allow for such
        // chains, and since each advances by 0 ms, timers with a real delay stay pending.
        for (int i = 0; i < 5; ++i) {
            scheduler.advance(0ms);
            QCoreApplication::processEvents();
        }
    }

    // Declared first and so destroyed last among the members, which keeps the service there for as
    // long as the app and host exist.
    FakeService service;
    // Not owned: it points into the backend held by `host`, and is null if the test brought its
    // own backend. Replacing the host would leave it dangling.
    testing::MemoryKeychainBackend *keychain = nullptr;
    std::unique_ptr<runner::RunnerHost> host;
    testing::FakeScheduler scheduler;
    testing::FakeClock clock;
    app::ClientConfiguration configuration;
    // False means a stored dark theme, which is different from leaving it unset.
    std::optional<bool> storedLight;
    //! Finance drafts by their key below the console's draft prefix.
    QList<std::pair<QString, QString>> storedDrafts;
    std::unique_ptr<QuorvineApp> app;
    QStringList toasts;
};

} // namespace

// Each slot makes its own fixture, so stored data and recorded requests do not pass from one test
// to the next. QTRY_ checks wait for something still on its way; plain QVERIFY and QCOMPARE state
// what must already hold at that point.
class ConsoleEndToEndTest : public QObject
{
    Q_OBJECT

private slots:
    void aStoredSessionOpensTheWorkspace()
    {
        EndToEnd console;
        // The workspace listens for events, so tests that keep it open route a stream here that
        // stays open.
        console.service.openStream(eventsPath);
        console.storeSession();
        console.routeAccess();
        console.start();
        QTRY_VERIFY(console.shown(QStringLiteral("workspace-sidebar")));
        app::WorkspacePage *page = console.workspace();
        QVERIFY(page);
        QCOMPARE(console.app->workspace(), page);
        // Nothing was clicked yet: the group selected at the start is that of the first listed
        // module.
        QCOMPARE(page->selectedMenu(), financeGroup);
        QVERIFY(visibleByKey<app::WorkspaceNavigationEntry>(console.window(), QStringLiteral("menu-") + financeGroup));
        // The first group's page is the finance area's own, over its real
        // icon catalog, with both flow cards; a card's filter opens its dialog.
        QTRY_VERIFY(visibleByKey<finance::FinanceView>(console.window(), QStringLiteral("finance-view")));
        QVERIFY(visibleByKey(console.window(), QStringLiteral("finance-income-list")));
        QVERIFY(visibleByKey(console.window(), QStringLiteral("finance-expense-list")));
        QVERIFY(qobject_cast<finance::FinanceIconCatalog *>(page->iconCatalog()));
        auto *filter = visibleByKey<QAbstractButton>(console.window(), QStringLiteral("finance-income-filter"));
        QVERIFY(filter);
        QTest::mouseClick(filter, Qt::LeftButton);
        QWidget *dialog = visibleByKey(console.window(), QStringLiteral("finance-filter-dialog"));
        // The assignment inside the check runs at each poll, so `dialog` ends up holding the
        // widget that was finally found. The extra parentheses keep it one expression.
        QTRY_VERIFY((dialog = visibleByKey(console.window(), QStringLiteral("finance-filter-dialog"))));
        QTest::mouseClick(byKey<QAbstractButton>(dialog, QStringLiteral("app-dialog-close")), Qt::LeftButton);
        QTRY_VERIFY(!visibleByKey(console.window(), QStringLiteral("finance-filter-dialog")));
        const auto requests = console.service.requests();
        // Guards the loop below, which would pass without checking anything if no request had been
        // recorded.
        QVERIFY(!requests.isEmpty());
        for (const auto &request : requests)
            QCOMPARE(request.header("Authorization"), QByteArray("Bearer t-stored"));

        // Pictures are written only when the variable names a folder, which is created if needed.
        // With /tmp/shots the result is /tmp/shots/e2e-workspace.png, and a normal run leaves no
        // files behind.
        const QString folder = qEnvironmentVariable("QUORVINE_E2E_SHOTS");
        if (!folder.isEmpty()) {
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(console.window()->grab().save(QDir(folder).filePath(QStringLiteral("e2e-workspace.png"))));
        }
    }

    // The form is filled from a stored draft, so the test types just two characters into the title
    // and the rest of the expense comes from the draft.
    void aNewExpenseIsSavedThroughTheSidebarsFinancePage()
    {
        EndToEnd console;
        console.service.openStream(eventsPath);
        console.storeSession();
        console.routeAccess(context(Json::array({"FINANCE_MANAGEMENT-BUSINESS_FLOW.READ",
                                                 "FINANCE_MANAGEMENT-BUSINESS_FLOW.WRITE",
                                                 "SYSTEM_USER_MANAGEMENT.READ"})));
        console.service.on("GET", pendingPath, FakeService::envelope(Json::object({{"pending", 0}})));
        console.service.on("GET", QStringLiteral("/api/finance/categories"), testing::categoriesReply());
        console.service.on("GET", QStringLiteral("/api/finance/flows/channel-account-options"),
                           FakeService::envelope(Json::array()));
        const QString submissions = QStringLiteral("/api/finance/flows/submissions");
        console.service.on("PUT", submissions, FakeService::envelope(testing::flowJson("900")));
        // An unsaved expense of this operator (tenant 9, user 7), paid before the console's today.
        console.clock.set(QDateTime(QDate(2026, 3, 15), QTime(2, 0), Qt::UTC));
        // The key reads tenant, user, then the kind of draft. It must match the ids in context(),
        // or the form would open without this text and the title check below would fail.
        console.storedDrafts.append({QStringLiteral("9.7.new-OUTCOME"),
                                     QStringLiteral(R"({"form":{"title":"房租","amount":"12.50","paid_at":"2026-03-01 10:00",)"
                                                    R"("record_type":"OUTCOME","category":"RENT","channel":"ALIPAY",)"
                                                    R"("payer_id":"2088001","payee_name":"房东"}})")});
        console.start();
        QTRY_VERIFY(console.workspace());
        // Away to another group and back through the sidebar's "财务收支".
        auto *system = visibleByKey<app::WorkspaceNavigationEntry>(console.window(), QStringLiteral("menu-") + systemGroup);
        QVERIFY(system);
        QTest::mouseClick(system, Qt::LeftButton);
        QTRY_COMPARE(console.workspace()->selectedMenu(), systemGroup);
        // Waits until the finance page is out of sight, so that finding it later proves the
        // sidebar brought it back.
        QTRY_VERIFY(!visibleByKey<finance::FinanceView>(console.window(), QStringLiteral("finance-view")));
        auto *financeEntry =
            visibleByKey<app::WorkspaceNavigationEntry>(console.window(), QStringLiteral("menu-") + financeGroup);
        QVERIFY(financeEntry);
        QTest::mouseClick(financeEntry, Qt::LeftButton);
        QTRY_VERIFY(visibleByKey<finance::FinanceView>(console.window(), QStringLiteral("finance-view")));

        QAbstractButton *add = nullptr;
        QTRY_VERIFY((add = visibleByKey<QAbstractButton>(console.window(), QStringLiteral("finance-expense-add"))));
        QTest::mouseClick(add, Qt::LeftButton);
        QLineEdit *title = nullptr;
        QTRY_VERIFY((title = console.editor(QStringLiteral("标题"))));
        // Proves the draft was taken up before anything is typed.
        QCOMPARE(title->text(), QStringLiteral("房租"));
        title->setFocus(Qt::OtherFocusReason);
        // Puts the cursor behind the restored text without selecting it, so the keys append: "房租"
        // becomes "房租03", the title the submission is checked for.
        title->end(false);
        QTest::keyClicks(title, QStringLiteral("03"));
        // Baseline taken just before the save. The check after it asks for two more loads, one for
        // each of the two lists: from 2 it waits for at least 4.
        const int listLoads = console.sent(QStringLiteral("/api/finance/flows"));
        // Runs the badge reads already due, so that they fall into the baseline below and cannot
        // be taken for the read that follows the save.
        console.settle();
        const int pendingReads = console.sent(pendingPath);
        QTest::mouseClick(visibleByKey<QWidget>(console.window(), QStringLiteral("finance-form-save")), Qt::LeftButton);

        QTRY_COMPARE(console.sent(submissions), 1);
        // The earlier wait already established that there is exactly one submission, so the inner
        // check does run.
        for (const auto &request : console.service.requests()) {
            if (request.path == submissions)
                QCOMPARE(QString::fromStdString(request.json().value("title", std::string())), QStringLiteral("房租03"));
        }
        QTRY_VERIFY(!console.shown(QStringLiteral("finance-form-save")));
        QTRY_VERIFY(console.toasts.contains(QStringLiteral("success:收支流水已保存")));
        // Both lists load again, and the sidebar's pending count is read after the save.
        QTRY_VERIFY(console.sent(QStringLiteral("/api/finance/flows")) >= listLoads + 2);
        // The comma settles at each poll before comparing: the read hangs on a fake timer, and
        // waiting in real time alone would not fire it.
        QTRY_VERIFY((console.settle(), console.sent(pendingPath) > pendingReads));

        const QString folder = qEnvironmentVariable("QUORVINE_E2E_SHOTS");
        if (!folder.isEmpty()) {
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(console.window()->grab().save(QDir(folder).filePath(QStringLiteral("e2e-finance.png"))));
        }
    }

    // Follows a page opened from inside a dialog and back again, checking that the dialog is
    // merely covered meanwhile and that its categories are loaded anew on return.
    void theFlowEditorsCategoryLinkOpensItsPageAboveTheDialog()
    {
        EndToEnd console;
        console.service.openStream(eventsPath);
        console.storeSession();
        console.routeAccess(context(Json::array({"FINANCE_MANAGEMENT-BUSINESS_FLOW.READ",
                                                 "FINANCE_MANAGEMENT-BUSINESS_FLOW.WRITE",
                                                 "FINANCE_MANAGEMENT-CATEGORY_MANAGERMENT.READ"})));
        Json listed = modules();
        // The module code must match the permission given above letter for letter, apart from the
        // ".READ" ending.
        listed.push_back(Json::object({{"id", "398"}, {"module_code", "FINANCE_MANAGEMENT-CATEGORY_MANAGERMENT"},
                                       {"module_name", "财务设置:分类管理"}}));
        console.service.on("GET", modulesPath, FakeService::envelope(listed));
        console.service.on("GET", pendingPath, FakeService::envelope(Json::object({{"pending", 0}})));
        const QString categoriesPath = QStringLiteral("/api/finance/categories");
        console.service.on("GET", categoriesPath, testing::categoriesReply());
        console.start();
        QTRY_VERIFY(visibleByKey<finance::FinanceView>(console.window(), QStringLiteral("finance-view")));
        QAbstractButton *add = nullptr;
        QTRY_VERIFY((add = visibleByKey<QAbstractButton>(console.window(), QStringLiteral("finance-income-add"))));
        QTest::mouseClick(add, Qt::LeftButton);
        QTRY_VERIFY(console.editor(QStringLiteral("标题")));
        // The dialog's own first load of the tree has to be over before the picker is used, and
        // before the loads are counted further down.
        QTRY_VERIFY((console.settle(), console.sent(categoriesPath) > 0));

        // The picker's link opens the categories page above the dialog.
        QWidget *picker = visibleByKey<QWidget>(console.window(), QStringLiteral("finance-category-picker"));
        QVERIFY(picker);
        QTest::mouseClick(picker, Qt::LeftButton);
        QWidget *link = nullptr;
        QTRY_VERIFY((link = visibleByKey<QWidget>(console.window(), QStringLiteral("finance-category-picker-manage"))));
        QTest::mouseClick(link, Qt::LeftButton);
        QTRY_VERIFY(console.shown(QStringLiteral("finance-categories-view")));
        // The dialog's save button is hidden while the page lies above it; it shows again after
        // the step back, without the dialog being opened anew.
        QVERIFY(!console.shown(QStringLiteral("finance-form-save")));
        console.settle();
        // Taken after settling, so loads made by the categories page itself are included and a
        // higher count later comes from the return to the dialog.
        const int treeLoads = console.sent(categoriesPath);

        // Back: the dialog is current and holds the focus again, and its tree is read anew.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : console.window(), Qt::Key_Left,
                        Qt::AltModifier);
        QTRY_VERIFY(console.shown(QStringLiteral("finance-form-save")));
        QVERIFY(!console.shown(QStringLiteral("finance-categories-view")));
        QWidget *dialog = visibleByKey<QWidget>(console.window(), QStringLiteral("finance-flow-dialog"));
        QVERIFY(dialog);
        // Focus returns some time after the dialog shows, hence the polling. A null focus widget
        // is ruled out first, since the ancestor test needs a real one.
        QTRY_VERIFY(QApplication::focusWidget() && dialog->isAncestorOf(QApplication::focusWidget()));
        QTRY_VERIFY((console.settle(), console.sent(categoriesPath) > treeLoads));
    }

    // With a single permission the growth group holds one usable module, so clicking the group
    // opens that module directly and no choice from a module menu is needed.
    void theProjectUsersModuleOpensItsScreenAndADetail()
    {
        EndToEnd console;
        console.service.openStream(eventsPath);
        console.storeSession();
        console.routeAccess(context(Json::array({"USER_MANAGEMENT_ORVIK.READ"})));
        // One user object serves both the list and the detail, so the two replies agree on id
        // "11", which also forms the key orvik-user-detail-11 and the detail path. The nulls cover
        // a user without avatar, age, visit time or commission.
        Json user = Json::parse(R"({"id": "11", "nickname": "小明", "avatar": null, "gender": "MALE",
            "marriage_status": "SINGLE", "is_kol": false, "has_missing_ai_content": false, "inviter_nickname": "",
            "invited_count": 0, "visit_count": 2, "progress_percent": 40, "progress_text": "已付费",
            "payment_record_count": 0, "payment_records": [], "coupons": [], "last_visit_time": null,
            "registered_at": null, "age": null, "commission_rate": null, "commission_amount_cent": 0})");
        Json page = Json::object({{"total", 1}, {"current", 1}, {"page_size", 30}, {"data", Json::array({user})}});
        console.service.on("GET", QStringLiteral("/api/data-analysis/orvik/users"), FakeService::envelope(page));
        Json detail = Json::object({{"user", user}, {"revenue_cent", 0}, {"refund_cent", 0}, {"invite_visitors", 0},
                                    {"input_tokens", 0}, {"output_tokens", 0}, {"unpriced_calls", 0},
                                    {"coupons", Json::array()}, {"milestones", Json::array()}});
        console.service.on("GET", QStringLiteral("/api/data-analysis/orvik/users/11"), FakeService::envelope(detail));
        console.start();
        QTRY_VERIFY(console.workspace());
        auto *entry = visibleByKey<app::WorkspaceNavigationEntry>(console.window(), QStringLiteral("menu-") + growthGroup);
        QVERIFY(entry);
        QTest::mouseClick(entry, Qt::LeftButton);
        QTRY_VERIFY(console.shown(QStringLiteral("module-USER_MANAGEMENT_ORVIK")));
        QVERIFY(console.shown(QStringLiteral("orvik-users-overview-strip")));
        QTRY_VERIFY(console.shown(QStringLiteral("orvik-user-detail-11")));
        QTest::mouseClick(visibleByKey<QWidget>(console.window(), QStringLiteral("orvik-user-detail-11")),
                          Qt::LeftButton);
        QTRY_VERIFY(console.shown(QStringLiteral("orvik-user-detail-dialog")));
        // A reader gets no delete action.
        QVERIFY(!console.shown(QStringLiteral("orvik-user-detail-delete")));
    }

    void theDashboardOpensFromTheSidebarAfterSigningIn()
    {
        EndToEnd console;
        console.service.openStream(eventsPath);
        // This operator can read the dashboard besides the flows. The flows come first in the
        // module list, so the workspace opens there and the dashboard is left for the click.
        console.routeAccess(context(Json::array({"FINANCE_MANAGEMENT-BUSINESS_FLOW.READ", "DATA_ANALYSIS_ORVIK.READ"})));
        Json listed = modules();
        listed.push_back(Json::object({{"id", "399"}, {"module_code", "DATA_ANALYSIS-ORVIK"},
                                       {"module_name", "数据分析:Orvik看板"}}));
        console.service.on("GET", modulesPath, FakeService::envelope(listed));
        console.service.on("GET", dashboardPath, FakeService::envelope(testing::wholeReply()));
        console.start();
        console.signInThroughTheForm();
        QTRY_VERIFY(console.shown(QStringLiteral("workspace-sidebar")));
        // The module must not load before it is opened. Together with the count of 1 at the end,
        // this shows that the click alone causes one load.
        QCOMPARE(console.sent(dashboardPath), 0);
        auto *entry = visibleByKey<app::WorkspaceNavigationEntry>(console.window(), QStringLiteral("menu-") + dataGroup);
        QVERIFY(entry);
        QTest::mouseClick(entry, Qt::LeftButton);
        QTRY_VERIFY(console.shown(QStringLiteral("module-ORVIK_DATA")));
        QTRY_VERIFY(console.shown(QStringLiteral("dashboard-scroll")));
        QVERIFY(console.shown(QStringLiteral("dashboard-year")));
        QCOMPARE(console.sent(dashboardPath), 1);
    }

    // No session is stored, so the console starts at the login form; the keychain entry found
    // after signing in was therefore written by the sign-in itself.
    void signingInThroughTheFormAndOutThroughTheRail()
    {
        EndToEnd console;
        console.service.openStream(eventsPath);
        console.routeAccess();
        console.service.on("POST", logoutPath, FakeService::envelope());
        console.start();
        console.signInThroughTheForm();
        QTRY_VERIFY(console.shown(QStringLiteral("workspace-sidebar")));
        // Storing the session may finish after the sidebar shows, so the check polls instead of
        // reading once.
        QTRY_COMPARE(console.keychain->entries.size(), 1);

        QTest::mouseClick(byKey<foundation::AppButton>(console.window(), QStringLiteral("rail-logout")),
                          Qt::LeftButton);
        QTRY_VERIFY(console.shown(QStringLiteral("login-phone")));
        QVERIFY(qobject_cast<app::LoginView *>(console.home()));
        QTRY_VERIFY(console.keychain->entries.isEmpty());
        QCOMPARE(console.sent(logoutPath), 1);
        QVERIFY(!console.dark());
    }

    // The context and modules still answer normally, so the workspace opens and then the event
    // stream and the badge reads all fail with the same reply. However many of them report it, the
    // operator must be told once.
    void aSessionTakenOverElsewhereEndsOnce()
    {
        EndToEnd console;
        const FakeReply takenOver = FakeService::failure(401, 20015, QStringLiteral("会话已失效"));
        console.service.on("GET", eventsPath, takenOver);
        console.service.on("GET", pendingPath, takenOver);
        console.service.on("GET", missingPath, takenOver);
        console.service.on("GET", withdrawPath, takenOver);
        console.storeSession();
        console.routeAccess(badgeContext());
        console.start();
        // The workspace may come and go between two looks under load: what it
        // asked for stays recorded. The badges read their counts after the
        // frame that made them.
        QTRY_VERIFY((console.settle(), console.sent(pendingPath) > 0));
        QTRY_VERIFY(console.shown(QStringLiteral("login-phone")));
        // The toast carries the console's own wording, not the "会话已失效" that came with the failure.
        // Comparing the whole list also rules out any other toast before it.
        QTRY_COMPARE(console.toasts, QStringList{QStringLiteral("info:该账号已在别的设备登录")});
        QVERIFY(console.keychain->entries.isEmpty());
        // Gives late failures their chance: due timers run first, then 50 ms of real time let
        // replies still on the wire arrive, and the count must still be 1.
        console.settle();
        QTest::qWait(50);
        QCOMPARE(console.toasts.size(), 1);
    }

    void signingOutClosesPushedPagesAndDialogsIntoTheLightLoginScreen()
    {
        EndToEnd console;
        console.service.openStream(eventsPath);
        console.service.on("POST", logoutPath, FakeService::envelope());
        // Stores a dark theme, so the light login screen at the end shows a real change and not
        // the default.
        console.storedLight = false;
        console.storeSession();
        console.routeAccess();
        console.start();
        QTRY_VERIFY(console.workspace());
        QTRY_VERIFY(console.dark());

        foundation::detach(console.workspace()->openModule(usersCode), "pushed page");
        QTRY_VERIFY(console.window()->findChild<app::PushedModulePage *>());
        // QPointer turns null when its object is deleted, so the checks after the logout prove
        // that page and dialog are destroyed and not just hidden.
        QPointer<app::PushedModulePage> pushed = console.window()->findChild<app::PushedModulePage *>();
        auto *content = new QLabel(QStringLiteral("内容"));
        QPointer<QLabel> dialog = content;
        // Opened on top of the pushed page, so that signing out has two layers to clear. The task
        // is detached because it would otherwise have to be awaited while the dialog is open.
        foundation::detach(foundation::showAppDialog(pushed.data(), content), "dialog");
        QTRY_VERIFY(dialog && dialog->isVisible());

        testing::runTask(console.app->session().logout());
        QTRY_VERIFY(!pushed);
        QTRY_VERIFY(!dialog);
        // Nothing may be left above the home widget, or the login view would be covered.
        QVERIFY(console.app->navigator()->homeIsCurrent());
        QTRY_VERIFY(console.shown(QStringLiteral("login-phone")));
        QVERIFY(!console.dark());
    }

    // Trust is withheld although a session is stored and the service would answer. The stored
    // token must not leave the client over such a connection.
    void anUntrustedCertificateShowsTheOfflineBody()
    {
        EndToEnd console;
        console.storeSession();
        console.routeAccess();
        console.start(false);
        QTRY_VERIFY(console.shown(QStringLiteral("login-offline-title")));
        // Holds as well when nothing was recorded, the expected case when the handshake fails; the
        // loop matters if a request does get through.
        for (const auto &request : console.service.requests())
            QVERIFY(!request.hasHeader("Authorization"));
        QVERIFY(!console.workspace());
    }

    // A session recorded as stored, but the keychain cannot be reached (no
    // session bus, or no keychain module): nothing can be read from it. The
    // record keeps the key, for a later start that reaches the keychain.
    void withoutAKeychainTheAccountFormOpens()
    {
        // The preferences move into the backend, so the pointer for reading the record is taken
        // beforehand.
        auto stored = std::make_unique<testing::MemoryPreferences>();
        testing::MemoryPreferences *record = stored.get();
        EndToEnd console(std::make_unique<runner::RecordedKeychainBackend>(
            std::move(stored), [] { return std::make_unique<runner::KeychainModuleBackend>(nullptr); }));
        // The record can be written only now, because the key contains the service's base URL,
        // which exists once the fixture does. It still comes before start(), when the console
        // reads it.
        record->set(recordKey(), recordOf({console.sessionKey()}));
        console.routeAccess();
        console.start();
        QTRY_VERIFY(console.shown(QStringLiteral("login-phone")));
        // A short real wait, so that a late error text or toast would be seen by the checks that
        // follow.
        QTest::qWait(20);
        QVERIFY(!console.showsText(QStringLiteral("无法读取本地登录信息，请重试")));
        QVERIFY(console.toasts.isEmpty());
        // No session could be read, so there is nothing to ask the service about and it must not
        // be contacted.
        QCOMPARE(console.service.requests().size(), 0);
        QCOMPARE(record->value(recordKey()).toString(), recordOf({console.sessionKey()}));
    }

    // Through the runner's own keychain backend, which records the key the
    // sign-in stored: the first start loads no keychain, the next one finds the
    // session and goes straight to the workspace.
    void aSignInIsRestoredAtTheNextStart()
    {
        // `record` and `entries` carry over what would survive on disk between two starts. These
        // locals are declared before the fixture because the keychain factory below refers to them
        // for as long as the backend lives.
        QString record;
        QMap<QString, QString> entries;
        int loads = 0;
        testing::MemoryPreferences *saved = nullptr;
        testing::MemoryKeychainBackend *held = nullptr;
        // Each call stands for a new process: a fresh preferences store and a fresh keychain,
        // filled only from the saved copies. `saved` is pointed at the newest store at once,
        // `held` only when the keychain is actually loaded.
        const auto backend = [&] {
            auto stored = std::make_unique<testing::MemoryPreferences>();
            saved = stored.get();
            if (!record.isEmpty())
                stored->set(recordKey(), record);
            return std::make_unique<runner::RecordedKeychainBackend>(std::move(stored), [&] {
                // Counting inside the factory measures real keychain loads, not how many backends
                // were made.
                ++loads;
                auto keychain = std::make_unique<testing::MemoryKeychainBackend>();
                keychain->entries = entries;
                held = keychain.get();
                // Converts to the base type explicitly, so the lambda's return type is the backend
                // interface and not the memory class.
                return std::unique_ptr<runner::KeychainBackend>(std::move(keychain));
            });
        };

        EndToEnd console(backend());
        console.service.openStream(eventsPath);
        console.routeAccess();
        console.start();
        QTRY_VERIFY(console.shown(QStringLiteral("login-phone")));
        // With no record there is no key to look for, so reaching the login form must not have
        // touched the keychain.
        QCOMPARE(loads, 0);
        console.signInThroughTheForm();
        QTRY_VERIFY(console.shown(QStringLiteral("workspace-sidebar")));
        // `held` is null until the factory has run, so it is tested before it is used.
        QTRY_VERIFY(held && held->entries.contains(console.sessionKey()));
        QCOMPARE(loads, 1);
        QTRY_COMPARE(saved->value(recordKey()).toString(), recordOf({console.sessionKey()}));
        // Copies, not pointers: `saved` and `held` point into the old backend, which is gone once
        // the host is replaced below.
        record = saved->value(recordKey()).toString();
        entries = held->entries;

        // The app must go before its host, as in the destructor. The service is the same for both
        // starts, so the base URL and with it the session key do not change.
        console.app.reset();
        console.host = std::make_unique<runner::RunnerHost>(backend(), console.configuration.version);
        console.start();
        QTRY_VERIFY(console.workspace());
        QVERIFY(!qobject_cast<app::LoginView *>(console.home()));
        // One load for the sign-in and one for the restored start.
        QCOMPARE(loads, 2);
    }

    // A damaged record counts as an expired login: the operator is told once, the entry is deleted
    // so the next start does not meet it again, and no request goes out with it.
    void aRecordThatIsNotJsonIsRemoved()
    {
        EndToEnd console;
        console.storeSession(QStringLiteral("not a session {"));
        console.routeAccess();
        console.start();
        QTRY_VERIFY(console.shown(QStringLiteral("login-phone")));
        QTRY_COMPARE(console.toasts, QStringList{QStringLiteral("info:登录已失效，请重新登录")});
        QTRY_VERIFY(console.keychain->entries.isEmpty());
        QCOMPARE(console.service.requests().size(), 0);
    }

    // Two rows, since a mouse button may reach the window through the widget under the pointer or
    // through the focused one; either way the click has to count as a single step.
    void theMouseBackButtonStepsBackOnce_data()
    {
        QTest::addColumn<bool>("focused");
        QTest::newRow("no focused control") << false;
        QTest::newRow("a focused control") << true;
    }

    void theMouseBackButtonStepsBackOnce()
    {
        QFETCH(bool, focused);
        EndToEnd console;
        console.service.openStream(eventsPath);
        console.storeSession();
        // The growth permission is added to the default ones to give a third group to visit.
        console.routeAccess(context(Json::array(
            {"FINANCE_MANAGEMENT-BUSINESS_FLOW.READ", "SYSTEM_USER_MANAGEMENT.READ", "USER_MANAGEMENT_ORVIK.READ"})));
        console.start();
        QTRY_VERIFY(console.workspace());
        // Two steps of history, so that one step back and two end in different places.
        QWidget *entry = nullptr;
        // Starting from the finance group, the clicks give the trail finance, system, growth. One
        // step back ends at system, two would end at finance, so a double step cannot go
        // unnoticed. After the loop `entry` is the growth entry, the one focused below.
        for (const QString &group : {systemGroup, growthGroup}) {
            entry = visibleByKey<app::WorkspaceNavigationEntry>(console.window(), QStringLiteral("menu-") + group);
            QVERIFY(entry);
            QTest::mouseClick(entry, Qt::LeftButton);
            QTRY_COMPARE(console.workspace()->selectedMenu(), group);
        }
        QCOMPARE(console.workspace()->state().backHistory().size(), 2);

        QWidget *target = visibleByKey<QWidget>(console.window(), QStringLiteral("workspace-content"));
        QVERIFY(target);
        if (focused) {
            entry->setFocus(Qt::MouseFocusReason);
            QVERIFY(entry->hasFocus());
        } else {
            // Clicking the entries may have left focus on one of them, so it is cleared explicitly
            // for this row.
            if (QWidget *focus = QApplication::focusWidget())
                focus->clearFocus();
            QVERIFY(!QApplication::focusWidget());
        }
        QTest::mouseClick(target, Qt::BackButton, {}, target->rect().center());
        QTRY_COMPARE(console.workspace()->selectedMenu(), systemGroup);
        // From two steps back and none forward to one of each: the history confirms a single step,
        // which the selected group alone would not if it were still changing.
        QCOMPARE(console.workspace()->state().backHistory().size(), 1);
        QCOMPARE(console.workspace()->state().forwardHistory().size(), 1);
    }

    // Here the operator may use both modules of the growth group, so the screen is reached through
    // the group's module menu, unlike in the project users test.
    void theKolMarketingModuleOpensItsScreen()
    {
        EndToEnd console;
        console.service.openStream(eventsPath);
        console.service.on("GET", withdrawPath, FakeService::envelope(Json{{"pending", 0}}));
        console.service.on("GET", QStringLiteral("/api/growth-marketing/orvik/kols"),
                           FakeService::envelope(Json::parse(R"({"items":[{"user_id":"12","nickname":"阿花",
                               "commission_rate":15,"invited_users":3,"commission_amount":10.5,"withdrawn_amount":0,
                               "balance":10.5,"status":"ENABLED","account_present":true,
                               "pending_withdraw_requests":0}],"total":1,"page_no":1,"page_size":10})")));
        console.storeSession();
        console.routeAccess(badgeContext());
        console.start();
        QTRY_VERIFY(console.workspace());
        auto *group = visibleByKey<app::WorkspaceNavigationEntry>(console.window(), QStringLiteral("menu-") + growthGroup);
        QVERIFY(group);
        QTest::mouseClick(group, Qt::LeftButton);
        QTRY_COMPARE(console.workspace()->selectedMenu(), growthGroup);
        // The group's modules are chosen from its module menu.
        QWidget *modules = nullptr;
        QTRY_VERIFY((modules = visibleByKey<QWidget>(console.window(), QStringLiteral("workspace-level2"))));
        QTest::mouseClick(modules, Qt::LeftButton);
        QAbstractButton *kols = nullptr;
        // The lambda is called on the spot and again at each poll, because the menu's items appear
        // some time after the click. Items share one object name, so the right one is picked by
        // its text: "KOL" occurs in "增长营销:KOL营销" alone among the modules.
        QTRY_VERIFY([&] {
            for (auto *item : console.window()->findChildren<QAbstractButton *>(QStringLiteral("menu-selector-item"))) {
                if (item->isVisible() && item->text().contains(QStringLiteral("KOL")))
                    kols = item;
            }
            return kols != nullptr;
        }());
        QTest::mouseClick(kols, Qt::LeftButton);
        QTRY_VERIFY(visibleByKey<QWidget>(console.window(), QStringLiteral("module-ORVIK_MARKETING")));
        // The key ends in the user_id of the routed row, so finding it proves the list was loaded
        // and drawn, not only that the screen opened.
        QTRY_VERIFY(visibleByKey<QWidget>(console.window(), QStringLiteral("edit-rate-12")));
        QVERIFY(console.sent(QStringLiteral("/api/growth-marketing/orvik/kols")) >= 1);
    }

    void theModelConfigurationModuleOpensItsScreenAndTheEditor()
    {
        EndToEnd console;
        console.service.openStream(eventsPath);
        const QString modelsPath = QStringLiteral("/api/projects/orvik/models");
        console.service.on("GET", modelsPath,
                           FakeService::envelope(Json::parse(R"({"items":[{"id":"1","provider":"p1","model_id":"m1",
                               "model_name":"对话","capabilities":["CHAT"],"reasoning":"OPTIONAL",
                               "web_search":"UNSUPPORTED","attachment":{"FILE_TYPES":[]},"status":"ENABLED"}],
                               "total":1,"page":1,"page_size":20,"publishing_available":true})")));
        console.service.on("GET", QStringLiteral("/api/projects/orvik/route-chains"),
                           FakeService::envelope(Json::parse(R"({"items":[],"total":0,"page":1,"page_size":20,
                               "publishing_available":true})")));
        // The trailing star answers requests below the models path with an empty list, so the
        // editor can ask for further data of a model without a route for each path.
        console.service.on("GET", QStringLiteral("/api/projects/orvik/models/*"), FakeService::envelope(Json::array()));
        console.storeSession();
        console.routeAccess(context(Json::array({"FINANCE_MANAGEMENT-BUSINESS_FLOW.READ",
                                                 "DEVELOP_MANAGEMENT_ORVIK.READ", "DEVELOP_MANAGEMENT_ORVIK.WRITE"})));
        // Routed after routeAccess() so that this longer list takes effect. Without the extra
        // module the operator's permissions would have no sidebar group to show.
        Json listed = modules();
        listed.push_back(Json{{"id", "399"}, {"module_code", "DEVELOP_MANAGEMENT-ORVIK"},
                              {"module_name", "开发管理:模型配置"}});
        console.service.on("GET", modulesPath, FakeService::envelope(listed));
        console.start();
        QTRY_VERIFY(console.workspace());
        const QString group = QStringLiteral("MENU:开发管理");
        app::WorkspaceNavigationEntry *entry = nullptr;
        QTRY_VERIFY((entry = visibleByKey<app::WorkspaceNavigationEntry>(console.window(), QStringLiteral("menu-") + group)));
        QTest::mouseClick(entry, Qt::LeftButton);
        QTRY_COMPARE(console.workspace()->selectedMenu(), group);
        QTRY_VERIFY(visibleByKey<QWidget>(console.window(), QStringLiteral("orvik-configuration-models")));
        QAbstractButton *edit = nullptr;
        // Named after the id "1" of the single model in the reply above.
        QTRY_VERIFY((edit = visibleByKey<QAbstractButton>(console.window(), QStringLiteral("configuration-edit-1"))));
        QCOMPARE(edit->text(), QStringLiteral("编辑"));
        // The button can show before it may be used, and a click on a disabled one would be lost,
        // so the test waits for it.
        QTRY_VERIFY(edit->isEnabled());
        QTest::mouseClick(edit, Qt::LeftButton);
        QTRY_VERIFY(visibleByKey<QWidget>(console.window(), QStringLiteral("configuration-editor")));
        QTRY_VERIFY(visibleByKey<QWidget>(console.window(), QStringLiteral("configuration-name")));
        QVERIFY(console.sent(modelsPath) >= 1);
    }

    // Destroys the app while badge reads, an access refresh, the event stream and timers are all
    // outstanding, then checks that nothing more is sent and that the stored session survives.
    void quittingWithEverythingInFlightEndsCleanly()
    {
        EndToEnd console;
        console.service.openStream(eventsPath);
        // A reply that never comes keeps the request open, so it is still in flight when the app
        // is destroyed.
        console.service.on("GET", pendingPath, FakeReply::never());
        console.service.on("GET", missingPath, FakeReply::never());
        console.service.on("GET", withdrawPath, FakeReply::never());
        console.storeSession();
        console.routeAccess(badgeContext());
        console.start();
        QTRY_VERIFY(console.workspace());
        QTRY_VERIFY((console.settle(), console.sent(pendingPath) > 0));
        QVERIFY(console.service.waitForStream());
        // An access refresh that never ends, and the session's timers armed.
        console.service.on("GET", contextPath, FakeReply::never());
        // The opening of the workspace already read the context, so the refresh is recognised by
        // one request more than before.
        const int loads = console.sent(contextPath);
        foundation::detach(console.app->session().refreshAccess(true), "refresh in flight");
        QTRY_COMPARE(console.sent(contextPath), loads + 1);
        // Without armed timers the two-hour advance below would have nothing left to fire and
        // would prove nothing.
        QVERIFY(console.scheduler.pendingCount() > 0);

        console.app.reset();
        // What was on the wire before the console went is read before the count.
        QTRY_COMPARE(console.service.openConnectionCount(), 0);
        // Taken only after the connections have closed, so a request sent just before the end is
        // counted here and not mistaken for one sent afterwards.
        const int sentBefore = console.service.requests().size();
        // Moves the fake clockwork far enough for a forgotten timer to fire; 50 ms of real time
        // then let any request it made reach the service.
        console.scheduler.advance(std::chrono::hours(2));
        QTest::qWait(50);
        QCOMPARE(console.service.requests().size(), sentBefore);
        // Quitting is not signing out: the session stays in the keychain for the next start. The
        // keychain can still be read because only the app was reset and the host lives on.
        QVERIFY(console.keychain->entries.contains(console.sessionKey()));
    }
};

QTEST_MAIN(ConsoleEndToEndTest)
#include "tst_console_end_to_end.moc"
