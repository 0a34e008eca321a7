/*
 * Carries out the role operations by passing them to the shared service client. Creating and
 * updating first build a JSON body from the draft and then await the service's task. The other
 * methods are plain functions that return the service's own task, so no second coroutine stands
 * between the caller and the result.
 */
#include "tenancy/data/repositories/remote_role_repository.h"

#include "tenancy/data/json_values.h"
#include "tenancy/data/tenancy_api_service.h"

namespace quorvine::tenancy {

using namespace foundation;

RemoteRoleRepository::RemoteRoleRepository(std::shared_ptr<TenancyApiService> service)
    : _service(std::move(service))
{
}

QCoro::Task<QList<RoleEntry>> RemoteRoleRepository::list(QString keyword)
{
    return _service->roles(std::move(keyword));
}

// The draft's status is not read here; it is sent by update alone. The draft is a by-value
// parameter and so lives in the coroutine's frame, not in the caller's.
QCoro::Task<> RemoteRoleRepository::create(RoleDraft draft)
{
    Json body = Json::object();
    body["name"] = jsonText(draft.name);
    body["description"] = jsonTextOrNull(draft.description);
    auto reply = _service->createRole(std::move(body));
    co_await std::move(reply);
}

QCoro::Task<> RemoteRoleRepository::update(DomainId id, RoleDraft draft)
{
    Json body = Json::object();
    body["name"] = jsonText(draft.name);
    body["description"] = jsonTextOrNull(draft.description);
    // Written even without a value, as null, so the key is present in every update.
    body["status"] = jsonTextOrNull(draft.status);
    auto reply = _service->editRole(std::move(id), std::move(body));
    // Awaiting rethrows a failure of the request into this task, from where it reaches whoever
    // awaits the update.
    co_await std::move(reply);
}

QCoro::Task<> RemoteRoleRepository::remove(DomainId id)
{
    return _service->deleteRole(std::move(id));
}

QCoro::Task<PageResult<RoleUserEntry>> RemoteRoleRepository::users(DomainId roleId, QString keyword, qint64 page,
                                                                   int pageSize)
{
    // Page and size go on as given; no range is enforced at this level.
    return _service->roleUsers(std::move(roleId), std::move(keyword), page, pageSize);
}

QCoro::Task<> RemoteRoleRepository::setUserBinding(DomainId roleId, DomainId userId, bool bound)
{
    // One call serves both directions: bound true adds the user to the role, false takes the user
    // out.
    return _service->setRoleUserBinding(std::move(roleId), std::move(userId), bound);
}

QCoro::Task<> RemoteRoleRepository::assignPermissions(DomainId id, OrderedSet<QString> codes)
{
    return _service->assignPermissions(std::move(id), std::move(codes));
}

QCoro::Task<OrderedSet<QString>> RemoteRoleRepository::assignedPermissions(DomainId id)
{
    return _service->rolePermissions(std::move(id));
}

QCoro::Task<QList<PermissionModule>> RemoteRoleRepository::permissionModules(DomainId roleId)
{
    return _service->permissionModules(std::move(roleId));
}

QCoro::Task<> RemoteRoleRepository::setSidebarVisibility(DomainId id, bool visible)
{
    return _service->setRoleSidebarVisibility(std::move(id), visible);
}

} // namespace quorvine::tenancy
