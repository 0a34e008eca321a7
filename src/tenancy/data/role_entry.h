#pragma once

#include "foundation/domain_id.h"
#include "foundation/json.h"

#include <QString>

#include <optional>

namespace quorvine::tenancy {

//! A role of the operator's company.
struct RoleEntry
{
    foundation::DomainId id;
    QString roleName;
    //! "CUSTOM" for a role the company made; "ADMINISTRATOR" and
    //! "SUPER_ADMINISTRATOR" for the built-in ones.
    QString roleKind;
    //! "ENABLED" or "DISABLED".
    QString roleStatus;
    std::optional<QString> description;
    bool showInSidebar = false;

    //! The company may edit and delete the role.
    bool isMutable() const { return roleKind == QStringLiteral("CUSTOM"); }
    bool administrator() const { return roleKind == QStringLiteral("ADMINISTRATOR"); }

    //! Reads id, role_name, role_kind, role_status, description,
    //! show_in_sidebar (missing or null: false) in that order; throws FormatFailure.
    static RoleEntry fromJson(const foundation::Json &map);

    friend bool operator==(const RoleEntry &, const RoleEntry &) = default;
};

} // namespace quorvine::tenancy
