/*
 * Passes the users module's view model around as a plain DisposeGuard: createModel makes it, and
 * initialize and createView cast it back before using it. Both throw for a guard of another type,
 * which owns can tell beforehand.
 */
#include "tenancy/users_page.h"

#include "foundation/failure.h"
#include "tenancy/data/repositories/tenancy_repositories.h"
#include "tenancy/models/users_view_model.h"
#include "tenancy/ui/users/users_view.h"

namespace quorvine::tenancy::users_page {

namespace {

QCoro::Task<> noRefresh()
{
    co_return;
}

UsersViewModel &usersOf(foundation::DisposeGuard &model)
{
    auto *users = dynamic_cast<UsersViewModel *>(&model);
    if (!users)
        throw foundation::ArgumentFailure(QStringLiteral("不是用户管理的视图模型"));
    return *users;
}

} // namespace

foundation::DisposeGuard *createModel(const TenancyRepositories &repositories, ManagementPageArguments arguments)
{
    // The lambda keeps its own copy, as arguments ends with this call; an empty callback becomes a
    // finished task.
    AccessRefresh refresh = std::move(arguments.refreshAccess);
    return new UsersViewModel(repositories.users(), std::move(arguments.snapshot), repositories.directory(),
                              [refresh]() { return refresh ? refresh() : noRefresh(); });
}

bool owns(const foundation::DisposeGuard &model)
{
    return dynamic_cast<const UsersViewModel *>(&model) != nullptr;
}

QCoro::Task<> initialize(foundation::DisposeGuard &model)
{
    // Not a coroutine, so a wrong model throws at the call, not at the await.
    return usersOf(model).initialize();
}

QWidget *createView(foundation::DisposeGuard &model, QWidget *header)
{
    return new UsersView(&usersOf(model), header);
}

} // namespace quorvine::tenancy::users_page
