/*
 * Anchors the service interface by defining its virtual destructor out of line.
 */
#include "analytics/project_users_services.h"

namespace quorvine::analytics {

ProjectUsersServices::~ProjectUsersServices() = default;

} // namespace quorvine::analytics
