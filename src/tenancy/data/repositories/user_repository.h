#pragma once

#include "foundation/domain_id.h"
#include "tenancy/data/created_account.h"
#include "tenancy/data/ordered_set.h"
#include "tenancy/data/page_result.h"
#include "tenancy/data/role_binding_capabilities.h"
#include "tenancy/data/tenancy_api_service.h"
#include "tenancy/data/tenancy_drafts.h"
#include "tenancy/data/user_entry.h"
#include "tenancy/data/user_role_entry.h"

#include <QCoroTask>
#include <QList>
#include <QString>

namespace quorvine::tenancy {

//! The users of the operator's company. Implementations keep no state, cache
//! nothing and catch nothing: ApiFailure and the readers' FormatFailure reach
//! the caller, always through the task.
class UserRepository
{
public:
    virtual ~UserRepository() = default;

    //! One page of users, filtered and ordered as `query` says.
    virtual QCoro::Task<PageResult<UserEntry>> list(UserListQuery query) = 0;
    //! Creates the user with its roles and, when the draft has a list, its assignments.
    virtual QCoro::Task<CreatedAccount> create(UserDraft draft) = 0;
    //! Saves the draft's fields; the phone only when the draft has one, never roles.
    virtual QCoro::Task<> update(foundation::DomainId id, UserDraft draft) = 0;
    //! "ENABLED" or "DISABLED".
    virtual QCoro::Task<> setStatus(foundation::DomainId id, QString status) = 0;
    virtual QCoro::Task<> remove(foundation::DomainId id) = 0;
    virtual QCoro::Task<> resetPassword(foundation::DomainId id) = 0;
    //! Replaces the user's roles with `roleIds`, sent in the set's order.
    virtual QCoro::Task<> assignRoles(foundation::DomainId id, OrderedSet<foundation::DomainId> roleIds) = 0;
    //! Saves a dragged order of the page `list` describes (the list on screen).
    virtual QCoro::Task<> reorder(UserListQuery list, QList<foundation::DomainId> previousIds,
                                  QList<foundation::DomainId> orderedIds) = 0;
    //! The roles the user may be given, with the operator's binding rights.
    virtual QCoro::Task<QList<RoleOption>> roleOptions(foundation::DomainId id) = 0;
    //! The roles a new user may be given.
    virtual QCoro::Task<QList<RoleOption>> newUserRoleOptions() = 0;
    //! The user's roles with the modules and permissions each grants.
    virtual QCoro::Task<QList<UserRoleEntry>> rolePermissions(foundation::DomainId id) = 0;
};

} // namespace quorvine::tenancy
