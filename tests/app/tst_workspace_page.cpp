/*
 * Runs the workspace page against a fake service and checks its menus, tabs, history, badges,
 * pushed pages, toasts and logo upload. Each test builds a WorkspaceRig, which registers answers
 * and restores a signed-in session, and then calls open() to create the page. Answers and options
 * have to be in place before the step that reads them. Delayed work is stepped through the rig's
 * scheduler, while replies arrive through the real event loop, hence the many QTRY checks. The
 * "create:" and "dispose:" entries logged by RecordingServices show which views were built, kept
 * or dropped.
 */
#include "analytics/project_users_services_impl.h"
#include "app/workspace/page/menu_tab_pages.h"
#include "app/workspace/page/pushed_module_page.h"
#include "app/workspace/page/workspace_page.h"
#include "app/workspace/workspace_shell.h"
#include "foundation/async/async_completion.h"
#include "foundation/async/task.h"
#include "foundation/components/feedback/app_toast_host.h"
#include "foundation/components/menus/menu_selector_base.h"
#include "foundation/components/tabs/menu_tab.h"
#include "foundation/components/tabs/tab_index.h"
#include "foundation/failure.h"
#include "foundation/ui/navigator_route.h"
#include "foundation/ui/root_navigator.h"
#include "recording_services.h"
#include "session_fixture.h"
#include "shell_fixture.h"
#include "support/keys.h"
#include "workspace_services.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <optional>

using namespace quorvine;
using namespace std::chrono_literals;
using foundation::Json;
using hosts_testing::RecordingServices;
using testing::byKey;
using testing::FakeReply;
using testing::FakeService;
using testing::visibleByKey;

namespace {

// These codes tie the fixtures together: the same string names a module in modulesJson(), forms
// widget keys such as "module-" plus the code, and is what state().lastPages() stores for a group.
const QString flowCode = QStringLiteral("FINANCE_MANAGEMENT-BUSINESS_FLOW");
const QString loanCode = QStringLiteral("FINANCE_MANAGEMENT-INVESTMENT_LOAN");
const QString dividendCode = QStringLiteral("FINANCE_MANAGEMENT-INCOME_DIVIDEND");
// Has to stay letter for letter equal to the prefix used in readPermissions(), because hiding and
// opening this module both depend on the match.
const QString categoriesCode = QStringLiteral("FINANCE_MANAGEMENT-CATEGORY_MANAGERMENT");
const QString usersCode = QStringLiteral("SYSTEM_MANAGEMENT-USER_MANAGEMENT");
const QString rolesCode = QStringLiteral("SYSTEM_MANAGEMENT-ROLE_PERMISSION");
const QString marketingCode = QStringLiteral("INCREMENT_MARKETING-ORVIK");
const QString projectUsersCode = QStringLiteral("USER_MANAGEMENT-ORVIK");
const QString unknownCode = QStringLiteral("OTHER-UNKNOWN");
// A group key is "MENU:" followed by the first segment of a module name, so "财务管理:分类管理" falls
// under "MENU:财务管理". Renaming a group in modulesJson() means changing its key here as well.
const QString financeGroup = QStringLiteral("MENU:财务管理");
const QString systemGroup = QStringLiteral("MENU:系统管理");
const QString growthGroup = QStringLiteral("MENU:增长营销");
const QString otherGroup = QStringLiteral("MENU:其他");

// The three summary paths feed the menu badges. Pending flows count for the finance group, while
// missing AI content and withdrawal tasks are added together for the growth group.
const QString pendingPath = QStringLiteral("/api/finance/flows/pending-summary");
const QString missingPath = QStringLiteral("/api/data-analysis/orvik/users/ai-content-summary");
const QString withdrawPath = QStringLiteral("/api/growth-marketing/orvik/withdraw-tasks/summary");
const QString logoPath = QStringLiteral("/api/tenant/logo");

// Builds the module list the session reads. Names are colon-separated paths: the first segment
// gives the group and the last gives the label. List order matters, since the first group and its
// first module are what the page opens on.
Json modulesJson(const QList<std::pair<QString, QString>> &extra = {})
{
    QList<std::pair<QString, QString>> modules{
        {flowCode, QStringLiteral("财务管理:经营收支:业务流水")},
        {loanCode, QStringLiteral("财务管理:经营收支:投资借款")},
        {dividendCode, QStringLiteral("财务管理:经营收支:收入分红")},
        {categoriesCode, QStringLiteral("财务管理:分类管理")},
        {usersCode, QStringLiteral("系统管理:用户管理")},
        {rolesCode, QStringLiteral("系统管理:角色权限")},
        {marketingCode, QStringLiteral("增长营销:KOL营销")},
        {projectUsersCode, QStringLiteral("增长营销:项目用户")},
        {unknownCode, QStringLiteral("其他:未知模块")},
    };
    // Extra modules go to the end, so the default modules keep their order and ids whatever a test
    // adds.
    modules.append(extra);
    Json list = Json::array();
    // The id is raised before use, so the first module gets "301", the nine defaults end at "309"
    // and the first extra one gets "310". A repeated module code therefore still has an id of its
    // own.
    int id = 300;
    for (const auto &[code, name] : modules)
        list.push_back(Json::object(
            {{"id", std::to_string(++id)}, {"module_code", code.toStdString()}, {"module_name", name.toStdString()}}));
    return list;
}

// Grants READ on the default modules and no WRITE, so a test adds just the write right it is
// about. The categories module is readable here although open() hides it from the menus.
QStringList readPermissions()
{
    // A permission is not simply the module code plus ".READ". That holds for the finance codes
    // and the unknown module, but SYSTEM_MANAGEMENT-USER_MANAGEMENT is read through
    // SYSTEM_USER_MANAGEMENT.READ, and the two ORVIK modules use an underscore where their code
    // has a hyphen.
    return {"FINANCE_MANAGEMENT-BUSINESS_FLOW.READ", "FINANCE_MANAGEMENT-INVESTMENT_LOAN.READ",
            "FINANCE_MANAGEMENT-INCOME_DIVIDEND.READ", "FINANCE_MANAGEMENT-CATEGORY_MANAGERMENT.READ",
            "SYSTEM_USER_MANAGEMENT.READ", "SYSTEM_ROLE_PERMISSION.READ", "INCREMENT_MARKETING_ORVIK.READ",
            "USER_MANAGEMENT_ORVIK.READ", "OTHER-UNKNOWN.READ"};
}

// Takes the fixture's standard context and replaces only the rights, the administrator flag and
// the two picture addresses. The logo address ending in logo-1.png is the starting value that the
// upload tests expect to survive a failed upload.
Json contextWith(const QStringList &permissions, bool administrator = false)
{
    Json context = session_testing::context();
    Json granted = Json::array();
    for (const QString &permission : permissions)
        granted.push_back(permission.toStdString());
    context["permissions"] = granted;
    context["administrator"] = administrator;
    // Addresses the frame refuses to download, so no picture is fetched while
    // the tests run.
    context["tenant_logo_url"] = "http://127.0.0.1:9/logo-1.png";
    context["avatar_url"] = "http://127.0.0.1:9/avatar-1.png";
    return context;
}

// The three pickers below stand for the possible outcomes of choosing a logo: a file, nothing
// chosen, and a refusal. This one is the rig's default.
QCoro::Task<std::optional<foundation::PickedFile>> pickedLogo()
{
    co_return foundation::PickedFile{QStringLiteral("logo.png"), QByteArray("PNG-bytes")};
}

// An empty optional means that the user closed the picker without choosing, which is not an error.
QCoro::Task<std::optional<foundation::PickedFile>> pickedNothing()
{
    co_return std::nullopt;
}

QCoro::Task<std::optional<foundation::PickedFile>> pickerRefusal()
{
    throw foundation::ArgumentFailure(QStringLiteral("图片不能超过 2MB"));
    // Not reached, but the co_return is what makes this function a coroutine. Without it the
    // failure would be thrown at the call itself instead of being carried by the task to whoever
    // awaits it.
    co_return std::nullopt;
}

//! A signed-in session over the fake service, the recording feature services
//! and a workspace page on a window with a navigator and a toast layer.
class WorkspaceRig
{
public:
    // Prepares everything except the page, which open() creates later, so that a test can still
    // register answers or set pickLogo and projectUsers in between.
    explicit WorkspaceRig(const QStringList &permissions = readPermissions(), bool administrator = false,
                          bool events = false, const Json &modules = modulesJson())
        : fixture(session_testing::SessionFixture::Options{events})
        , services(fixture.client)
    {
        // The context and module answers have to exist before restore() below, because the session
        // reads both while it is being restored.
        fixture.service.on("GET", session_testing::contextPath,
                           FakeService::envelope(contextWith(permissions, administrator)));
        fixture.service.on("GET", session_testing::modulesPath, FakeService::envelope(modules));
        if (events)
            fixture.service.openStream(session_testing::eventsPath);
        // A stored session is what restore() picks up, so these two calls cannot change places.
        fixture.storeSession();
        testing::runTask(fixture.session->restore());
        window.resize(1280, 800);
        navigator = new foundation::RootNavigator(&window);
        navigator->setGeometry(window.rect());
        // Toasts are kept as "type:message", for example "error:服务异常", which lets one string
        // comparison check both the kind and the text.
        toastHost = new foundation::AppToastHost(&window);
        QObject::connect(toastHost, &foundation::AppToastHost::toastShown, toastHost,
                         [this](const QString &message, const QString &type) { toasts.append(type + ':' + message); });
    }

