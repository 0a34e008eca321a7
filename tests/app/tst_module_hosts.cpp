#include "app/hosts/finance_channel_accounts_page.h"
#include "app/hosts/management_page.h"
#include "app/hosts/module_stand_ins.h"
#include "app/hosts/operating_finance_page.h"
#include "app/hosts/orvik_management_page.h"
#include "app/hosts/orvik_marketing_page.h"
#include "app/hosts/orvik_users_page.h"
#include "app/hosts/personal_settings_page.h"
#include "app/workspace/page/workspace_module_navigation.h"
#include "foundation/components/buttons/action_button.h"
#include "foundation/components/tabs/segmented_tabs_base.h"
#include "foundation/http_api_client.h"
#include "foundation/ui/invalid_argument.h"
#include "marketing/marketing_services_impl.h"
#include "recording_services.h"
#include "session_fixture.h"
#include "support/keys.h"

#include <QAbstractButton>
#include <QTest>

using namespace quorvine;
using namespace hosts_testing;
using testing::byKey;

namespace {

// The link test appends ".READ" to these codes to form permissions, for example
// FINANCE_MANAGEMENT-CHANNEL_ACCOUNT.READ, and expects the bare code back when a link is followed.
const QString categoriesCode = QStringLiteral("FINANCE_MANAGEMENT-CATEGORY_MANAGERMENT");
const QString channelCode = QStringLiteral("FINANCE_MANAGEMENT-CHANNEL_ACCOUNT");

// Tests compare the address of this feed to check that a host hands on the same object it was
// given.
class EventFeed final : public foundation::SessionEventFeed
{
public:
    bool connected() const override { return true; }
};

// Serves callbacks that must return a task but have nothing to wait for.
QCoro::Task<> noTask()
{
    // This keyword makes the function a coroutine. Without it the body would be an ordinary
    // function that ends without returning its task.
    co_return;
}

} // namespace

// Qt Test runs the private slots on one instance, so the two members below are shared by the
// cases. A slot whose name ends in _data fills the table for the slot of the same name, which then
// runs once per row.
class ModuleHostsTest : public QObject
{
    Q_OBJECT

private:
    // Must stay declared before client: members are initialised in declaration order, and client
    // reads the base URL from this object.
    testing::FakeService service;
    foundation::HttpApiClient client{service.baseUrl()};

private slots:
    // The three flag columns hold expected results, which QTEST looks up by name. The last row
    // grants only a write permission on channel accounts and expects both flow flags to stay
    // false.
    void financeHostPassesItsArguments_data()
    {
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<bool>("channelWrite");
        QTest::addColumn<bool>("flowWrite");
        QTest::addColumn<bool>("flowRead");

        QTest::newRow("read only") << QStringList{"FINANCE_MANAGEMENT-BUSINESS_FLOW.READ"} << false << false << true;
        QTest::newRow("flows writable") << QStringList{"FINANCE_MANAGEMENT-BUSINESS_FLOW.READ",
                                                       "FINANCE_MANAGEMENT-BUSINESS_FLOW.WRITE"}
                                        << false << true << true;
        QTest::newRow("channel accounts writable")
            << QStringList{"FINANCE_MANAGEMENT-CHANNEL_ACCOUNT.WRITE"} << true << false << false;
    }

    void financeHostPassesItsArguments()
    {
        QFETCH(QStringList, permissions);
        // Locals are destroyed in reverse order, so if a failed check returns early, root deletes
        // the host while services, events and catalog still exist. Keep root declared after them.
        RecordingServices services(client);
        EventFeed events;
        foundation::DisposeGuard catalog;
        const auto snapshot = snapshotOf(permissions);
        QWidget root;
        auto *host = new app::OperatingFinancePage(services, &catalog, snapshot, nullptr, &events, nullptr, {}, &root);

        // The log is read straight after construction, so creating, initialising and building the
        // view must all happen inside the constructor, in this order.
        QCOMPARE(services.log, (QStringList{"create:finance", "initialize:finance", "view:finance"}));
        // A failed QVERIFY leaves the test, so the lines below never dereference empty arguments.
        QVERIFY(services.flows);
        QTEST(services.flows->canWriteChannelAccounts, "channelWrite");
        QTEST(services.flows->canWriteFlows, "flowWrite");
        QTEST(services.flows->canReadFlows, "flowRead");
        QCOMPARE(services.flows->draftScope, QStringLiteral("9.7"));
        QCOMPARE(services.flows->iconCatalog, &catalog);
        QCOMPARE(services.flows->events, &events);
        // Deleting the host by hand also removes it from root's children, so root does not delete
        // it a second time. It lets the dispose entry be read while services is still alive.
        delete host;
        QCOMPARE(services.log.last(), QStringLiteral("dispose:finance"));
    }

