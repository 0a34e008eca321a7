/*
 * Reads one sidebar role from JSON.
 */
#include "authorization/sidebar_role.h"

#include "foundation/json_readers.h"

namespace quorvine::authorization {

using namespace foundation;

SidebarRole SidebarRole::fromJson(const Json &map)
{
    const auto found = map.find("id");
    // A missing id is passed on as JSON null, so absent and null ids are judged alike.
    DomainId id = DomainId::fromJson(found == map.end() ? Json() : *found);
    QString roleName = jsonString(map, "role_name");
    return SidebarRole{std::move(id), std::move(roleName)};
}

} // namespace quorvine::authorization
