/*
 * Turns a configuration kind into its code or its tab label, and hands out both kinds in tab order
 * from one static list.
 */
#include "projects/models/orvik_configuration_kind.h"

namespace quorvine::projects {

const QList<OrvikConfigurationKind> &orvikConfigurationKinds()
{
    static const QList<OrvikConfigurationKind> kinds{OrvikConfigurationKind::Models,
                                                     OrvikConfigurationKind::RouteChains};
    return kinds;
}

QString orvikConfigurationKindCode(OrvikConfigurationKind kind)
{
    // Anything but Models falls to the route-chain text.
    return kind == OrvikConfigurationKind::Models ? QStringLiteral("models") : QStringLiteral("route-chains");
}

QString orvikConfigurationKindLabel(OrvikConfigurationKind kind)
{
    return kind == OrvikConfigurationKind::Models ? QStringLiteral("模型配置") : QStringLiteral("降级链配置");
}

} // namespace quorvine::projects