    // The services receive onChanged while the host is being built, before setOnChanged replaces
    // the callback. The count of 1 shows that the host looks up its callback when called rather
    // than fixing the one from the constructor.
    void financeChangeRunsTheHostsCurrentCallback()
    {
        RecordingServices services(client);
        QWidget root;
        auto *host = new app::OperatingFinancePage(services, nullptr, snapshotOf({}), nullptr, nullptr, nullptr,
                                                   [] { return noTask(); }, &root);
        int calls = 0;
        host->setOnChanged([&calls] {
            ++calls;
            return noTask();
        });
        testing::runTask(services.flows->onChanged());
        QCOMPARE(calls, 1);
        // A callback kept past its host does nothing.
        auto kept = services.flows->onChanged;
        delete host;
        // The copy must still return a task that can be run to its end, with the count left at 1.
        testing::runTask(kept());
        QCOMPARE(calls, 1);
    }

    void financeViewLinksOnlyReadableModules_data()
    {
        QTest::addColumn<QStringList>("readable");
        QTest::addColumn<bool>("categories");
        QTest::addColumn<bool>("channelAccounts");

        QTest::newRow("neither") << QStringList{} << false << false;
        QTest::newRow("categories") << QStringList{categoriesCode} << true << false;
        QTest::newRow("both") << QStringList{categoriesCode, channelCode} << true << true;
    }

    // Each readable code needs both a permission and a module entry in the snapshot. With only the
    // categories code, openCategories is set and openChannelAccounts is empty.
    void financeViewLinksOnlyReadableModules()
    {
        QFETCH(QStringList, readable);
        QStringList permissions;
        QList<std::pair<QString, QString>> modules;
        for (const QString &code : readable) {
            permissions.append(code + QStringLiteral(".READ"));
            modules.append({code, QStringLiteral("财务管理:") + code});
        }
        const auto snapshot = snapshotOf(permissions, modules);
        QStringList opened;
        QWidget root;
        // The host is not passed this object. The two share only root as parent, and the
        // navigation is made first so that it is in place when the host decides which entries to
        // offer.
        new app::WorkspaceModuleNavigation(&root, std::make_shared<const authorization::AccessSnapshot>(snapshot),
                                           [&opened](QString code) {
                                               opened.append(code);
                                               return noTask();
                                           });
        RecordingServices services(client);
        auto *host = new app::OperatingFinancePage(services, nullptr, snapshot, nullptr, nullptr, nullptr, {}, &root);
        // An empty entry means no link. The cast gives QTEST a plain bool, the type its column
        // holds.
        QTEST(static_cast<bool>(services.financeEntries->openCategories), "categories");
        QTEST(static_cast<bool>(services.financeEntries->openChannelAccounts), "channelAccounts");
        // Rows without the link have no function to run. Where there is one, a single call must
        // open exactly one module, by its code without ".READ".
        if (services.financeEntries->openCategories) {
            testing::runTask(services.financeEntries->openCategories());
            QCOMPARE(opened, QStringList{categoriesCode});
        }
        delete host;
    }

    // The balance part is created and its view built, but no "initialize:balance" may appear in
    // the log; only users is initialised.
    void usersHostMakesBalanceWithoutStartingIt()
    {
        RecordingServices services(client);
        EventFeed events;
        const auto snapshot = snapshotOf({"USER_MANAGEMENT_ORVIK.READ"});
        QWidget root;
        auto *host = new app::OrvikUsersPage(services, snapshot, &events, true, {}, nullptr, &root);
        QCOMPARE(services.log, (QStringList{"create:users", "create:balance", "initialize:users",
                                            "balance-view:balance", "view:users"}));
        QVERIFY(services.users->canRead);
        QVERIFY(!services.users->canWrite);
        QVERIFY(!services.users->onAiContentChanged);
        QVERIFY(services.balance->canRead);
        QVERIFY(services.balance->eventsConnected);
        QCOMPARE(services.balance->events, &events);
        // Clearing the log lets the whole teardown be compared as one list, so an extra or
        // repeated dispose would fail. Users must go before balance.
        services.log.clear();
        delete host;
        QCOMPARE(services.log, (QStringList{"dispose:users", "dispose:balance"}));
    }

