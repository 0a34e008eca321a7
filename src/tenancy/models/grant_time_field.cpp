/*
 * Maps a grant time to its display label and its member name; any value but `startsAt` gives the
 * expiry texts.
 */
#include "tenancy/models/grant_time_field.h"

namespace quorvine::tenancy {

QString grantTimeLabel(GrantTimeField field)
{
    return field == GrantTimeField::startsAt ? QStringLiteral("生效时间") : QStringLiteral("到期时间");
}

QString grantTimeMember(GrantTimeField field)
{
    return field == GrantTimeField::startsAt ? QStringLiteral("startsAt") : QStringLiteral("expiresAt");
}

} // namespace quorvine::tenancy