    ~WorkspaceRig()
    {
        // The navigator and the page in it are destroyed by hand, while the members are still
        // alive. Left to the window they would go later, after projectUsers and toasts, which are
        // declared after the window and so destroyed before it, although the page holds a plain
        // pointer to projectUsers.
        window.hide();
        delete navigator;
    }

    // Creates the page from the rig's current settings and shows it. Changes to pickLogo or
    // projectUsers after this call do not reach the page, because they are copied into its
    // services here.
    void open()
    {
        app::WorkspacePageServices given =
            testing::workspaceServicesOver(fixture.session, shell, services, &fixture.scheduler);
        // The real project-users services replace the recording ones only when a test has set
        // them. The rig keeps ownership and the page gets a bare pointer.
        if (projectUsers)
            given.projectUsers = projectUsers.get();
        given.pickTenantLogo = pickLogo;
        // The second hidden code is not in the default module list, so it has no effect on the
        // menus. Hiding affects menus and tabs only: the categories module can still be opened
        // with openModule().
        given.hiddenModules = {categoriesCode, QStringLiteral("FINANCE_MANAGEMENT-CHANNEL_ACCOUNT")};
        page = new app::WorkspacePage(std::move(given));
        navigator->setHome(page);
        window.show();
    }

    // Changes the rights of a running session: it replaces the context answer, makes the session
    // read it again and then rebuilds the page. The new list replaces the old one completely, so
    // callers pass the rights to keep as well as the new ones.
    void changeAccess(const QStringList &permissions, bool administrator = false)
    {
        fixture.service.on("GET", session_testing::contextPath,
                           FakeService::envelope(contextWith(permissions, administrator)));
        testing::runTask(fixture.session->refreshAccess(true));
        // The rebuild is asked for here, so the page has settled on the new rights by the time
        // changeAccess() returns.
        page->rebuild();
    }

    int sent(const QString &path) const { return fixture.sent(path); }

