#pragma once

#include "foundation/domain_id.h"
#include "tenancy/data/ordered_set.h"
#include "tenancy/data/page_result.h"
#include "tenancy/data/permission_module.h"
#include "tenancy/data/role_binding_capabilities.h"
#include "tenancy/data/role_entry.h"
#include "tenancy/data/tenancy_drafts.h"

#include <QCoroTask>
#include <QList>
#include <QString>

namespace quorvine::tenancy {

//! The roles of the operator's company, their members and permissions.
//! Stateless like every tenancy repository; failures reach the caller.
class RoleRepository
{
public:
    virtual ~RoleRepository() = default;

    //! All roles whose name matches `keyword` (blank: all).
    virtual QCoro::Task<QList<RoleEntry>> list(QString keyword) = 0;
    //! Sends the name and the description (null when none).
    virtual QCoro::Task<> create(RoleDraft draft) = 0;
    //! Sends the name, the description and the status (each null when none).
    virtual QCoro::Task<> update(foundation::DomainId id, RoleDraft draft) = 0;
    virtual QCoro::Task<> remove(foundation::DomainId id) = 0;
    //! One page of the users that are, or could be, members of the role.
    virtual QCoro::Task<PageResult<RoleUserEntry>> users(foundation::DomainId roleId, QString keyword, qint64 page,
                                                         int pageSize) = 0;
    virtual QCoro::Task<> setUserBinding(foundation::DomainId roleId, foundation::DomainId userId, bool bound) = 0;
    //! Replaces the role's permission codes, sent in the set's order.
    virtual QCoro::Task<> assignPermissions(foundation::DomainId id, OrderedSet<QString> codes) = 0;
    //! The role's permission codes in the service's order.
    virtual QCoro::Task<OrderedSet<QString>> assignedPermissions(foundation::DomainId id) = 0;
    //! The modules and permissions a role may be given.
    virtual QCoro::Task<QList<PermissionModule>> permissionModules(foundation::DomainId roleId) = 0;
    virtual QCoro::Task<> setSidebarVisibility(foundation::DomainId id, bool visible) = 0;
};

} // namespace quorvine::tenancy
