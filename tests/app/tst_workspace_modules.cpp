/*
 * Checks which workspace modules a user may read, how they are grouped into sidebar menus and
 * pages, and how a screen gets an action that opens one of them. Most tests build an access
 * snapshot from a module list and a permission list, then pass it to the free functions or to a
 * WorkspaceModuleNavigation attached to a widget. A module code is first turned into a resource
 * code, and the permission looked up is that resource code followed by ".READ". The navigation
 * tests hand over a recording open action, so they can compare the codes that were opened without
 * a real page.
 */
#include "app/workspace/page/workspace_module_navigation.h"
#include "app/workspace/workspace_modules.h"
#include "foundation/async/async_completion.h"
#include "support/task_runner.h"

#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <memory>

using namespace quorvine;
using namespace quorvine::app;
using namespace quorvine::testing;
using authorization::AccessSnapshot;
using authorization::ProductModule;
using foundation::Json;

namespace {

struct Module
{
    const char *code;
    const char *name;
};

// Feeds two JSON values through AccessSnapshot::fromJson: a context holding the user and
// permissions, and a list of modules. Modules and permissions are independent, so a test can grant
// a module without its read permission, or a permission without its module.
std::shared_ptr<const AccessSnapshot> snapshotOf(const QList<Module> &modules, const QStringList &permissions)
{
    // Created as an array up front, so a call with no permissions still passes an empty array.
    Json granted = Json::array();
    for (const QString &permission : permissions)
        granted.push_back(permission.toStdString());
    Json context = Json::object();
    context["user_id"] = "7";
    context["tenant_id"] = "3";
    context["nickname"] = "运营";
    context["tenant_name"] = "示例公司";
    // Not an administrator, so the expected results rest on the listed permissions.
    context["administrator"] = false;
    context["permissions"] = granted;
    Json list = Json::array();
    int id = 1;
    for (const Module &module : modules) {
        Json entry = Json::object();
        // Ids are strings counted from 1 in list order: two modules get "1" and "2".
        entry["id"] = std::to_string(id++);
        entry["module_code"] = module.code;
        entry["module_name"] = module.name;
        list.push_back(entry);
    }
    return std::make_shared<const AccessSnapshot>(AccessSnapshot::fromJson(context, list));
}

QStringList codesOf(const QList<ProductModule> &modules)
{
    QStringList codes;
    for (const ProductModule &module : modules)
        codes.append(module.moduleCode);
    return codes;
}

QStringList codesOf(const QList<foundation::WorkspaceMenu> &menus)
{
    QStringList codes;
    for (const foundation::WorkspaceMenu &menu : menus)
        codes.append(menu.code);
    return codes;
}

// Matched by exact code, so the spelling here must equal the module codes used in the sidebar test
// letter for letter.
const QSet<QString> hiddenModules{QStringLiteral("FINANCE_MANAGEMENT-CATEGORY_MANAGERMENT"),
                                  QStringLiteral("FINANCE_MANAGEMENT-CHANNEL_ACCOUNT"),
                                  QStringLiteral("FINANCE_MANAGEMENT-ALIPAY_SYNC")};

// The workspace's open action: records the codes and completes when the test says.
struct Opener
{
    QStringList opened;
    // One completion serves every call of the action, so a single complete() releases all pages
    // opened through this Opener.
    foundation::AsyncCompletion<void> closed;

    WorkspaceModuleNavigation::OpenModule action()
    {
        // The lambda holds a bare pointer to this Opener, so the Opener must still exist whenever
        // the action is called.
        return [this](QString code) {
            // Recorded at the call itself, before the page completes, which lets a test compare
            // the codes while the page is still open.
            opened.append(code);
            return closed.wait();
        };
    }
};

} // namespace

