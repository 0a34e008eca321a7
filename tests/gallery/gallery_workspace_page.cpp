/*
 * Shows the complete workspace page in four states over a fake service. The sample widget owns the
 * fixture, the feature services and the page: it prepares the replies, restores a stored session,
 * hands the services to the page and then drives the page to the wanted state. Members are built
 * in declaration order, and the page is torn down before them because it works with pointers to
 * them.
 */
#include "gallery_registry.h"

#include "analytics/project_users_services_impl.h"
#include "app/hosts/module_stand_ins.h"
#include "app/session_fixture.h"
#include "app/shell_fixture.h"
#include "app/workspace/page/workspace_page.h"
#include "app/workspace_services.h"
#include "foundation/async/task.h"
#include "foundation/ui/root_navigator.h"
#include "foundation/ui/theme_manager.h"
#include "marketing/marketing_services_impl.h"
#include "projects/model_configuration_services_impl.h"

#include <QVBoxLayout>

#include <memory>

using namespace quorvine;
using namespace quorvine::testing;

namespace {

// The colon-separated name gives the path of a module, and its first part is what the menu keys
// below refer to: "系统管理:组织架构:用户管理" belongs under "MENU:系统管理". The lists hold paths of two and
// three parts.
foundation::Json sampleModules()
{
    const QList<std::pair<const char *, const char *>> modules{
        {"FINANCE_MANAGEMENT-BUSINESS_FLOW", "财务管理:经营收支:业务流水"},
        {"FINANCE_MANAGEMENT-INVESTMENT_LOAN", "财务管理:经营收支:投资借款"},
        {"FINANCE_MANAGEMENT-INCOME_DIVIDEND", "财务管理:经营收支:收入分红"},
        {"FINANCE_MANAGEMENT-CATEGORY_MANAGERMENT", "财务管理:分类管理"},
        {"SYSTEM_MANAGEMENT-USER_MANAGEMENT", "系统管理:组织架构:用户管理"},
        {"SYSTEM_MANAGEMENT-ROLE_PERMISSION", "系统管理:组织架构:角色权限"},
        {"SYSTEM_MANAGEMENT-TENANT_MANAGEMENT", "系统管理:公司管理:公司列表"},
        {"OTHER-TOOLS", "其他:工具箱"},
    };
    foundation::Json list = foundation::Json::array();
    int id = 500;
    // The counter is raised before use, so the ids run from "501" to "508", as strings.
    for (const auto &[code, name] : modules)
        list.push_back({{"id", std::to_string(++id)}, {"module_code", code}, {"module_name", name}});
    return list;
}

//! The workspace of a signed-in operator over the fake service: the stand-in
//! feature services, then the project-users area's own, all owned together;
//! the page goes first.
class WorkspaceSample : public QWidget
{
public:
    // The state in which the constructor leaves the page.
    enum class Shows { Tabs, Path, Placeholder, Pushed };

