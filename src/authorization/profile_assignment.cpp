/*
 * Reads one assignment from JSON; a reader that throws leaves the caller without a half-filled
 * record.
 */
#include "authorization/profile_assignment.h"

#include "foundation/json_readers.h"

namespace quorvine::authorization {

using namespace foundation;

ProfileAssignment ProfileAssignment::fromJson(const Json &map)
{
    ProfileAssignment assignment;
    assignment.departmentName = jsonString(map, "department_name");
    // An assignment without a position keeps this empty.
    assignment.positionName = jsonOptionalString(map, "position_name");
    return assignment;
}

} // namespace quorvine::authorization
