/*
 * Feeds the resource view model with one user's roles by running the loader it was given, and
 * fails when there is none.
 */
#include "tenancy/models/user_permissions_view_model.h"

#include "foundation/failure.h"

namespace quorvine::tenancy {

namespace {

QCoro::Task<QList<UserRoleEntry>> load(UserPermissionsViewModel::Loader loader)
{
    if (!loader)
        throw foundation::StateFailure(QStringLiteral("没有查看用户权限"));
    auto loading = loader();
    QList<UserRoleEntry> roles = co_await std::move(loading);
    co_return roles;
}

} // namespace

UserPermissionsViewModel::UserPermissionsViewModel(Loader loader, QObject *parent)
    : ResourceViewModel(parent)
    , _loader(std::move(loader))
{
}

QCoro::Task<QList<UserRoleEntry>> UserPermissionsViewModel::fetch()
{
    // The coroutine receives its own copy of the loader, independent of this model's lifetime.
    return load(_loader);
}

} // namespace quorvine::tenancy