    // The refresh callback given to the constructor has to be reached through onWithdrawChanged,
    // once per call.
    void marketingHostPassesBadgeAndEvents()
    {
        RecordingServices services(client);
        const auto snapshot = snapshotOf({"INCREMENT_MARKETING_ORVIK.READ", "INCREMENT_MARKETING_ORVIK.WRITE"});
        QWidget root;
        int refreshes = 0;
        auto *host = new app::OrvikMarketingPage(
            services, snapshot, nullptr,
            [&refreshes] {
                ++refreshes;
                return noTask();
            },
            nullptr, &root);
        QVERIFY(services.kolMarketing->canRead);
        QVERIFY(services.kolMarketing->canWrite);
        testing::runTask(services.kolMarketing->onWithdrawChanged());
        QCOMPARE(refreshes, 1);
        delete host;
    }

    void marketingPageRunsOverTheArea()
    {
        // The reply is registered before the host is built, because the page asks for its list
        // without further prompting. An empty page with total 0 is enough here.
        service.on("GET", QStringLiteral("/api/growth-marketing/orvik/kols"),
                   testing::FakeService::envelope(foundation::Json::parse(
                       R"({"items":[],"total":0,"page_no":1,"page_size":10})")));
        marketing::MarketingServicesImpl services(client);
        const auto snapshot = snapshotOf({"INCREMENT_MARKETING_ORVIK.READ"});
        QWidget root;
        auto *host = new app::OrvikMarketingPage(services, snapshot, nullptr, {}, nullptr, &root);
        QVERIFY(byKey(host, QStringLiteral("module-ORVIK_MARKETING")));
        // Waiting first guarantees that the request list has an element at index 0.
        QVERIFY(service.waitForRequests(1));
        QCOMPARE(service.requests().at(0).path, QStringLiteral("/api/growth-marketing/orvik/kols"));
        // value(0) yields null instead of asserting when the list is empty, so a missing model
        // shows up as a failed check.
        const QPointer<foundation::DisposeGuard> model = host->models().value(0);
        QVERIFY(model);
        delete host;
        // Two outcomes are accepted: the model was destroyed with the host, which makes the
        // QPointer null, or it still exists but is disposed.
        QVERIFY(!model || model->disposed());
    }

    // This host gets its flags ready-made instead of a snapshot. It must pass them on as they are:
    // canWrite does not switch on canEditSync, which was left at its default.
    void channelAccountsHostTakesTheWorkspaceFlags()
    {
        RecordingServices services(client);
        QWidget root;
        finance::FinanceChannelAccountsArguments flags;
        flags.canWrite = true;
        flags.canReadSync = true;
        auto *host = new app::FinanceChannelAccountsPage(services, flags, nullptr, {}, &root);
        QCOMPARE(services.log, (QStringList{"create:channel-accounts", "initialize:channel-accounts",
                                            "view:channel-accounts"}));
        QVERIFY(services.channelAccounts->canWrite);
        QVERIFY(services.channelAccounts->canReadSync);
        QVERIFY(!services.channelAccounts->canEditSync);
        delete host;
    }

