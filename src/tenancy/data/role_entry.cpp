/*
 * Builds a RoleEntry from one JSON object by passing each field through the shared readers.
 */
#include "tenancy/data/role_entry.h"

#include "foundation/json_readers.h"
#include "foundation/record_fields.h"

namespace quorvine::tenancy {

using namespace foundation;

RoleEntry RoleEntry::fromJson(const Json &map)
{
    // Braced initialisers run in listed order, so a bad id is reported before a bad role_name.
    return RoleEntry{
        .id = requiredId(map, "id"),
        .roleName = jsonString(map, "role_name"),
        .roleKind = jsonString(map, "role_kind"),
        .roleStatus = jsonString(map, "role_status"),
        .description = jsonOptionalString(map, "description"),
        .showInSidebar = optionalBool(map, "show_in_sidebar"),
    };
}

} // namespace quorvine::tenancy
