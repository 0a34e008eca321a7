/*
 * Creates the companies view model and later recovers it from the plain `DisposeGuard` the caller
 * hands back. A `qobject_cast` decides each time: on a foreign model `owns` is false, `createView`
 * gives null and `initializeModel` loads nothing.
 */
#include "tenancy/companies_page.h"

#include "tenancy/models/refused.h"
#include "tenancy/models/tenants_view_model.h"
#include "tenancy/ui/companies/tenants_view.h"

namespace quorvine::tenancy::companies_page {

foundation::DisposeGuard *createModel(std::shared_ptr<TenantRepository> tenants, const ManagementPageArguments &arguments,
                                      const foundation::Clock &clock)
{
    // Of `arguments` only the snapshot is used; the caller's share of the repository moves into
    // the model.
    return new TenantsViewModel(std::move(tenants), arguments.snapshot, clock);
}

bool owns(const foundation::DisposeGuard &model)
{
    return qobject_cast<const TenantsViewModel *>(&model) != nullptr;
}

QCoro::Task<> initializeModel(foundation::DisposeGuard &model)
{
    auto *companies = qobject_cast<TenantsViewModel *>(&model);
    if (!companies)
        return nothingToDo();
    return companies->initialize();
}

QWidget *createView(foundation::DisposeGuard &model, QWidget *header)
{
    auto *companies = qobject_cast<TenantsViewModel *>(&model);
    if (!companies)
        return nullptr;
    return new TenantsView(companies, header);
}

} // namespace quorvine::tenancy::companies_page