    // Both models are created and initialised at once, but only the view of the selected tab is
    // built. Switching tabs replaces the view and leaves the models alone.
    void configurationTabsKeepBothModels()
    {
        RecordingServices services(client);
        const auto snapshot = snapshotOf({"DEVELOP_MANAGEMENT_ORVIK.READ"});
        QWidget root;
        auto *header = new QLabel(QStringLiteral("header"));
        header->setObjectName(QStringLiteral("page-header"));
        auto *host = new app::OrvikManagementPage(services, snapshot, header, &root);
        QCOMPARE(services.log, (QStringList{"cache:create", "create:models", "create:route-chains",
                                            "initialize:models", "initialize:route-chains", "view:models"}));
        QCOMPARE(services.configurations.size(), 2);
        // Both models must share one cache, hence the comparison with the first entry. as_const
        // keeps the loop from detaching the Qt container.
        for (const auto &arguments : std::as_const(services.configurations)) {
            QVERIFY(arguments.canRead);
            QVERIFY(!arguments.canWrite);
            QCOMPARE(arguments.cache, services.configurations.first().cache);
            QCOMPARE(arguments.page, 1);
            QCOMPARE(arguments.pageSize, 20);
            QVERIFY(arguments.keyword.isEmpty());
        }

        auto *tabs = byKey<foundation::SegmentedTabsBase>(host, QStringLiteral("orvik-configuration-kinds"));
        QVERIFY(tabs);
        QCOMPARE(tabs->segments().size(), 2);
        QCOMPARE(tabs->segments().at(0)->text(), QStringLiteral("模型配置"));
        QCOMPARE(tabs->segments().at(1)->text(), QStringLiteral("降级链配置"));
        QCOMPARE(tabs->size(), app::OrvikManagementPage::tabSize);

        // A QPointer becomes null if the old view is destroyed, so the later inequality check
        // cannot be fooled by a new view placed at the same address.
        const QPointer<QWidget> modelsView = host->view();
        foundation::DisposeGuard *models = host->model(projects::OrvikConfigurationKind::Models);
        foundation::DisposeGuard *chains = host->model(projects::OrvikConfigurationKind::RouteChains);
        // With the log emptied, the single entry expected after the click proves that the switch
        // creates and initialises nothing.
        services.log.clear();
        QTest::mouseClick(tabs->segments().at(1), Qt::LeftButton);
        QCOMPARE(host->selectedKind(), projects::OrvikConfigurationKind::RouteChains);
        QCOMPARE(services.log, QStringList{"view:route-chains"});
        QCOMPARE(host->view()->objectName(), QStringLiteral("orvik-configuration-route-chains"));
        QVERIFY(host->view() != modelsView);
        // The header moves into the new view instead of going with the old one.
        QVERIFY(host->view()->isAncestorOf(header));
        QCOMPARE(host->model(projects::OrvikConfigurationKind::Models), models);
        QCOMPARE(host->model(projects::OrvikConfigurationKind::RouteChains), chains);
        QVERIFY(!models->disposed());

        services.log.clear();
        delete host;
        // The shared cache is cleared before either model is disposed.
        QCOMPARE(services.log, (QStringList{"cache:clear", "dispose:models", "dispose:route-chains"}));
    }

    // Rows come from the host's own list, so a code added there is tested without a change here.
    // newRow copies its tag, so the temporary text from qPrintable is sufficient.
    void managementHostServesItsFourModules_data()
    {
        QTest::addColumn<QString>("code");
        for (const QString &code : app::ManagementPage::moduleCodes())
            QTest::newRow(qPrintable(code)) << code;
    }

    void managementHostServesItsFourModules()
    {
        QFETCH(QString, code);
        RecordingServices services(client);
        QWidget root;
        // The snapshot carries no permissions, yet the host is still made: create goes by the
        // module code.
        app::ManagementPage *host = app::ManagementPage::create(
            services, tenancy::ManagementPageArguments{code, snapshotOf({}), {}}, nullptr, &root);
        QCOMPARE(services.log, (QStringList{"create:" + code, "initialize:" + code, "view:" + code}));
        QCOMPARE(services.management->moduleCode, code);
        delete host;
        QCOMPARE(services.log.last(), "dispose:" + code);
    }

    // The refusal must come before any service call or widget, so afterwards the log is empty and
    // root has no child widgets.
    void managementHostRefusesOtherCodesBeforeMakingAnything()
    {
        RecordingServices services(client);
        QWidget root;
        const QString code = QStringLiteral("DATA_ANALYSIS_ORVIK");
        try {
            app::ManagementPage::create(services, tenancy::ManagementPageArguments{code, snapshotOf({}), {}}, nullptr,
                                        &root);
            // Reached only if create returns normally; QFAIL then records the failure and leaves
            // the test.
            QFAIL("another code was accepted");
        } catch (const foundation::InvalidArgument &failure) {
            QCOMPARE(failure.name(), QStringLiteral("module"));
            QCOMPARE(failure.value(), code);
            QCOMPARE(failure.message(), QStringLiteral("没有对应的管理页面"));
        }
        QVERIFY(services.log.isEmpty());
        QVERIFY(root.findChildren<QWidget *>().isEmpty());
    }

    void fallbackAvatarFollowsTheGender_data()
    {
        QTest::addColumn<QString>("gender");
        QTest::addColumn<QString>("asset");
        // Qt Test stores these literals as QString, matching the column type. The "none" row uses
        // a null string to stand for a missing gender, which gets the same picture as FEMALE.
        QTest::newRow("male") << "MALE" << "assets/images/avatar-male.png";
        QTest::newRow("female") << "FEMALE" << "assets/images/avatar-female.png";
        QTest::newRow("none") << QString() << "assets/images/avatar-female.png";
    }