// Qt Test runs each private slot as a test. A slot named like a test with "_data" at the end
// supplies its rows, and the test then runs once per row.
class WorkspaceModulesTest : public QObject
{
    Q_OBJECT

private slots:
    void resourceCodes_data()
    {
        QTest::addColumn<QString>("moduleCode");
        QTest::addColumn<QString>("resourceCode");
        QTest::newRow("tenants") << "SYSTEM_MANAGEMENT-TENANT_MANAGEMENT" << "SYSTEM_TENANT_MANAGEMENT";
        QTest::newRow("users") << "SYSTEM_MANAGEMENT-USER_MANAGEMENT" << "SYSTEM_USER_MANAGEMENT";
        QTest::newRow("roles") << "SYSTEM_MANAGEMENT-ROLE_PERMISSION" << "SYSTEM_ROLE_PERMISSION";
        // This pair cannot be derived by rewriting the text of the module code, so the mapping has
        // to know it.
        QTest::newRow("organisation") << "SYSTEM_MANAGEMENT-ORGANIZATION_MANAGEMENT" << "SYSTEM_DEPARTMENT_POSITION";
        QTest::newRow("model configuration") << "DEVELOP_MANAGEMENT-ORVIK" << "DEVELOP_MANAGEMENT_ORVIK";
        QTest::newRow("dashboard") << "DATA_ANALYSIS-ORVIK" << "DATA_ANALYSIS_ORVIK";
        QTest::newRow("marketing") << "INCREMENT_MARKETING-ORVIK" << "INCREMENT_MARKETING_ORVIK";
        QTest::newRow("project users") << "USER_MANAGEMENT-ORVIK" << "USER_MANAGEMENT_ORVIK";
        // The ORVIK codes above swap their hyphen for an underscore, but finance codes pass
        // through unchanged. A general hyphen replacement would break this row.
        QTest::newRow("finance keeps its hyphen")
            << "FINANCE_MANAGEMENT-BUSINESS_FLOW" << "FINANCE_MANAGEMENT-BUSINESS_FLOW";
        // Mapping a resource code again must give the same code, which is what lets callers pass
        // either kind.
        QTest::newRow("resource code of itself") << "SYSTEM_USER_MANAGEMENT" << "SYSTEM_USER_MANAGEMENT";
        QTest::newRow("unknown module") << "TEAM_WORK-CHAT" << "TEAM_WORK-CHAT";
    }

    void resourceCodes()
    {
        QFETCH(QString, moduleCode);
        QFETCH(QString, resourceCode);
        QCOMPARE(workspaceResourceCode(moduleCode), resourceCode);
    }

    void readableModulesNeedTheReadOfTheirResourceCode_data()
    {
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<QStringList>("readable");
        const QString users = QStringLiteral("SYSTEM_MANAGEMENT-USER_MANAGEMENT");
        const QString flows = QStringLiteral("FINANCE_MANAGEMENT-BUSINESS_FLOW");
        QTest::newRow("resource code read") << QStringList{"SYSTEM_USER_MANAGEMENT.READ"} << QStringList{users};
        // The module maps to SYSTEM_USER_MANAGEMENT, so only "SYSTEM_USER_MANAGEMENT.READ" counts.
        // A permission spelt with the module code matches nothing.
        QTest::newRow("module code read is not enough")
            << QStringList{"SYSTEM_MANAGEMENT-USER_MANAGEMENT.READ"} << QStringList{};
        QTest::newRow("write alone is not read") << QStringList{"SYSTEM_USER_MANAGEMENT.WRITE"} << QStringList{};
        QTest::newRow("finance by its own code")
            << QStringList{"FINANCE_MANAGEMENT-BUSINESS_FLOW.READ"} << QStringList{flows};
        QTest::newRow("case matters") << QStringList{"system_user_management.read"} << QStringList{};
        // The permissions name finance first while the snapshot lists users first. The result is
        // users, then flows, so the order comes from the modules and not from the permissions.
        QTest::newRow("snapshot order kept")
            << QStringList{"FINANCE_MANAGEMENT-BUSINESS_FLOW.READ", "SYSTEM_USER_MANAGEMENT.READ"}
            << QStringList{users, flows};
    }

    void readableModulesNeedTheReadOfTheirResourceCode()
    {
        QFETCH(QStringList, permissions);
        QFETCH(QStringList, readable);
        const auto snapshot = snapshotOf({{"SYSTEM_MANAGEMENT-USER_MANAGEMENT", "系统管理:用户管理"},
                                          {"FINANCE_MANAGEMENT-BUSINESS_FLOW", "财务收支:业务流水"}},
                                         permissions);
        QCOMPARE(codesOf(readableWorkspaceModules(*snapshot)), readable);
    }

