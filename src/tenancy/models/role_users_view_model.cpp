/*
 * Offers the users of a role for binding and unbinding. Reads run through `fetch` with the current
 * keyword and page, while a change passes `canChange` and is then handed by `toggle` to `mutate`
 * as an action. The access snapshot is copied at construction and not replaced here, so a change
 * of the operator's rights doesn't reach this object.
 */
#include "tenancy/models/role_users_view_model.h"

#include "tenancy/models/refused.h"

namespace quorvine::tenancy {

namespace {

const QString roleRead = QStringLiteral("SYSTEM_ROLE_PERMISSION.READ");
const QString userRead = QStringLiteral("SYSTEM_USER_MANAGEMENT.READ");
const QString userWrite = QStringLiteral("SYSTEM_USER_MANAGEMENT.WRITE");

// A failed binding throws at its await, so the access refresh runs only after a successful change.
QCoro::Task<> changeBinding(std::shared_ptr<RoleRepository> roles, foundation::DomainId roleId,
                            foundation::DomainId userId, bool bound, RoleUsersViewModel::Refresh refreshAccess)
{
    auto binding = roles->setUserBinding(roleId, userId, bound);
    co_await std::move(binding);
    if (refreshAccess) {
        auto refresh = refreshAccess();
        co_await std::move(refresh);
    }
}

} // namespace

RoleUsersViewModel::RoleUsersViewModel(std::shared_ptr<RoleRepository> roles, RoleEntry role,
                                       authorization::AccessSnapshot snapshot, Refresh refreshAccess,
                                       QObject *parent)
    : PagedViewModel(parent)
    , _roles(std::move(roles))
    , _role(std::move(role))
    , _snapshot(std::move(snapshot))
    , _refreshAccess(std::move(refreshAccess))
{
}

QStringList RoleUsersViewModel::readPermissions() const
{
    return {roleRead, userRead};
}

QCoro::Task<RoleUsersViewModel::Page> RoleUsersViewModel::fetch()
{
    return _roles->users(_role.id, _keyword, page(), pageSize());
}

QCoro::Task<> RoleUsersViewModel::search(QString text)
{
    if (disposed() || saving() || !canRead())
        return nothingToDo();
    // Stored before the page reset because `fetch` reads the keyword from this member.
    _keyword = text.trimmed();
    return resetPage();
}

bool RoleUsersViewModel::canChange(const RoleUserEntry &entry) const
{
    if (!canRead() || !_snapshot.administrator() || !_snapshot.allows(userWrite))
        return false;
    const UserEntry &user = entry.user;
    if (user.deleted || user.superAdministrator())
        return false;
    // A user who holds a management role can be changed by a super administrator only.
    if (!_snapshot.superAdministrator() && user.managementRole && !user.managementRole->isEmpty())
        return false;
    // The entry's own state picks the capability: a bound user needs `canUnbind`, an unbound one
    // `canBind`.
    return entry.capabilities.assigned ? entry.capabilities.canUnbind : entry.capabilities.canBind;
}

QCoro::Task<bool> RoleUsersViewModel::toggle(RoleUserEntry entry)
{
    if (!canChange(entry) || loading())
        return refused();
    const bool self = entry.user.id == _snapshot.userId();
    // For another user `refresh` stays empty and `changeBinding` skips it. The lambda passes its
    // captures by value into that coroutine's frame, so the task doesn't need the lambda to stay
    // alive.
    Action action = [roles = _roles, roleId = _role.id, userId = entry.user.id,
                     bound = !entry.capabilities.assigned, refresh = self ? _refreshAccess : Refresh()]() {
        return changeBinding(roles, roleId, userId, bound, refresh);
    };
    return mutate(std::move(action));
}

} // namespace quorvine::tenancy