    // Declaration order matters. Members are destroyed from last to first, so the fixture with its
    // session and client outlives the services and widgets built on it.
    session_testing::SessionFixture fixture;
    RecordingServices services;
    testing::ShellRig shell;
    QWidget window;
    foundation::RootNavigator *navigator = nullptr;
    foundation::AppToastHost *toastHost = nullptr;
    app::WorkspacePage *page = nullptr;
    QStringList toasts;
    app::FilePicker pickLogo = pickedLogo;
    //! The project-users area for real, over the fake service, when set before `open`.
    std::unique_ptr<analytics::ProjectUsersServicesImpl> projectUsers;
};

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// is not a test of its own but supplies the rows for the slot with the matching name.
class WorkspacePageTest : public QObject
{
    Q_OBJECT

private slots:
    void firstBuildShowsTheFirstGroupsTabs()
    {
        WorkspaceRig rig;
        rig.open();
        QCOMPARE(rig.page->selectedMenu(), financeGroup);
        // The group's first module counts as its last page from the start, although nothing has
        // been clicked, and the first page adds no history entry.
        QCOMPARE(rig.page->state().lastPages().value(financeGroup), flowCode);
        QVERIFY(rig.page->state().backHistory().isEmpty());
        QVERIFY(rig.page->state().forwardHistory().isEmpty());

        auto *tabs = visibleByKey<foundation::MenuTab>(rig.page, QStringLiteral("workspace-tabs"));
        QVERIFY(tabs);
        QStringList labels;
        for (QAbstractButton *tab : tabs->tabs())
            labels.append(tab->text());
        QCOMPARE(labels, (QStringList{"业务流水", "投资借款", "收入分红"}));
        // The hidden modules stay out of the group's pages and so out of the tabs.
        QVERIFY(visibleByKey(rig.page, QStringLiteral("view-finance")));
        auto *pages = byKey<app::MenuTabPages>(rig.page, QStringLiteral("workspace-tab-pages"));
        // Only the first tab is built. The log agrees: the icon catalog comes first, since the
        // finance view needs it, and then one finance view, with nothing for the other tabs.
        QCOMPARE(pages->visited(), QSet<int>{0});
        QCOMPARE(rig.services.entries("create:"), (QStringList{"create:icons", "create:finance"}));
        QCOMPARE(rig.services.flows->iconCatalog, rig.page->iconCatalog());
        QCOMPARE(rig.services.flows->draftScope, QStringLiteral("9.7"));
    }

    void tabPagesAreBuiltWhenFirstShownThenKept()
    {
        WorkspaceRig rig;
        rig.open();
        auto *tabs = visibleByKey<foundation::MenuTab>(rig.page, QStringLiteral("workspace-tabs"));
        // QPointer turns null when its widget is deleted, so the later checks can tell a view that
        // is hidden from one that was destroyed.
        const QPointer<QWidget> financeView = visibleByKey(rig.page, QStringLiteral("view-finance"));
        const QPointer<QWidget> group = rig.page->content();
        QTest::mouseClick(tabs->tabs().at(1), Qt::LeftButton);
        QTRY_VERIFY(visibleByKey(rig.page, "module-" + loanCode));
        QCOMPARE(visibleByKey<QLabel>(visibleByKey(rig.page, "module-" + loanCode),
                                      QStringLiteral("development-notice"))
                     ->text(),
                 QStringLiteral("正在开发中"));
        QCOMPARE(rig.page->state().lastPages().value(financeGroup), loanCode);
        // Moving between tabs stays within the group: it updates the group's last page but adds
        // nothing to the back history and keeps the same content widget.
        QVERIFY(rig.page->state().backHistory().isEmpty());
        QCOMPARE(rig.page->content(), group.data());
        QVERIFY(financeView);
        QVERIFY(!financeView->isVisibleTo(&rig.window));

        // The tab strip is looked up again, so the click lands on the strip that is visible after
        // the switch and not on one belonging to a hidden page.
        auto *shownTabs = visibleByKey<foundation::MenuTab>(rig.page, QStringLiteral("workspace-tabs"));
        QTest::mouseClick(shownTabs->tabs().at(0), Qt::LeftButton);
        QTRY_VERIFY(financeView->isVisibleTo(&rig.window));
        auto *pages = byKey<app::MenuTabPages>(rig.page, QStringLiteral("workspace-tab-pages"));
        // Both tabs now count as visited, yet the finance view was created once and not disposed,
        // which shows that going back reuses the kept page.
        QCOMPARE(pages->visited(), (QSet<int>{0, 1}));
        QCOMPARE(rig.services.entries("create:finance").size(), 1);
        QVERIFY(!rig.services.entries("dispose:finance").size());
    }

    void pathSelectorsFollowTheModulePath()
    {
        WorkspaceRig rig;
        rig.open();
        rig.page->selectMenu(systemGroup);
        QCOMPARE(rig.page->selectedMenu(), systemGroup);
        auto *level = visibleByKey<foundation::MenuSelectorBase>(rig.page, QStringLiteral("workspace-level2"));
        QVERIFY(level);
        QCOMPARE(level->selectorWidth(), 200);
        QCOMPARE(level->menuKey(), QStringLiteral("workspace-level2-menu"));
        QCOMPARE(level->label(), QStringLiteral("用户管理"));
        // System modules have two-part names such as "系统管理:用户管理", so the second level is the last
        // one and no third selector appears.
        QVERIFY(!visibleByKey(rig.page, QStringLiteral("workspace-level3")));
        QVERIFY(visibleByKey(rig.page, QStringLiteral("view-SYSTEM_USER_MANAGEMENT")));
        // The management view receives the code used in permissions, not
        // SYSTEM_MANAGEMENT-USER_MANAGEMENT from the module list.
        QCOMPARE(rig.services.management->moduleCode, QStringLiteral("SYSTEM_USER_MANAGEMENT"));
        // The single entry is the finance page that was left. Unlike a tab change, a change of
        // group is recorded.
        QCOMPARE(rig.page->state().backHistory().size(), 1);
    }

    void choosingAPathSegmentMovesOnlyTheGroupsPage()
    {
        WorkspaceRig rig;
        rig.open();
        // The selector is opened with real mouse clicks, so the window has to be on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
        rig.page->selectMenu(systemGroup);
        auto *level = visibleByKey<foundation::MenuSelectorBase>(rig.page, QStringLiteral("workspace-level2"));
        QTest::mouseClick(level, Qt::LeftButton, {}, level->rect().center());
        QTRY_COMPARE(level->rows().size(), 2);
        QCOMPARE(level->rows().at(1)->text(), QStringLiteral("角色权限"));
        QTest::mouseClick(level->rows().at(1), Qt::LeftButton, {}, level->rows().at(1)->rect().center());
        QTRY_VERIFY(visibleByKey(rig.page, QStringLiteral("view-SYSTEM_ROLE_PERMISSION")));
        QCOMPARE(rig.page->state().lastPages().value(systemGroup), rolesCode);
        // Still the one entry from entering the group: choosing another page through the path adds
        // none.
        QCOMPARE(rig.page->state().backHistory().size(), 1);
        QCOMPARE(visibleByKey<foundation::MenuSelectorBase>(rig.page, QStringLiteral("workspace-level2"))->label(),
                 QStringLiteral("角色权限"));
        // The user view is disposed when the role view takes over. This differs from tab pages,
        // which stay alive when another tab is shown.
        QCOMPARE(rig.services.entries("dispose:SYSTEM_USER_MANAGEMENT").size(), 1);
    }

