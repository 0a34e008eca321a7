#include "analytics/data/services/dashboard_api_service.h"

#include "foundation/http_api_client.h"
#include "foundation/json_readers.h"

namespace quorvine::analytics {

DashboardApiService::DashboardApiService(foundation::HttpApiClient &client)
    : _client(client)
{
}

QCoro::Task<foundation::Json> DashboardApiService::load(DashboardPeriod period)
{
    foundation::Json query = period.toQuery();
    auto reply = _client.request(QStringLiteral("GET"), QStringLiteral("/data-analysis/orvik/dashboard"),
                                 std::nullopt, std::move(query));
    std::optional<foundation::Json> data = co_await std::move(reply);
    co_return foundation::jsonObject(data ? std::move(*data) : foundation::Json());
}

} // namespace quorvine::analytics
