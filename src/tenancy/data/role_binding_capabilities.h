#pragma once

#include "foundation/json.h"
#include "tenancy/data/role_entry.h"
#include "tenancy/data/user_entry.h"

#include <QString>

#include <optional>

namespace quorvine::tenancy {

//! One role-user binding as the service judges it for the operator.
struct RoleBindingCapabilities
{
    //! The user holds the role.
    bool assigned = false;
    //! The binding is in force now.
    bool effective = false;
    bool canBind = false;
    bool canUnbind = false;
    //! The service's explanation when a change is not allowed.
    std::optional<QString> reason;

    //! Reads assigned, effective, can_bind, can_unbind, reason, then checks
    //! starts_at and expires_at (when not null they must be instants) without
    //! keeping them. Throws FormatFailure.
    static RoleBindingCapabilities fromJson(const foundation::Json &map);

    friend bool operator==(const RoleBindingCapabilities &, const RoleBindingCapabilities &) = default;
};

//! A user as a candidate member of one role: the user under `user`, the
//! binding keys beside it.
struct RoleUserEntry
{
    UserEntry user;
    RoleBindingCapabilities capabilities;

    static RoleUserEntry fromJson(const foundation::Json &map);

    friend bool operator==(const RoleUserEntry &, const RoleUserEntry &) = default;
};

//! A role offered to one user: the role keys and the binding keys in one object.
struct RoleOption
{
    RoleEntry role;
    RoleBindingCapabilities capabilities;

    static RoleOption fromJson(const foundation::Json &map);

    friend bool operator==(const RoleOption &, const RoleOption &) = default;
};

} // namespace quorvine::tenancy