    void modulesWithoutAScreenShowTheDevelopmentPanel()
    {
        WorkspaceRig rig;
        rig.open();
        rig.page->selectMenu(otherGroup);
        QWidget *panel = visibleByKey(rig.page, "module-" + unknownCode);
        QVERIFY(panel);
        QCOMPARE(byKey<QLabel>(panel, QStringLiteral("development-notice"))->text(), QStringLiteral("正在开发中"));
        // The path selector appears even though this group holds a single module.
        QVERIFY(visibleByKey<foundation::MenuSelectorBase>(rig.page, QStringLiteral("workspace-level2")));
    }

    void aModuleListedTwiceGetsOneHost()
    {
        // The flow module is listed three times in all: by default, again in the same group and
        // once under another group. The repeats must add neither a tab nor a menu entry.
        WorkspaceRig rig(readPermissions(), false, false,
                         modulesJson({{flowCode, QStringLiteral("财务管理:经营收支:业务流水")},
                                      {flowCode, QStringLiteral("其他:业务流水")}}));
        rig.open();
        auto *tabs = visibleByKey<foundation::MenuTab>(rig.page, QStringLiteral("workspace-tabs"));
        QCOMPARE(tabs->tabs().size(), 3);
        const QStringList siblings{flowCode, loanCode, dividendCode};
        // Tab 0 is open at the start, so visiting 1, 2 and then 0 makes each click a real change
        // and ends with a return to a page already built.
        for (int i : {1, 2, 0}) {
            auto *shown = visibleByKey<foundation::MenuTab>(rig.page, QStringLiteral("workspace-tabs"));
            QTest::mouseClick(shown->tabs().at(i), Qt::LeftButton);
            QTRY_COMPARE(rig.page->state().lastPages().value(financeGroup), siblings.at(i));
        }
        QCOMPARE(rig.services.entries("create:finance").size(), 1);
        int flows = 0;
        for (const auto &group : rig.page->menus()) {
            for (const auto &module : group.children)
                flows += module.code == flowCode ? 1 : 0;
        }
        // Counted over the menus of all groups, so the copy listed under "其他" must have been
        // dropped too.
        QCOMPARE(flows, 1);
    }

    void onlyHiddenModulesLeaveTheSettings()
    {
        // The only readable module is one that open() hides. With no group left the selection is
        // empty and the page falls back to the settings.
        WorkspaceRig rig({"FINANCE_MANAGEMENT-CATEGORY_MANAGERMENT.READ"});
        rig.open();
        QVERIFY(rig.page->menus().isEmpty());
        QVERIFY(!rig.page->selectedMenu());
        QVERIFY(visibleByKey(rig.page, QStringLiteral("view-profile")));
    }

    void settingsJoinTheHistory()
    {
        WorkspaceRig rig;
        rig.open();
        rig.page->openSettings();
        QVERIFY(visibleByKey(rig.page, QStringLiteral("view-profile")));
        QVERIFY(!rig.page->selectedMenu());
        // false goes back and true goes forward. Settings belong to no group, so the selected menu
        // is empty there, and going back has to restore both the group and its view.
        rig.page->traverseSidebarHistory(false);
        QCOMPARE(rig.page->selectedMenu(), financeGroup);
        QVERIFY(visibleByKey(rig.page, QStringLiteral("view-finance")));
        rig.page->traverseSidebarHistory(true);
        QVERIFY(visibleByKey(rig.page, QStringLiteral("view-profile")));
    }

    void refreshRebuildsTheCurrentHostOnly()
    {
        WorkspaceRig rig;
        rig.open();
        rig.page->selectMenu(systemGroup);
        const QPointer<QWidget> before = rig.page->content();
        // Clearing the log leaves only what the refresh itself causes, so the exact comparisons
        // below also fail on an extra disposal or creation.
        rig.services.log.clear();
        rig.page->refreshCurrentPage();
        // The QPointer reads null once the old widget is gone, so a new widget that happens to get
        // the same address is not mistaken for the old one.
        QVERIFY(rig.page->content() != before.data());
        QCOMPARE(rig.services.entries("dispose:"), QStringList{"dispose:SYSTEM_USER_MANAGEMENT"});
        QCOMPARE(rig.services.entries("create:"), QStringList{"create:SYSTEM_USER_MANAGEMENT"});
        QCOMPARE(rig.page->selectedMenu(), systemGroup);
        QCOMPARE(rig.page->state().backHistory().size(), 1);

        // A rebuild with the same key keeps everything.
        const QPointer<QWidget> kept = rig.page->content();
        rig.services.log.clear();
        rig.page->rebuild();
        QCOMPARE(rig.page->content(), kept.data());
        QVERIFY(rig.services.log.isEmpty());
    }

    void revokedAccessGivesFreshViewModels()
    {
        WorkspaceRig rig;
        rig.open();
        rig.page->selectMenu(systemGroup);
        rig.services.log.clear();
        // One WRITE right is added while the selected page stays the same. The change of rights
        // alone must replace the host, so that no view model goes on working with the earlier
        // rights.
        rig.changeAccess(readPermissions() + QStringList{"SYSTEM_USER_MANAGEMENT.WRITE"});
        QCOMPARE(rig.services.entries("dispose:"), QStringList{"dispose:SYSTEM_USER_MANAGEMENT"});
        QCOMPARE(rig.services.entries("create:"), QStringList{"create:SYSTEM_USER_MANAGEMENT"});
    }

