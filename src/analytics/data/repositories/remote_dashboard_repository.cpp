#include "analytics/data/repositories/remote_dashboard_repository.h"

#include "analytics/data/services/dashboard_api_service.h"

namespace quorvine::analytics {

DashboardRepository::~DashboardRepository() = default;

RemoteDashboardRepository::RemoteDashboardRepository(DashboardApiService &service)
    : _service(service)
{
}

QCoro::Task<OrvikDashboard> RemoteDashboardRepository::load(DashboardPeriod period)
{
    auto reply = _service.load(period);
    const foundation::Json data = co_await std::move(reply);
    co_return OrvikDashboard::fromJson(data);
}

} // namespace quorvine::analytics
