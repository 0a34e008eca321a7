/*
 * Builds the API service on the client and the repository on that service, which must therefore be
 * declared first.
 */
#include "analytics/data/dashboard_data.h"

namespace quorvine::analytics {

DashboardData::DashboardData(foundation::HttpApiClient &client)
    : _service(client)
    , _repository(_service)
{
}

} // namespace quorvine::analytics