    void badgesStartAfterTheFrameAndSumPerGroup()
    {
        // Each write right brings in one badge: the first the finance badge, the second the
        // withdrawal badge. The AI content badge already comes with the read rights.
        WorkspaceRig rig(readPermissions() + QStringList{"FINANCE_MANAGEMENT-BUSINESS_FLOW.WRITE",
                                                         "INCREMENT_MARKETING_ORVIK.WRITE"});
        rig.fixture.service.on("GET", pendingPath, FakeService::envelope(Json::object({{"pending", 3}})));
        rig.fixture.service.on("GET", missingPath, FakeService::envelope(Json::object({{"missing_users", 2}})));
        rig.fixture.service.on("GET", withdrawPath, FakeService::envelope(Json::object({{"pending", 4}})));
        rig.open();
        QVERIFY(rig.page->financeBadge());
        QVERIFY(rig.page->aiMissingBadge());
        QVERIFY(rig.page->withdrawBadge());
        QVERIFY(rig.page->withdrawEvents());
        // The badges exist as soon as the page does, but they read nothing until the scheduler
        // runs, so opening the page does not wait for counts.
        QCOMPARE(rig.sent(pendingPath), 0);

        const QPointer<QWidget> content = rig.page->content();
        rig.services.log.clear();
        // A step of zero is enough to run work that was scheduled without delay.
        rig.fixture.scheduler.advance(0ms);
        QTRY_COMPARE(rig.page->menuBadges().value(financeGroup), 3);
        // The growth group adds its two badges: 2 users with missing content plus 4 withdrawal
        // tasks gives 6.
        QTRY_COMPARE(rig.page->menuBadges().value(growthGroup), 6);
        QCOMPARE(rig.page->menuBadges().value(systemGroup), 0);
        // Counts reach the shell and nothing else is built again.
        QCOMPARE(rig.page->content(), content.data());
        QVERIFY(rig.services.log.isEmpty());
        auto *badge = byKey<QWidget>(rig.page->shell(), "menu-badge-" + growthGroup);
        QVERIFY(badge);
    }

    void aDetailThatDisagreesWithItsRowReloadsTheListAndTheBadge()
    {
        WorkspaceRig rig;
        // The counter is shared because the service keeps the handler, while the test still needs
        // to read the number of calls.
        auto summaries = std::make_shared<int>(0);
        rig.fixture.service.on("GET", missingPath, [summaries](const testing::RecordedRequest &) {
            ++*summaries;
            // The first read reports 2 and later ones 1, so a badge showing 1 can only come from a
            // second read.
            return FakeService::envelope(Json::object({{"missing_users", *summaries == 1 ? 2 : 1}}));
        });
        Json user = Json::parse(R"({"id": "11", "nickname": "小明", "avatar": null, "gender": "MALE",
            "marriage_status": "SINGLE", "is_kol": false, "has_missing_ai_content": true, "inviter_nickname": "",
            "invited_count": 0, "visit_count": 2, "progress_percent": 40, "progress_text": "已付费",
            "payment_record_count": 0, "payment_records": [], "coupons": [], "last_visit_time": null,
            "registered_at": null, "age": null, "commission_rate": null, "commission_amount_cent": 0})");
        const QString usersPath = QStringLiteral("/api/data-analysis/orvik/users");
        rig.fixture.service.on(
            "GET", usersPath,
            FakeService::envelope(Json::object(
                {{"total", 1}, {"current", 1}, {"page_size", 30}, {"data", Json::array({user})}})));
        // The detail repeats the row except for has_missing_ai_content, which is true in the list
        // and false here. That one difference is what should trigger both reloads.
        Json fresh = user;
        fresh["has_missing_ai_content"] = false;
        rig.fixture.service.on("GET", usersPath + QStringLiteral("/11"),
                               FakeService::envelope(Json::object({{"user", fresh},
                                                                   {"revenue_cent", 0},
                                                                   {"refund_cent", 0},
                                                                   {"invite_visitors", 0},
                                                                   {"input_tokens", 0},
                                                                   {"output_tokens", 0},
                                                                   {"unpriced_calls", 0},
                                                                   {"coupons", Json::array()},
                                                                   {"milestones", Json::array()}})));
        rig.projectUsers = analytics::ProjectUsersServicesImpl::remote(rig.fixture.client);
        rig.open();
        rig.fixture.scheduler.advance(0ms);
        QTRY_COMPARE(rig.page->menuBadges().value(growthGroup), 2);
        // The task from openModule() ends when the pushed page closes, so it is detached here.
        // Waiting for it would block the test before it could click the row.
        foundation::detach(rig.page->openModule(projectUsersCode), "test project users");
        QTRY_VERIFY(byKey<QWidget>(&rig.window, "orvik-user-detail-11"));
        QCOMPARE(rig.sent(usersPath), 1);
        QTest::mouseClick(byKey<QWidget>(&rig.window, "orvik-user-detail-11"), Qt::LeftButton);
        // One click leads through the whole chain: the detail disagrees with the row, the list is
        // read a second time, the summary is read a second time and the group's badge drops from 2
        // to 1.
        QTRY_COMPARE(rig.sent(usersPath), 2);
        QTRY_COMPARE(*summaries, 2);
        QTRY_COMPARE(rig.page->menuBadges().value(growthGroup), 1);
        QVERIFY(byKey<QWidget>(rig.page->shell(), "menu-badge-" + growthGroup));
    }

    void aNegativeCountCancelsNothing()
    {
        WorkspaceRig rig(readPermissions() + QStringList{"INCREMENT_MARKETING_ORVIK.WRITE"});
        rig.fixture.service.on("GET", missingPath, FakeService::envelope(Json::object({{"missing_users", 4}})));
        // A count of -1 must be treated as 0. Added as it stands it would turn the group's 4 into
        // 3 and hide a real task.
        rig.fixture.service.on("GET", withdrawPath, FakeService::envelope(Json::object({{"pending", -1}})));
        rig.open();
        rig.fixture.scheduler.advance(0ms);
        QTRY_VERIFY(rig.sent(withdrawPath) == 1 && rig.sent(missingPath) == 1);
        QTRY_COMPARE(rig.page->menuBadges().value(growthGroup), 4);
        QCOMPARE(rig.page->withdrawBadge()->count(), 0);
    }

