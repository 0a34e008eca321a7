/*
 * Makes the roles view model and, for the later calls, recovers it from the general base type by a
 * checked cast. A model of another type is no error here: it leads to an empty task or a null
 * view.
 */
#include "tenancy/roles_management.h"

#include "tenancy/models/refused.h"
#include "tenancy/models/roles_view_model.h"
#include "tenancy/ui/roles/roles_view.h"

namespace quorvine::tenancy::roles_management {

foundation::DisposeGuard *createModel(std::shared_ptr<RoleRepository> roles, ManagementPageArguments arguments)
{
    return new RolesViewModel(std::move(roles), std::move(arguments.snapshot), std::move(arguments.refreshAccess));
}

RolesViewModel *modelOf(foundation::DisposeGuard &model)
{
    return qobject_cast<RolesViewModel *>(&model);
}

QCoro::Task<> initialize(foundation::DisposeGuard &model)
{
    // Null for a foreign model; the caller still gets a task it can await.
    RolesViewModel *roles = modelOf(model);
    return roles ? roles->initialize() : nothingToDo();
}

QWidget *createView(foundation::DisposeGuard &model, QWidget *header)
{
    RolesViewModel *roles = modelOf(model);
    return roles ? new RolesView(roles, header) : nullptr;
}

} // namespace quorvine::tenancy::roles_management
