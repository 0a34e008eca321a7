#include "analytics/data/user_invitee.h"

#include "foundation/domain_id.h"

namespace quorvine::analytics {

using namespace foundation;

UserInvitee UserInvitee::fromJson(const Json &map)
{
    requiredId(map);
    UserInvitee invitee;
    invitee.nickname = jsonOptionalString(map, "nickname").value_or(QString());
    invitee.sourceType = jsonOptionalString(map, "source_type");
    invitee.boundAt = optionalInstant(map, "bound_at");
    return invitee;
}

} // namespace quorvine::analytics
