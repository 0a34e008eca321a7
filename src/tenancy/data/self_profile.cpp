/*
 * Builds the operator's SelfProfile from one JSON object through the shared field readers.
 */
#include "tenancy/data/self_profile.h"

#include "foundation/json_readers.h"
#include "foundation/record_fields.h"

namespace quorvine::tenancy {

using namespace foundation;

SelfProfile SelfProfile::fromJson(const Json &map)
{
    // Initialisers run in listed order, so a bad user_id is reported before a bad tenant_id.
    return SelfProfile{
        .userId = requiredId(map, "user_id"),
        .tenantId = requiredId(map, "tenant_id"),
        .nickname = jsonString(map, "nickname"),
        .avatarUrl = jsonOptionalString(map, "avatar_url"),
        .phone = jsonOptionalString(map, "phone"),
        .email = jsonOptionalString(map, "email"),
    };
}

} // namespace quorvine::tenancy