    void everyTabsPathOffersItsOwnPage()
    {
        // One more page in the group, so the tabs carry a path selector.
        const QString overviewCode = QStringLiteral("FINANCE_MANAGEMENT-OVERVIEW");
        // The added name has two parts while the tabs' names have three, so the group now holds a
        // page outside the tab set and each tab page gets a selector for its own path.
        WorkspaceRig rig(readPermissions() + QStringList{overviewCode + ".READ"}, false, false,
                         modulesJson({{overviewCode, QStringLiteral("财务管理:财务概览")}}));
        rig.open();
        const QStringList labels{QStringLiteral("业务流水"), QStringLiteral("投资借款"), QStringLiteral("收入分红")};
        const QStringList codes{flowCode, loanCode, dividendCode};
        // Starts away from the open tab 0, so each click changes the page, and returns to it last
        // to check a kept page as well.
        for (int i : {1, 2, 0}) {
            auto *tabs = visibleByKey<foundation::MenuTab>(rig.page, QStringLiteral("workspace-tabs"));
            QTest::mouseClick(tabs->tabs().at(i), Qt::LeftButton);
            QTRY_COMPARE(rig.page->state().lastPages().value(financeGroup), codes.at(i));
            auto *pages = byKey<app::MenuTabPages>(rig.page, QStringLiteral("workspace-tab-pages"));
            QTRY_COMPARE(pages->index(), i);
            // The search is limited to the page at this index. Tab pages stay alive and their
            // selectors share one key, so a search from the whole workspace could find the
            // selector of another tab.
            auto *level = byKey<foundation::MenuSelectorBase>(pages->page(i), QStringLiteral("workspace-level3"));
            QVERIFY(level);
            QCOMPARE(level->label(), labels.at(i));
            QStringList offered;
            for (const foundation::MenuSelectorItem &item : level->itemViews())
                offered.append(item.label);
            // The selector offers just its own page, since moving between sibling pages is the job
            // of the tabs.
            QCOMPARE(offered, QStringList{labels.at(i)});
        }
    }

    void aBadgeWithdrawnBeforeItsStartNeverReads()
    {
        WorkspaceRig rig(readPermissions() + QStringList{"FINANCE_MANAGEMENT-BUSINESS_FLOW.WRITE"});
        rig.fixture.service.on("GET", pendingPath, FakeService::envelope(Json::object({{"pending", 3}})));
        rig.open();
        const QPointer<finance::FinancePendingBadge> badge = rig.page->financeBadge();
        QVERIFY(badge);
        rig.changeAccess(readPermissions());
        QVERIFY(!rig.page->financeBadge());
        // Either outcome is accepted: the badge may be deleted already or only disposed and still
        // waiting for deletion.
        QVERIFY(!badge || badge->disposed());
        rig.fixture.scheduler.advance(0ms);
        // The zero step would start a badge still scheduled, the two minutes would set off
        // repeated reads, and the short real wait gives a request time to reach the service before
        // the count is checked.
        rig.fixture.scheduler.advance(120s);
        QTest::qWait(50);
        QCOMPARE(rig.sent(pendingPath), 0);
    }

    void theWithdrawalBadgeGoesBeforeItsEvents()
    {
        WorkspaceRig rig(readPermissions() + QStringList{"INCREMENT_MARKETING_ORVIK.WRITE"});
        rig.fixture.service.on("GET", withdrawPath, FakeService::envelope(Json::object({{"pending", 1}})));
        rig.open();
        rig.fixture.scheduler.advance(0ms);
        const QPointer<marketing::MarketingWithdrawBadge> badge = rig.page->withdrawBadge();
        const QPointer<marketing::MarketingWithdrawEvents> events = rig.page->withdrawEvents();
        // Starts as false and is set only when the events close, so the test also fails if they
        // are never closed. The badge is examined at that very moment, which is what proves the
        // order; looking afterwards would find both gone.
        bool badgeDisposedFirst = false;
        QObject::connect(events, &marketing::MarketingWithdrawEvents::closed, events,
                         [&badgeDisposedFirst, badge] { badgeDisposedFirst = !badge || badge->disposed(); });
        rig.changeAccess(readPermissions());
        QVERIFY(!rig.page->withdrawBadge());
        QVERIFY(!rig.page->withdrawEvents());
        QVERIFY(badgeDisposedFirst);
    }

    void withdrawalEventsOfTheSessionReachTheBadge()
    {
        // The last argument opens the event stream before the session is restored, so the session
        // has a stream to connect to.
        WorkspaceRig rig(readPermissions() + QStringList{"INCREMENT_MARKETING_ORVIK.WRITE"}, false, true);
        rig.fixture.service.on("GET", withdrawPath, FakeService::envelope(Json::object({{"pending", 1}})));
        rig.open();
        testing::FakeStream *stream = rig.fixture.service.waitForStream();
        QVERIFY(stream);
        rig.fixture.scheduler.advance(0ms);
        QTRY_COMPARE(rig.sent(withdrawPath), 1);
        // The spy shows when the session has passed the event on. Advancing the scheduler before
        // that would move time on before the badge had heard of the change.
        QSignalSpy delivered(rig.fixture.session, &app::SessionViewModel::eventReceived);
        stream->writeEvent(QStringLiteral("marketing.withdraw.changed"), Json::object({{"kolUserId", "5"}}));
        QTRY_COMPARE(delivered.size(), 1);
        // The event alone does not cause a read. The badge waits on the scheduler first, and the
        // second read follows after the 100 ms step.
        QCOMPARE(rig.sent(withdrawPath), 1);
        rig.fixture.scheduler.advance(100ms);
        QTRY_COMPARE(rig.sent(withdrawPath), 2);

        // The marketing page gets the badge's refresh and the same events.
        rig.page->selectMenu(growthGroup);
        QVERIFY(rig.services.kolMarketing);
        QCOMPARE(rig.services.kolMarketing->withdrawEvents, rig.page->withdrawEvents());
        QVERIFY(rig.services.kolMarketing->onWithdrawChanged);
        testing::runTask(rig.services.kolMarketing->onWithdrawChanged());
        // The third read happens as part of the callback's task, with no scheduler step, so a page
        // can await the new count.
        QCOMPARE(rig.sent(withdrawPath), 3);
    }

