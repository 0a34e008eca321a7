/*
 * Reads grantable modules and a company's grants through the shared field readers, where the first
 * bad field ends the read.
 */
#include "tenancy/data/module_option.h"

#include "foundation/json_readers.h"
#include "foundation/record_fields.h"

namespace quorvine::tenancy {

using namespace foundation;

ModuleOption ModuleOption::fromJson(const Json &map)
{
    // The type test comes first, so a number, null or missing audience reads false instead of
    // failing. The comparison is exact: "platform" in lower case is false too.
    const auto platform = [](const Json &audience) { return audience.is_string() && audience == "PLATFORM"; };
    return ModuleOption{
        .id = requiredId(map, "id"),
        .moduleName = jsonString(map, "module_name"),
        .moduleCode = jsonString(map, "module_code"),
        .builtin = jsonBool(map, "builtin"),
        .platformAudience = platform(fieldOf(map, "module_audience")),
    };
}

ModuleGrant ModuleGrant::fromJson(const Json &map)
{
    return ModuleGrant{
        .moduleId = requiredId(map, "module_id"),
        .entitlementStatus = jsonString(map, "entitlement_status"),
        .startsAt = optionalInstant(map, "starts_at"),
        .expiresAt = optionalInstant(map, "expires_at"),
    };
}

} // namespace quorvine::tenancy
