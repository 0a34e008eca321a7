#include "tenancy/data/user_entry.h"

#include "foundation/json_readers.h"
#include "foundation/record_fields.h"

namespace quorvine::tenancy {

using namespace foundation;

// The braced initialisers below are evaluated in order, which is the order
// the fields are checked in.

UserAssignment UserAssignment::fromJson(const Json &map)
{
    return UserAssignment{
        .departmentId = requiredId(map, "department_id"),
        .departmentName = jsonString(map, "department_name"),
        .positionId = optionalId(map, "position_id"),
        .positionName = jsonOptionalString(map, "position_name"),
    };
}

UserEntry UserEntry::fromJson(const Json &map)
{
    return UserEntry{
        .id = requiredId(map, "id"),
        .username = jsonOptionalString(map, "username").value_or(QString()),
        .phone = jsonOptionalString(map, "phone").value_or(QString()),
        .nickname = jsonString(map, "nickname"),
        .staffNo = jsonOptionalString(map, "staff_no"),
        .status = jsonString(map, "status"),
        .managementRole = jsonOptionalString(map, "management_role"),
        // Absent means "not the sole one"; a null sent on purpose is a fault.
        .soleAdministrator = map.contains("sole_administrator") && jsonBool(map, "sole_administrator"),
        .email = jsonOptionalString(map, "email"),
        .assignments = readObjects<UserAssignment>(optionalList(map, "assignments")),
        .deleted = hasValue(map, "deleted_at"),
    };
}

} // namespace quorvine::tenancy