    void aModuleIsFoundByEitherCode_data()
    {
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("found");
        QTest::newRow("by module code") << QStringList{"USER_MANAGEMENT_ORVIK.READ"} << "USER_MANAGEMENT-ORVIK" << true;
        QTest::newRow("by resource code") << QStringList{"USER_MANAGEMENT_ORVIK.READ"} << "USER_MANAGEMENT_ORVIK"
                                          << true;
        QTest::newRow("read missing") << QStringList{"USER_MANAGEMENT_ORVIK.WRITE"} << "USER_MANAGEMENT-ORVIK" << false;
        // The permission is present, but the snapshot's only module is USER_MANAGEMENT-ORVIK, so
        // there is nothing to find.
        QTest::newRow("not granted to the tenant") << QStringList{"DATA_ANALYSIS_ORVIK.READ"} << "DATA_ANALYSIS-ORVIK"
                                                   << false;
    }

    void aModuleIsFoundByEitherCode()
    {
        QFETCH(QStringList, permissions);
        QFETCH(QString, code);
        QFETCH(bool, found);
        const auto snapshot = snapshotOf({{"USER_MANAGEMENT-ORVIK", "用户管理:Orvik 用户"}}, permissions);
        const auto module = readableWorkspaceModule(*snapshot, code);
        QCOMPARE(module.has_value(), found);
        // The optional may only be dereferenced when a module was found. Even when looked up by
        // resource code, the module returned still carries its module code.
        if (found)
            QCOMPARE(module->moduleCode, QStringLiteral("USER_MANAGEMENT-ORVIK"));
    }

    void menuContainsACodeOrItsResourceCode()
    {
        const QSet<QString> codes{QStringLiteral("SYSTEM_USER_MANAGEMENT"), QStringLiteral("FINANCE_MANAGEMENT-ALIPAY_SYNC")};
        // This code is not in the set itself; it is found because its resource code,
        // SYSTEM_USER_MANAGEMENT, is.
        QVERIFY(workspaceMenuContains(codes, QStringLiteral("SYSTEM_MANAGEMENT-USER_MANAGEMENT")));
        QVERIFY(workspaceMenuContains(codes, QStringLiteral("SYSTEM_USER_MANAGEMENT")));
        QVERIFY(workspaceMenuContains(codes, QStringLiteral("FINANCE_MANAGEMENT-ALIPAY_SYNC")));
        QVERIFY(!workspaceMenuContains(codes, QStringLiteral("SYSTEM_MANAGEMENT-ROLE_PERMISSION")));
    }

    void sidebarShowsReadableModulesExceptTheHiddenOnes()
    {
        const auto snapshot = snapshotOf(
            {
                {"FINANCE_MANAGEMENT-BUSINESS_FLOW", "财务收支:业务流水"},
                {"FINANCE_MANAGEMENT-CHANNEL_ACCOUNT", "财务收支:渠道账户"},
                {"SYSTEM_MANAGEMENT-ROLE_PERMISSION", "系统管理:角色权限"},
                {"FINANCE_MANAGEMENT-CATEGORY_MANAGERMENT", "财务设置:分类管理"},
                {"FINANCE_MANAGEMENT-ALIPAY_SYNC", "财务设置:支付宝同步"},
                {"SYSTEM_MANAGEMENT-USER_MANAGEMENT", "系统管理:用户管理"},
            },
            {"FINANCE_MANAGEMENT-BUSINESS_FLOW.READ", "FINANCE_MANAGEMENT-CHANNEL_ACCOUNT.READ",
             "FINANCE_MANAGEMENT-CATEGORY_MANAGERMENT.READ", "FINANCE_MANAGEMENT-ALIPAY_SYNC.READ",
             "SYSTEM_USER_MANAGEMENT.READ"});
        // Six modules go in. The role module lacks its read permission and three others are
        // hidden, which leaves business flow and user management. The text before the colon in a
        // module name becomes the group, with the code "MENU:" plus that text.
        const auto menus = visibleWorkspaceMenus(*snapshot, hiddenModules);
        // The group of only hidden modules does not appear; the unreadable role
        // module does not either, yet its group stands for the readable one.
        QCOMPARE(codesOf(menus), (QStringList{"MENU:财务收支", "MENU:系统管理"}));
        // A failed QCOMPARE leaves the test, so both menus are known to exist before they are
        // indexed.
        QCOMPARE(codesOf(menus[0].children), QStringList{"FINANCE_MANAGEMENT-BUSINESS_FLOW"});
        QCOMPARE(codesOf(menus[1].children), QStringList{"SYSTEM_MANAGEMENT-USER_MANAGEMENT"});
    }

