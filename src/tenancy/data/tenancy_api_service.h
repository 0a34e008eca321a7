#pragma once

#include "foundation/domain_id.h"
#include "foundation/json.h"
#include "tenancy/data/created_account.h"
#include "tenancy/data/directory_entry.h"
#include "tenancy/data/module_option.h"
#include "tenancy/data/ordered_set.h"
#include "tenancy/data/page_result.h"
#include "tenancy/data/permission_module.h"
#include "tenancy/data/role_binding_capabilities.h"
#include "tenancy/data/role_entry.h"
#include "tenancy/data/tenant_entry.h"
#include "tenancy/data/user_entry.h"
#include "tenancy/data/user_role_entry.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace quorvine::foundation {
class HttpApiClient;
}

namespace quorvine::tenancy {

//! The filters of the users list; also what a reorder of it sends along.
struct UserListQuery
{
    std::optional<foundation::DomainId> departmentId;
    //! Sent as `name` once trimmed, and only when something is left.
    QString keyword;
    qint64 page = 1;
    int pageSize = 10;
    std::optional<foundation::DomainId> positionId;
    //! Order by staff number: none for the service's order, true ascending, false descending.
    std::optional<bool> staffNoAscending;

    friend bool operator==(const UserListQuery &, const UserListQuery &) = default;
};

//! One operation per tenancy endpoint: users, roles with their permissions
//! and members, permission modules, companies with their module grants and
//! the module order, departments and positions. It builds the path, query or
//! body, sends it through the client and reads `data` into records; what to
//! send is decided by its callers. Paths are built only from identifier texts
//! and the two directory kind names; operator text goes into queries and bodies.
//!
//! Every ApiFailure of the client passes unchanged; a reply of the wrong shape
//! fails with the readers' FormatFailure. Nothing of the service is touched
//! once a request is on its way, so it may be destroyed while one runs.
class TenancyApiService
{
public:
    //! `client` must outlive the service.
    explicit TenancyApiService(foundation::HttpApiClient &client);

    // -- users ---------------------------------------------------------------
    //! GET "/users": page, page_size, include_deleted (false), name, department_id,
    //! position_id, and sort_by "staff_no" with sort_order "asc"/"desc" when ordered.
    QCoro::Task<PageResult<UserEntry>> users(UserListQuery query);
    //! POST "/users"; the reply holds the new user under `user`.
    QCoro::Task<CreatedAccount> createUser(foundation::Json body);
    //! PUT "/users/{id}".
    QCoro::Task<> editUser(foundation::DomainId id, foundation::Json body);
    //! PUT "/users/{id}/status" with {status}.
    QCoro::Task<> userStatus(foundation::DomainId id, QString status);
    //! DELETE "/users/{id}".
    QCoro::Task<> deleteUser(foundation::DomainId id);
    //! PUT "/users/{id}/password" without a body.
    QCoro::Task<> resetPassword(foundation::DomainId id);
    //! PUT "/users/order".
    QCoro::Task<> reorderUsers(foundation::Json body);
    //! PUT "/users/{id}/roles" with {role_ids} in the set's order.
    QCoro::Task<> assignRoles(foundation::DomainId id, OrderedSet<QString> roleIds);
    //! GET "/users/{id}/role-options".
    QCoro::Task<QList<RoleOption>> userRoleOptions(foundation::DomainId id);
    //! GET "/users/role-options": the roles a new user may get.
    QCoro::Task<QList<RoleOption>> newUserRoleOptions();
    //! GET "/users/{id}/role-permissions".
    QCoro::Task<QList<UserRoleEntry>> userRolePermissions(foundation::DomainId id);

