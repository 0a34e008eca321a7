#pragma once

#include "foundation/domain_id.h"
#include "foundation/json.h"

#include <QString>

namespace quorvine::authorization {

//! A role shown beside the sidebar.
struct SidebarRole
{
    foundation::DomainId id;
    QString roleName;

    //! Reads an element of `sidebar_roles`; throws FormatFailure.
    static SidebarRole fromJson(const foundation::Json &map);

    friend bool operator==(const SidebarRole &, const SidebarRole &) = default;
};

} // namespace quorvine::authorization