    void pushedPagesOpenReadableModulesOnly()
    {
        WorkspaceRig rig;
        rig.open();
        // This module is neither listed nor granted, so the task ends on its own without opening a
        // route.
        auto unreadable = rig.page->openModule(QStringLiteral("FINANCE_MANAGEMENT-CHANNEL_ACCOUNT"));
        testing::runTask(std::move(unreadable));
        QVERIFY(rig.navigator->homeIsCurrent());

        // Hidden from the menus but readable, which is enough for a pushed page. The route is
        // there as soon as the call returns, while the task stays open until the page is closed.
        auto task = rig.page->openModule(categoriesCode);
        foundation::NavigatorRoute *route = rig.navigator->topRoute();
        QVERIFY(route);
        QVERIFY(route->settings().barrierDismissible);
        auto *pushed = byKey<app::PushedModulePage>(route, "pushed-module-" + categoriesCode);
        QVERIFY(pushed);
        QVERIFY(byKey(pushed, QStringLiteral("view-categories")));
        QCOMPARE(byKey<QLabel>(pushed, QStringLiteral("pushed-page-label"))->text(), QStringLiteral("分类管理"));
        QVERIFY(rig.services.categories->iconCatalog == rig.page->iconCatalog());
        // The back button closes the route and so lets the task finish; without the click
        // runTask() would have nothing to end on.
        QTest::mouseClick(byKey<QAbstractButton>(pushed, QStringLiteral("pushed-page-back")), Qt::LeftButton);
        testing::runTask(std::move(task));
        QVERIFY(rig.navigator->homeIsCurrent());
    }

    void aPageTheRootIsClosingBuildsNothing()
    {
        WorkspaceRig rig;
        rig.open();
        // As the root does on a change of rights: every route goes, and it hears of the change first.
        auto shown = std::make_shared<std::optional<authorization::AccessCapabilities>>(
            rig.fixture.session->snapshot()->capabilities());
        // Connected before the page is pushed. Qt calls slots in the order of connection, so the
        // navigator closes the routes before a page pushed later can react to the same signal.
        QObject::connect(rig.fixture.session, &foundation::ChangeNotifier::changed, rig.navigator,
                         [navigator = rig.navigator, session = rig.fixture.session, shown] {
                             const auto &snapshot = session->snapshot();
                             if (!snapshot || snapshot->capabilities() == *shown)
                                 return;
                             *shown = snapshot->capabilities();
                             navigator->popToFirst();
                         });
        auto task = rig.page->openModule(categoriesCode);
        QVERIFY(byKey<app::PushedModulePage>(rig.navigator->topRoute(), "pushed-module-" + categoriesCode));
        rig.services.log.clear();
        rig.changeAccess(readPermissions() + QStringList{"FINANCE_MANAGEMENT-CATEGORY_MANAGERMENT.WRITE"});
        testing::runTask(std::move(task));
        QVERIFY(rig.navigator->homeIsCurrent());
        // The changed rights would normally give a fresh view, as for the current host in the test
        // of changed access. A page on its way out must only dispose the view it has.
        QCOMPARE(rig.services.entries("create:categories"), QStringList{});
        QCOMPARE(rig.services.entries("dispose:categories"), QStringList{"dispose:categories"});
    }

