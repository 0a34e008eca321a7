/*
 * Picks a fallback picture path from an optional gender; the comparison is case-sensitive, so
 * "male" gets the female picture.
 */
#include "app/workspace/rail/account_avatar_asset.h"

namespace quorvine::app {

QString accountAvatarAsset(const std::optional<QString> &gender)
{
    if (gender && *gender == QLatin1String("MALE"))
        return QStringLiteral("assets/images/avatar-male.png");
    return QStringLiteral("assets/images/avatar-female.png");
}

} // namespace quorvine::app
