#pragma once

#include "foundation/json.h"

#include <QList>
#include <QString>

namespace quorvine::tenancy {

//! One permission of a module.
struct PermissionEntry
{
    //! Such as "SYSTEM_USER_MANAGEMENT.READ".
    QString permissionCode;
    QString permissionName;

    //! Reads permission_code and permission_name, then checks that module_id
    //! is an identifier text without keeping it. Throws FormatFailure.
    static PermissionEntry fromJson(const foundation::Json &map);

    friend bool operator==(const PermissionEntry &, const PermissionEntry &) = default;
};

//! A module with its permissions, offered when the permissions of a role are chosen.
struct PermissionModule
{
    QString moduleCode;
    QString moduleName;
    QList<PermissionEntry> permissions;

    //! Checks id (an identifier text, not kept), then reads module_code,
    //! module_name and the required list permissions. Throws FormatFailure.
    static PermissionModule fromJson(const foundation::Json &map);

    friend bool operator==(const PermissionModule &, const PermissionModule &) = default;
};

} // namespace quorvine::tenancy
