/*
 * Parses one role of a user from a JSON object that carries the role's own keys beside `modules`;
 * each module hands its id down to its permissions.
 */
#include "tenancy/data/user_role_entry.h"

#include "foundation/json_readers.h"
#include "foundation/record_fields.h"

namespace quorvine::tenancy {

using namespace foundation;

UserRoleModule UserRoleModule::fromJson(const Json &map)
{
    DomainId id = requiredId(map, "id");
    QString moduleName = jsonString(map, "module_name");
    const Json list = jsonList(fieldOf(map, "permissions"));
    QList<PermissionEntry> permissions;
    permissions.reserve(qsizetype(list.size()));
    for (const Json &element : list) {
        Json permission = jsonObject(element);
        // Set before parsing and on the local copy; `id` is still needed for every element, so it
        // is moved only in the return.
        permission["module_id"] = id.toJson();
        permissions.append(PermissionEntry::fromJson(permission));
    }
    return UserRoleModule{std::move(id), std::move(moduleName), std::move(permissions)};
}

UserRoleEntry UserRoleEntry::fromJson(const Json &map)
{
    RoleEntry role = RoleEntry::fromJson(map);
    const bool effective = jsonBool(map, "effective");
    // Called for the check alone, as the result is dropped.
    optionalInstant(map, "starts_at");
    optionalInstant(map, "expires_at");
    return UserRoleEntry{std::move(role), effective, readObjects<UserRoleModule>(optionalList(map, "modules"))};
}

} // namespace quorvine::tenancy
