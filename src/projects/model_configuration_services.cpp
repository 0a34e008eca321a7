/*
 * Defines the destructors of the two abstract service interfaces out of line.
 */
#include "projects/model_configuration_services.h"

namespace quorvine::projects {

ConfigurationListCache::~ConfigurationListCache() = default;
ModelConfigurationServices::~ModelConfigurationServices() = default;

} // namespace quorvine::projects
