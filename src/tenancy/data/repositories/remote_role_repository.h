/*
 * Declares the role repository that forwards to the service client and keeps no other state.
 * Arguments are taken by value so that they can be moved on into the service call or live in the
 * coroutine's frame while a request is pending.
 */
#pragma once

#include "tenancy/data/repositories/role_repository.h"

#include <memory>

namespace quorvine::tenancy {

// Must stay in this namespace to match the real class; code that calls its members has to include
// the service header.
class TenancyApiService;

//! RoleRepository over the tenancy service client.
class RemoteRoleRepository final : public RoleRepository
{
public:
    explicit RemoteRoleRepository(std::shared_ptr<TenancyApiService> service);

    QCoro::Task<QList<RoleEntry>> list(QString keyword) override;
    QCoro::Task<> create(RoleDraft draft) override;
    QCoro::Task<> update(foundation::DomainId id, RoleDraft draft) override;
    QCoro::Task<> remove(foundation::DomainId id) override;
    QCoro::Task<PageResult<RoleUserEntry>> users(foundation::DomainId roleId, QString keyword, qint64 page,
                                                 int pageSize) override;
    QCoro::Task<> setUserBinding(foundation::DomainId roleId, foundation::DomainId userId, bool bound) override;
    QCoro::Task<> assignPermissions(foundation::DomainId id, OrderedSet<QString> codes) override;
    QCoro::Task<OrderedSet<QString>> assignedPermissions(foundation::DomainId id) override;
    QCoro::Task<QList<PermissionModule>> permissionModules(foundation::DomainId roleId) override;
    QCoro::Task<> setSidebarVisibility(foundation::DomainId id, bool visible) override;

private:
    // Shared ownership: the service stays alive at least as long as this repository, whichever
    // other holders let go first.
    std::shared_ptr<TenancyApiService> _service;
};

} // namespace quorvine::tenancy
