/*
 * Hosts whichever organisation module the arguments name. `create` is the way in: it checks the
 * code against the fixed list, and the private constructor then makes the model, starts its load
 * and shows its view.
 */
#include "app/hosts/management_page.h"

#include "foundation/ui/invalid_argument.h"

namespace quorvine::app {

const QStringList &ManagementPage::moduleCodes()
{
    static const QStringList codes{QStringLiteral("SYSTEM_USER_MANAGEMENT"), QStringLiteral("SYSTEM_ROLE_PERMISSION"),
                                   QStringLiteral("SYSTEM_TENANT_MANAGEMENT"),
                                   QStringLiteral("SYSTEM_DEPARTMENT_POSITION")};
    return codes;
}

ManagementPage *ManagementPage::create(tenancy::OrganisationServices &services,
                                       tenancy::ManagementPageArguments arguments, QWidget *header, QWidget *parent)
{
    // The comparison is exact and case-sensitive, so "system_user_management" is refused like an
    // unknown code.
    if (!moduleCodes().contains(arguments.moduleCode))
        throw foundation::InvalidArgument(QStringLiteral("module"), arguments.moduleCode,
                                          QStringLiteral("没有对应的管理页面"));
    return new ManagementPage(services, std::move(arguments), header, parent);
}

// The code is copied in the initialiser list because the body moves `arguments` into the model;
// read after that, it could be empty.
ManagementPage::ManagementPage(tenancy::OrganisationServices &services, tenancy::ManagementPageArguments arguments,
                               QWidget *header, QWidget *parent)
    : ModulePageHost(parent)
    , _moduleCode(arguments.moduleCode)
{
    foundation::DisposeGuard *model = adopt(services.createManagementModel(std::move(arguments)));
    startLoad(services.initializeManagementModel(*model), "organisation first load");
    setView(services.createManagementView(*model, header));
}

} // namespace quorvine::app