    void aModuleHiddenByItsResourceCodeStaysOutOfTheSidebar()
    {
        // Access can also be given as a module list with a predicate. The predicate receives the
        // whole permission, ".READ" included.
        WorkspaceAccess access{{{QStringLiteral("USER_MANAGEMENT-ORVIK"), QStringLiteral("用户管理:用户列表")}},
                               [](const QString &code) { return code == QLatin1String("USER_MANAGEMENT_ORVIK.READ"); }};
        QCOMPARE(visibleWorkspaceMenus(access, {}).size(), 1);
        QVERIFY(visibleWorkspaceMenus(access, {QStringLiteral("USER_MANAGEMENT_ORVIK")}).isEmpty());
        // With an empty predicate no module is readable, although the list still holds one.
        QVERIFY(readableWorkspaceModules(WorkspaceAccess{access.modules, {}}).isEmpty());
    }

    void pagesOfAGroup_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("pages");
        // The pages are named M0, M1 and so on by position in the names column. A module named
        // exactly like its group yields a page only if the group has no deeper module.
        QTest::newRow("group module alone") << QStringList{"数据分析"} << QStringList{"M0"};
        QTest::newRow("deeper module wins") << QStringList{"财务收支", "财务收支:业务流水"} << QStringList{"M1"};
        QTest::newRow("all deeper") << QStringList{"财务收支:业务流水", "财务收支:财务概览"}
                                    << QStringList{"M0", "M1"};
        // Surrounding spaces do not split the group: both names land in one menu, and with no
        // deeper module both become pages.
        QTest::newRow("several group-named modules") << QStringList{"财务收支", " 财务收支 "}
                                                     << QStringList{"M0", "M1"};
    }

    void pagesOfAGroup()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, pages);
        QList<foundation::WorkspaceMenuModule> modules;
        for (int i = 0; i < names.size(); ++i)
            modules.append({QStringLiteral("M%1").arg(i), names[i]});
        const auto groups = foundation::workspaceMenusFor(modules);
        // Guards the groups[0] below, and shows that all names of a row share one group.
        QCOMPARE(groups.size(), 1);
        QCOMPARE(codesOf(workspacePages(groups[0])), pages);
    }

    void entryForOpensReadableModulesEvenWhenHiddenFromTheSidebar()
    {
        QWidget workspace;
        auto *body = new QWidget(&workspace);
        // Two levels below the workspace, so entryFor has to climb through the parents to reach
        // the navigation.
        auto *screen = new QWidget(body);
        Opener opener;
        const auto snapshot = snapshotOf({{"FINANCE_MANAGEMENT-CHANNEL_ACCOUNT", "财务收支:渠道账户"},
                                          {"USER_MANAGEMENT-ORVIK", "用户管理:用户列表"}},
                                         {"FINANCE_MANAGEMENT-CHANNEL_ACCOUNT.READ", "USER_MANAGEMENT_ORVIK.READ"});
        new WorkspaceModuleNavigation(&workspace, snapshot, opener.action());
        // Only the user group is left in the sidebar, so the finance entry requested next is for a
        // module the sidebar does not show.
        QVERIFY(visibleWorkspaceMenus(*snapshot, hiddenModules).size() == 1);

        auto entry = WorkspaceModuleNavigation::entryFor(screen, QStringLiteral("FINANCE_MANAGEMENT-CHANNEL_ACCOUNT"));
        QVERIFY(entry);
        auto page = entry();
        QCOMPARE(opener.opened, QStringList{"FINANCE_MANAGEMENT-CHANNEL_ACCOUNT"});

        // The code is passed on as the caller named it.
        auto byResource = WorkspaceModuleNavigation::entryFor(screen, QStringLiteral("USER_MANAGEMENT_ORVIK"));
        QVERIFY(byResource);
        auto second = byResource();
        QCOMPARE(opener.opened.last(), QStringLiteral("USER_MANAGEMENT_ORVIK"));

        // Must come before the tasks are run, since both pages wait on this completion and nothing
        // else gives it.
        opener.closed.complete();
        runTask(std::move(page));
        runTask(std::move(second));
    }

    void entryForIsEmptyWithoutANavigationOrAReadableModule()
    {
        QWidget outside;
        // No navigation is attached to this widget or to a parent. A null widget is accepted too
        // and gives an empty entry.
        QVERIFY(!WorkspaceModuleNavigation::entryFor(&outside, QStringLiteral("USER_MANAGEMENT-ORVIK")));
        QVERIFY(!WorkspaceModuleNavigation::entryFor(nullptr, QStringLiteral("USER_MANAGEMENT-ORVIK")));

        QWidget workspace;
        auto *screen = new QWidget(&workspace);
        Opener opener;
        new WorkspaceModuleNavigation(&workspace,
                                      snapshotOf({{"USER_MANAGEMENT-ORVIK", "用户管理:用户列表"}},
                                                 {"USER_MANAGEMENT_ORVIK.WRITE"}),
                                      opener.action());
        // The navigation is found here, but the module has only its write permission; the next
        // check asks for a module the snapshot does not hold.
        QVERIFY(!WorkspaceModuleNavigation::entryFor(screen, QStringLiteral("USER_MANAGEMENT-ORVIK")));
        QVERIFY(!WorkspaceModuleNavigation::entryFor(screen, QStringLiteral("DATA_ANALYSIS-ORVIK")));
    }

    void theNearestNavigationAnswers()
    {
        QWidget outer;
        auto *inner = new QWidget(&outer);
        auto *screen = new QWidget(inner);
        Opener outerOpener;
        Opener innerOpener;
        const auto everything = snapshotOf({{"DATA_ANALYSIS-ORVIK", "数据分析"}}, {"DATA_ANALYSIS_ORVIK.READ"});
        new WorkspaceModuleNavigation(&outer, everything, outerOpener.action());
        new WorkspaceModuleNavigation(inner, snapshotOf({{"DATA_ANALYSIS-ORVIK", "数据分析"}}, {}),
                                      innerOpener.action());
        // The inner navigation cannot read the module and its answer is final: the search does not
        // go on to the outer one, which could.
        QVERIFY(!WorkspaceModuleNavigation::entryFor(screen, QStringLiteral("DATA_ANALYSIS-ORVIK")));
        QVERIFY(WorkspaceModuleNavigation::entryFor(&outer, QStringLiteral("DATA_ANALYSIS-ORVIK")));
    }

    void dependantsHearOfAnotherSnapshotOrAction()
    {
        QWidget workspace;
        Opener opener;
        const auto first = snapshotOf({{"DATA_ANALYSIS-ORVIK", "数据分析"}}, {"DATA_ANALYSIS_ORVIK.READ"});
        auto *navigation = new WorkspaceModuleNavigation(&workspace, first, opener.action());
        QCOMPARE(WorkspaceModuleNavigation::of(&workspace), navigation);
        QSignalSpy spy(navigation, &WorkspaceModuleNavigation::changed);
        // Setting the snapshot already held emits nothing. The spy's count is cumulative, so the
        // later checks expect 1 and then 2.
        navigation->setSnapshot(first);
        QCOMPARE(spy.count(), 0);
        navigation->setSnapshot(snapshotOf({{"DATA_ANALYSIS-ORVIK", "数据分析"}}, {}));
        QCOMPARE(spy.count(), 1);
        QVERIFY(!WorkspaceModuleNavigation::entryFor(&workspace, QStringLiteral("DATA_ANALYSIS-ORVIK")));
        // A new action counts as a change even though it does the same as the old one.
        navigation->setOpenModule(opener.action());
        QCOMPARE(spy.count(), 2);
    }

    void anEntryOutlivingItsNavigationOpensNothing()
    {
        // Held by pointer so the workspace can be destroyed while the entry is still alive.
        auto workspace = std::make_unique<QWidget>();
        Opener opener;
        new WorkspaceModuleNavigation(workspace.get(),
                                      snapshotOf({{"DATA_ANALYSIS-ORVIK", "数据分析"}}, {"DATA_ANALYSIS_ORVIK.READ"}),
                                      opener.action());
        auto entry = WorkspaceModuleNavigation::entryFor(workspace.get(), QStringLiteral("DATA_ANALYSIS-ORVIK"));
        QVERIFY(entry);
        workspace.reset();
        // The entry stays callable and its task finishes by itself. Had it reached the opener, the
        // code would be recorded and the task would wait on a completion that is never given here.
        runTask(entry());
        QVERIFY(opener.opened.isEmpty());
    }
};

// The tests create widgets, so they need the application object this macro sets up. The moc
// include after it is required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(WorkspaceModulesTest)
#include "tst_workspace_modules.moc"
