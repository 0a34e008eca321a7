/*
 * Provides the access codes for the role and user areas and a builder for one role in a list
 * reply. The defaults give an enabled custom role with no description that stays out of the
 * sidebar.
 */
#pragma once

// Role replies and access codes shared by the roles tests.

#include "foundation/json.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quorvine::testing {

inline const QString roleRead = QStringLiteral("SYSTEM_ROLE_PERMISSION.READ");
inline const QString roleWrite = QStringLiteral("SYSTEM_ROLE_PERMISSION.WRITE");
// Kept apart from the role codes, so a test can grant one area without the other.
inline const QString userRead = QStringLiteral("SYSTEM_USER_MANAGEMENT.READ");
inline const QString userWrite = QStringLiteral("SYSTEM_USER_MANAGEMENT.WRITE");

//! A role object of the list reply.
inline foundation::Json roleJson(const char *roleId, const char *name, const char *kind = "CUSTOM",
                                 const char *status = "ENABLED", std::optional<const char *> description = std::nullopt,
                                 bool sidebar = false)
{
    foundation::Json value = foundation::Json::object();
    value["id"] = roleId;
    value["role_name"] = name;
    value["role_kind"] = kind;
    value["role_status"] = status;
    // The key is sent even without a description, holding null; passing "" sends an empty string
    // instead.
    value["description"] = description ? foundation::Json(*description) : foundation::Json(nullptr);
    value["show_in_sidebar"] = sidebar;
    return value;
}

} // namespace quorvine::testing