    // The services take fixture.client, so `fixture` has to stay declared ahead of them.
    explicit WorkspaceSample(Shows shows)
        : standIns(fixture.client)
        , marketing(fixture.client)
        , configuration(fixture.client)
        , projectUsers(analytics::ProjectUsersServicesImpl::remote(fixture.client))
    {
        setFixedSize(1280, 800);
        // The shell's system appearance follows the theme now in use, so that both are dark or
        // both are light.
        shell.system.setDark(foundation::ThemeManager::instance().theme().isDark());
        foundation::Json context = operatorContext();
        context["tenant_id"] = "9";
        foundation::Json permissions = foundation::Json::array();
        // Permission codes cannot be had by adding ".READ" to the module code throughout:
        // SYSTEM_MANAGEMENT-USER_MANAGEMENT is covered by SYSTEM_USER_MANAGEMENT.READ. A new
        // sample module needs its entry here as well.
        for (const char *permission :
             {"FINANCE_MANAGEMENT-BUSINESS_FLOW.READ", "FINANCE_MANAGEMENT-INVESTMENT_LOAN.READ",
              "FINANCE_MANAGEMENT-INCOME_DIVIDEND.READ", "FINANCE_MANAGEMENT-CATEGORY_MANAGERMENT.READ",
              "SYSTEM_USER_MANAGEMENT.READ", "SYSTEM_ROLE_PERMISSION.READ", "SYSTEM_TENANT_MANAGEMENT.READ",
              "OTHER-TOOLS.READ"})
            permissions.push_back(permission);
        context["permissions"] = permissions;
        // Both replies and the stored session must be in place before restore() starts.
        fixture.service.on("GET", session_testing::contextPath, FakeService::envelope(context));
        fixture.service.on("GET", session_testing::modulesPath, FakeService::envelope(sampleModules()));
        fixture.storeSession();
        runTask(fixture.session->restore());

        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new foundation::RootNavigator(this);
        layout->addWidget(navigator);
        // The structure carries plain pointers to members of this widget; the page does not own
        // what they point to.
        app::WorkspacePageServices services =
            workspaceServicesOver(fixture.session, shell, standIns, &fixture.scheduler);
        services.marketing = &marketing;
        services.modelConfiguration = &configuration;
        services.projectUsers = projectUsers.get();
        // This module is hidden although it is listed and permitted, and the Pushed state opens it
        // by its code. The spelling must stay the same in the module list, the permissions, here
        // and in openModule().
        services.hiddenModules = {QStringLiteral("FINANCE_MANAGEMENT-CATEGORY_MANAGERMENT")};
        page = new app::WorkspacePage(std::move(services));
        navigator->setHome(page);
        switch (shows) {
        // Nothing is selected here, which leaves the page on its own first choice.
        case Shows::Tabs:
            break;
        case Shows::Path:
            page->selectMenu(QStringLiteral("MENU:系统管理"));
            break;
        case Shows::Placeholder:
            page->selectMenu(QStringLiteral("MENU:其他"));
            break;
        // Opening is a task and is not waited for, so the constructor may return before the pushed
        // page is there.
        case Shows::Pushed:
            foundation::detach(page->openModule(QStringLiteral("FINANCE_MANAGEMENT-CATEGORY_MANAGERMENT")),
                               "gallery pushed page");
            break;
        }
    }

    // Without this the navigator would be deleted as a child by the QWidget destructor, which runs
    // after the members are gone, and the page would outlive its services. Deleting it here also
    // takes it out of the child list, so it is not deleted twice.
    ~WorkspaceSample() override { delete navigator; }

    session_testing::SessionFixture fixture;
    ShellRig shell;
    app::ModuleStandIns standIns;
    marketing::MarketingServicesImpl marketing;
    projects::ModelConfigurationServicesImpl configuration;
    std::unique_ptr<analytics::ProjectUsersServicesImpl> projectUsers;
    foundation::RootNavigator *navigator = nullptr;
    app::WorkspacePage *page = nullptr;
};

} // namespace

// Each builder makes a sample with its own fixture and session, so the states do not affect one
// another.
QUORVINE_GALLERY_PAGE(workspace_page)
{
    page.add(QStringLiteral("workspace"), QStringLiteral("tab-group"),
             [] { return new WorkspaceSample(WorkspaceSample::Shows::Tabs); });
    page.add(QStringLiteral("workspace"), QStringLiteral("path-selectors"),
             [] { return new WorkspaceSample(WorkspaceSample::Shows::Path); });
    page.add(QStringLiteral("workspace"), QStringLiteral("placeholder"),
             [] { return new WorkspaceSample(WorkspaceSample::Shows::Placeholder); });
    page.add(QStringLiteral("workspace"), QStringLiteral("pushed-page"),
             [] { return new WorkspaceSample(WorkspaceSample::Shows::Pushed); });
}