    // -- roles ---------------------------------------------------------------
    //! GET "/roles", with `name` only for a keyword that is not blank.
    QCoro::Task<QList<RoleEntry>> roles(QString keyword);
    //! POST "/roles".
    QCoro::Task<> createRole(foundation::Json body);
    //! PUT "/roles/{id}".
    QCoro::Task<> editRole(foundation::DomainId id, foundation::Json body);
    //! DELETE "/roles/{id}".
    QCoro::Task<> deleteRole(foundation::DomainId id);
    //! GET "/roles/{id}/users": page, page_size, name.
    QCoro::Task<PageResult<RoleUserEntry>> roleUsers(foundation::DomainId roleId, QString keyword, qint64 page,
                                                     int pageSize);
    //! PUT "/roles/{roleId}/users/{userId}" with {bound}.
    QCoro::Task<> setRoleUserBinding(foundation::DomainId roleId, foundation::DomainId userId, bool bound);
    //! GET "/roles/{id}/permissions": a list of codes; a repeated code keeps
    //! its first place, an element that is not text fails with "权限编码格式不正确".
    QCoro::Task<OrderedSet<QString>> rolePermissions(foundation::DomainId id);
    //! PUT "/roles/{id}/permissions" with {permission_codes} in the set's order.
    QCoro::Task<> assignPermissions(foundation::DomainId id, OrderedSet<QString> codes);
    //! PUT "/roles/{id}/sidebar-visibility" with {visible}.
    QCoro::Task<> setRoleSidebarVisibility(foundation::DomainId id, bool visible);
    //! GET "/permission-modules" with role_id.
    QCoro::Task<QList<PermissionModule>> permissionModules(foundation::DomainId roleId);

    // -- companies and modules -----------------------------------------------
    //! GET "/platform/tenants": page, page_size, name.
    QCoro::Task<PageResult<TenantEntry>> tenants(QString keyword, qint64 page, int pageSize);
    //! POST "/platform/tenants"; the reply holds {administrator: {user: {...}}}.
    QCoro::Task<CreatedAccount> createTenant(foundation::Json body);
    //! PUT "/platform/tenants/{id}" with {name} exactly as handed in (not trimmed).
    QCoro::Task<> editTenant(foundation::DomainId id, QString name);
    //! PUT "/platform/tenants/{id}/status" with {status}.
    QCoro::Task<> tenantStatus(foundation::DomainId id, QString status);
    //! DELETE "/platform/tenants/{id}".
    QCoro::Task<> deleteTenant(foundation::DomainId id);
    //! PUT "/platform/tenants/order".
    QCoro::Task<> reorderTenants(foundation::Json body);
    //! GET "/platform/tenants/{id}/available-modules".
    QCoro::Task<QList<ModuleOption>> modules(foundation::DomainId tenantId);
    //! GET "/platform/tenants/{id}/entitlements".
    QCoro::Task<QList<ModuleGrant>> grants(foundation::DomainId tenantId);
    //! PUT "/platform/tenants/{tenantId}/entitlements/{moduleId}".
    QCoro::Task<> grant(foundation::DomainId tenantId, foundation::DomainId moduleId, foundation::Json body);
    //! PUT "/platform/tenants/modules/{moduleId}" with {module_name, module_code}.
    QCoro::Task<> renameModule(ModuleOption module, QString name);
    //! PUT "/platform/tenants/module-order".
    QCoro::Task<> reorderModules(foundation::Json body);

    // -- departments and positions -------------------------------------------
    //! GET "/{kind}": include_inactive, name, department_id.
    QCoro::Task<QList<DirectoryEntry>> directory(DirectoryKind kind, std::optional<foundation::DomainId> departmentId,
                                                 bool includeInactive, QString keyword);
    //! POST "/{kind}" without an id, PUT "/{kind}/{id}" with one.
    QCoro::Task<> saveDirectory(DirectoryKind kind, std::optional<foundation::DomainId> id, foundation::Json body);
    //! DELETE "/{kind}/{id}".
    QCoro::Task<> deleteDirectory(DirectoryKind kind, foundation::DomainId id);
    //! PUT "/{kind}/order".
    QCoro::Task<> reorderDirectory(DirectoryKind kind, foundation::Json body);

private:
    foundation::HttpApiClient &_client;
};

} // namespace quorvine::tenancy
