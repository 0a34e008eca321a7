/*
 * Reads modules with their nested permissions; one malformed permission fails the whole module,
 * since `readObjects` returns no partial list.
 */
#include "tenancy/data/permission_module.h"

#include "foundation/json_readers.h"
#include "foundation/record_fields.h"

namespace quorvine::tenancy {

using namespace foundation;

PermissionEntry PermissionEntry::fromJson(const Json &map)
{
    PermissionEntry permission{
        .permissionCode = jsonString(map, "permission_code"),
        .permissionName = jsonString(map, "permission_name"),
    };
    // Called only for its exception; without it a permission lacking `module_id` would be
    // accepted.
    requiredId(map, "module_id");
    return permission;
}

PermissionModule PermissionModule::fromJson(const Json &map)
{
    // Runs before the other reads, so a bad `id` is reported ahead of a bad permission.
    requiredId(map, "id");
    return PermissionModule{
        .moduleCode = jsonString(map, "module_code"),
        .moduleName = jsonString(map, "module_name"),
        .permissions = readObjects<PermissionEntry>(jsonList(fieldOf(map, "permissions"))),
    };
}

} // namespace quorvine::tenancy
