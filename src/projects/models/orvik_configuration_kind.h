#pragma once

#include <QList>
#include <QString>

namespace quorvine::projects {

//! The two lists of the model configuration page, in the order of its tabs.
enum class OrvikConfigurationKind { Models, RouteChains };

//! Both kinds, models first.
const QList<OrvikConfigurationKind> &orvikConfigurationKinds();
//! "models" or "route-chains".
QString orvikConfigurationKindCode(OrvikConfigurationKind kind);
//! "模型配置" or "降级链配置", shown on the page's tabs.
QString orvikConfigurationKindLabel(OrvikConfigurationKind kind);

} // namespace quorvine::projects