    void aPageOpenedFromADialogCoversItAndGivesItBack()
    {
        WorkspaceRig rig;
        rig.open();
        QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
        auto *dialog = new QWidget;
        auto *field = new QLineEdit(dialog);
        field->setObjectName(QStringLiteral("dialog-field"));
        dialog->resize(300, 200);
        foundation::RouteSettings settings;
        settings.kind = foundation::RouteKind::Dialog;
        foundation::NavigatorRoute *dialogRoute = rig.navigator->open(dialog, settings);
        rig.window.activateWindow();
        // Keyboard focus is given only in an active window, so without this wait the focus checks
        // below could not hold.
        QVERIFY(QTest::qWaitForWindowActive(&rig.window));
        field->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), field);

        auto task = rig.page->openModule(categoriesCode);
        foundation::NavigatorRoute *pageRoute = rig.navigator->topRoute();
        // The page opens above the dialog rather than replacing it: the dialog's route stays in
        // the navigator, is covered completely and is no longer current.
        QVERIFY(pageRoute != dialogRoute);
        QVERIFY(rig.navigator->isCurrent(pageRoute));
        QVERIFY(!rig.navigator->isCurrent(dialogRoute));
        auto *back = byKey<QAbstractButton>(pageRoute, QStringLiteral("pushed-page-back"));
        QVERIFY(back->isVisibleTo(&rig.window));
        QVERIFY(pageRoute->geometry().contains(dialogRoute->geometry()));
        // Focus has to move into the page, otherwise typing would still reach the covered dialog
        // field.
        QTRY_VERIFY(pageRoute->isAncestorOf(QApplication::focusWidget()));
        QTest::mouseClick(back, Qt::LeftButton);
        testing::runTask(std::move(task));
        QVERIFY(rig.navigator->isCurrent(dialogRoute));
        // After closing, focus may return to the field or to the dialog itself; both mean that the
        // dialog can be used again.
        QTRY_VERIFY(dialog->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == dialog);
    }

    void sessionMessagesAreErrorToastsWhileSignedIn()
    {
        WorkspaceRig rig;
        rig.open();
        // Replaces the context answer after the page is open, so only the refresh fails. A 500 on
        // that read must not sign the user out, but its message is shown.
        rig.fixture.service.on("GET", session_testing::contextPath, FakeService::failure(500, 500, "服务异常"));
        testing::runTask(rig.fixture.session->refreshAccess(true));
        QVERIFY(rig.fixture.session->authenticated());
        QTRY_VERIFY(rig.toasts.contains(QStringLiteral("error:服务异常")));
    }

    // Each row gives the reply to the upload, the expected toast and the logo address the session
    // should hold afterwards. Only the first row changes the address; the others must leave the
    // starting logo in place.
    void logoUpload_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("logo");
        QTest::newRow("new address") << FakeService::envelope(Json::object({{"logo_url", "http://127.0.0.1:9/new.png"}}))
                                     << "success:公司图标已更新" << "http://127.0.0.1:9/new.png";
        QTest::newRow("too large") << FakeService::failure(413, 413, "文件过大") << "error:文件过大"
                                   << "http://127.0.0.1:9/logo-1.png";
        QTest::newRow("service failure") << FakeService::failure(500, 500, "服务异常") << "error:服务异常"
                                         << "http://127.0.0.1:9/logo-1.png";
        // A successful reply whose data is an array carries no message to show, so the general
        // text is expected instead of a text from the service.
        QTest::newRow("data not an object") << FakeService::envelope(Json::array({1})) << "error:请联系管理员"
                                            << "http://127.0.0.1:9/logo-1.png";
    }

    void logoUpload()
    {
        QFETCH(FakeReply, reply);
        WorkspaceRig rig(readPermissions(), true);
        rig.open();
        rig.fixture.service.on("POST", logoPath, reply);
        QVERIFY(rig.page->canUploadTenantLogo());
        testing::runTask(rig.page->uploadTenantLogo());
        QVERIFY(!rig.page->uploadingLogo());
        // value(0) gives an empty string when no toast was shown, so the row fails on the
        // comparison instead of stopping the run on a bad index.
        QTEST(rig.toasts.value(0), "toast");
        QTEST(rig.fixture.session->snapshot()->tenantLogoUrl().value_or(QString()), "logo");
        const auto uploads = rig.fixture.service.requests();
        // Without this flag the loop would pass unnoticed if no upload request had been sent at
        // all.
        bool sentLogo = false;
        for (const auto &request : uploads) {
            if (request.path != logoPath)
                continue;
            sentLogo = true;
            QCOMPARE(request.multipart().value(0).name(), QStringLiteral("logo"));
            QCOMPARE(request.multipart().value(0).fileName(), std::optional<QString>(QStringLiteral("logo.png")));
        }
        QVERIFY(sentLogo);
    }

    void logoReplyWithoutAddressReadsTheStoredOne()
    {
        WorkspaceRig rig(readPermissions(), true);
        rig.open();
        // An empty object is still a success, but it gives no new address, so the session has to
        // read its context again to learn the logo.
        rig.fixture.service.on("POST", logoPath, FakeService::envelope(Json::object()));
        const int before = rig.sent(session_testing::contextPath);
        testing::runTask(rig.page->uploadTenantLogo());
        QCOMPARE(rig.toasts, QStringList{"success:公司图标已更新"});
        // Waits because the extra context read may go out after the upload task has ended. The
        // address is still logo-1.png, as that is what the context answer holds.
        QTRY_COMPARE(rig.sent(session_testing::contextPath), before + 1);
        QCOMPARE(rig.fixture.session->snapshot()->tenantLogoUrl(),
                 std::optional<QString>(QStringLiteral("http://127.0.0.1:9/logo-1.png")));
    }

    void logoPickerOutcomes()
    {
        WorkspaceRig rig(readPermissions(), true);
        rig.open();
        // The picker is read from the services handed in; change it through a new page.
        app::WorkspacePageServices given =
            testing::workspaceServicesOver(rig.fixture.session, rig.shell, rig.services, &rig.fixture.scheduler);
        given.pickTenantLogo = pickerRefusal;
        // The services are copied into the page, not moved, because the same set is changed and
        // used again for the second picker.
        rig.page = new app::WorkspacePage(given);
        rig.navigator->setHome(rig.page);
        testing::runTask(rig.page->uploadTenantLogo());
        // The text of the thrown failure is shown to the user unchanged.
        QCOMPARE(rig.toasts, QStringList{"error:图片不能超过 2MB"});
        QVERIFY(!rig.page->uploadingLogo());

        given.pickTenantLogo = pickedNothing;
        rig.page = new app::WorkspacePage(given);
        rig.navigator->setHome(rig.page);
        testing::runTask(rig.page->uploadTenantLogo());
        // Still the one toast from the refusal: closing the picker without a choice adds no
        // message. In both cases no request is sent.
        QCOMPARE(rig.toasts.size(), 1);
        QVERIFY(!rig.page->uploadingLogo());
        QCOMPARE(rig.sent(logoPath), 0);
    }

    void oneLogoUploadAtATime()
    {
        WorkspaceRig rig(readPermissions(), true);
        rig.open();
        // A reply that does not come keeps the first upload running for as long as the test needs
        // it.
        rig.fixture.service.on("POST", logoPath, FakeReply::never());
        auto first = rig.page->uploadTenantLogo();
        QVERIFY(rig.page->uploadingLogo());
        QTRY_COMPARE(rig.sent(logoPath), 1);
        // The second call ends at once while the first is still waiting. The short wait afterwards
        // gives a wrongly sent request time to show up in the count.
        testing::runTask(rig.page->uploadTenantLogo());
        QTest::qWait(50);
        QCOMPARE(rig.sent(logoPath), 1);
        // The page goes while the upload runs: nothing is shown afterwards.
        rig.navigator->setHome(new QWidget);
        // The old page went with the change of home, so the rig's pointer is cleared to prevent
        // later use.
        rig.page = nullptr;
        try {
            // The first task has to end although its page is gone and its reply is still missing.
            // The limit turns a task that hangs into a clear failure.
            testing::runTask(std::move(first), 10000);
        } catch (const testing::TaskTimeout &) {
            QFAIL("the upload did not end");
        }
        QVERIFY(rig.toasts.isEmpty());
    }

    void nonAdministratorsCannotUpload()
    {
        WorkspaceRig rig;
        rig.open();
        QVERIFY(!rig.page->canUploadTenantLogo());
        // Calls the upload directly, although the page says it is not allowed, to check that the
        // method itself refuses and does not rely on a hidden button.
        testing::runTask(rig.page->uploadTenantLogo());
        QCOMPARE(rig.sent(logoPath), 0);
    }
};

// Supplies main() with a QApplication, which widget tests need. The moc file included below is
// required because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(WorkspacePageTest)
#include "tst_workspace_page.moc"
