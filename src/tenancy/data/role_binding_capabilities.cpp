/*
 * Reads role bindings from JSON, alone or together with the user or role they belong to; the
 * combined readers reuse the binding reader on the same object.
 */
#include "tenancy/data/role_binding_capabilities.h"

#include "foundation/json_readers.h"
#include "foundation/record_fields.h"

namespace quorvine::tenancy {

using namespace foundation;

RoleBindingCapabilities RoleBindingCapabilities::fromJson(const Json &map)
{
    // Braced initialisers run in the order written, so the first malformed key is the one
    // reported.
    RoleBindingCapabilities capabilities{
        .assigned = jsonBool(map, "assigned"),
        .effective = jsonBool(map, "effective"),
        .canBind = jsonBool(map, "can_bind"),
        .canUnbind = jsonBool(map, "can_unbind"),
        .reason = jsonOptionalString(map, "reason"),
    };
    // Checked so that a malformed window fails the reply, though not kept.
    optionalInstant(map, "starts_at");
    optionalInstant(map, "expires_at");
    return capabilities;
}

RoleUserEntry RoleUserEntry::fromJson(const Json &map)
{
    // Only the user is nested; the binding keys are read from the outer object.
    return RoleUserEntry{
        .user = UserEntry::fromJson(jsonObject(fieldOf(map, "user"))),
        .capabilities = RoleBindingCapabilities::fromJson(map),
    };
}

RoleOption RoleOption::fromJson(const Json &map)
{
    return RoleOption{
        .role = RoleEntry::fromJson(map),
        .capabilities = RoleBindingCapabilities::fromJson(map),
    };
}

} // namespace quorvine::tenancy
