#pragma once

#include "foundation/domain_id.h"
#include "foundation/json.h"
#include "tenancy/data/permission_module.h"
#include "tenancy/data/role_entry.h"

#include <QList>
#include <QString>

namespace quorvine::tenancy {

//! A module granted through one role of a user.
struct UserRoleModule
{
    foundation::DomainId id;
    //! The module's colon-separated menu path.
    QString moduleName;
    QList<PermissionEntry> permissions;

    //! Reads id, module_name and the required list permissions. Each
    //! permission is read from a copy whose module_id is this module's id, so
    //! the element's own module_id is never looked at. Throws FormatFailure.
    static UserRoleModule fromJson(const foundation::Json &map);

    friend bool operator==(const UserRoleModule &, const UserRoleModule &) = default;
};

//! One role of a user with what it grants.
struct UserRoleEntry
{
    RoleEntry role;
    //! The role is in force for the user now.
    bool effective = false;
    QList<UserRoleModule> modules;

    //! Reads the role keys, effective, checks starts_at and expires_at (not
    //! kept), then modules (missing or null: none). Throws FormatFailure.
    static UserRoleEntry fromJson(const foundation::Json &map);

    friend bool operator==(const UserRoleEntry &, const UserRoleEntry &) = default;
};

} // namespace quorvine::tenancy