    void fallbackAvatarFollowsTheGender()
    {
        QFETCH(QString, gender);
        // A null cell becomes nullopt, while "MALE" is passed on as a set value.
        const auto snapshot =
            snapshotOf({}, {}, gender.isNull() ? std::nullopt : std::optional<QString>(gender));
        QTEST(app::PersonalSettingsPage::fallbackAvatarFor(snapshot), "asset");
    }

    void settingsPutAcceptedProfileIntoTheSession()
    {
        session_testing::SessionFixture fixture;
        // The session must be signed in before the host is built, since the initial profile
        // checked below is taken from it.
        fixture.restoreSignedIn();
        RecordingServices services(fixture.client);
        QWidget root;
        int passwordChanges = 0;
        auto *host = new app::PersonalSettingsPage(services, *fixture.session, {},
                                                   [&passwordChanges] { ++passwordChanges; }, &root);
        QCOMPARE(services.log, (QStringList{"create:profile", "initialize:profile", "view:profile"}));
        const tenancy::SelfProfile &initial = services.settings->initialProfile;
        QCOMPARE(initial.userId.toString(), QStringLiteral("7"));
        QCOMPARE(initial.tenantId.toString(), QStringLiteral("9"));
        QCOMPARE(initial.nickname, QStringLiteral("周小青"));
        QCOMPARE(initial.phone, std::optional<QString>(QStringLiteral("13800000000")));
        QVERIFY(!initial.email);
        QCOMPARE(services.profileView->fallbackAvatar, QStringLiteral("assets/images/avatar-female.png"));
        services.profileView->changePassword();
        QCOMPARE(passwordChanges, 1);

        // Works on a copy, because initial is a reference into the recorded arguments.
        tenancy::SelfProfile accepted = initial;
        accepted.nickname = QStringLiteral("周青");
        accepted.avatarUrl = QStringLiteral("https://cdn.example.test/avatar-2.png");
        accepted.phone.reset();
        // Plays the part of a profile the server has accepted: the host must write it into the
        // session, where the removed phone reads back as an empty string instead of 13800000000.
        services.settings->onProfileAccepted(accepted);
        QCOMPARE(fixture.session->snapshot()->nickname(), QStringLiteral("周青"));
        QCOMPARE(fixture.session->snapshot()->avatarUrl(), accepted.avatarUrl);
        QCOMPARE(fixture.session->snapshot()->phone(), QString());
        // No context request may have been sent, so the new values reached the session without
        // reloading it.
        QCOMPARE(fixture.sent(session_testing::contextPath), 0);
        delete host;
    }

    void standInsShowThePlaceholderOfEachModule()
    {
        app::ModuleStandIns standIns(client);
        QWidget root;
        auto *host = app::ManagementPage::create(
            standIns,
            tenancy::ManagementPageArguments{QStringLiteral("SYSTEM_TENANT_MANAGEMENT"), snapshotOf({}), {}},
            nullptr, &root);
        QVERIFY(byKey(host, QStringLiteral("module-placeholder-SYSTEM_TENANT_MANAGEMENT")));
        QCOMPARE(byKey<QLabel>(host, QStringLiteral("development-notice"))->text(), QStringLiteral("正在开发中"));
        const QPointer<foundation::DisposeGuard> model = host->models().value(0);
        QVERIFY(model);
        delete host;
        QVERIFY(model->disposed());
    }

    void settingsStandInOffersThePasswordChange()
    {
        session_testing::SessionFixture fixture;
        fixture.restoreSignedIn();
        app::ModuleStandIns standIns(fixture.client);
        QWidget root;
        int passwordChanges = 0;
        auto *host = new app::PersonalSettingsPage(standIns, *fixture.session, {},
                                                   [&passwordChanges] { ++passwordChanges; }, &root);
        // Showing root lays out its children, so the button has its geometry before mouseClick
        // aims at its centre.
        root.show();
        auto *button = byKey<foundation::ActionButton>(host, QStringLiteral("settings-change-password"));
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("修改密码"));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(passwordChanges, 1);
        delete host;
    }
};

// Generates the main function that runs the test slots. The moc include after it is needed because
// a Q_OBJECT class is defined in this source file.
QTEST_MAIN(ModuleHostsTest)
#include "tst_module_hosts.moc"
