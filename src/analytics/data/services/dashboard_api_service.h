#pragma once

#include "analytics/data/dashboard_period.h"
#include "foundation/json.h"

#include <QCoroTask>

namespace quorvine::foundation {
class HttpApiClient;
}

namespace quorvine::analytics {

//! The one dashboard endpoint. Nothing of the service is touched once a
//! request is on its way, so it may be destroyed while one runs.
class DashboardApiService
{
public:
    //! `client` must outlive the service.
    explicit DashboardApiService(foundation::HttpApiClient &client);

    //! GET "/data-analysis/orvik/dashboard" with the period's query; the
    //! reply's data, which must be an object ("接口对象格式不正确").
    QCoro::Task<foundation::Json> load(DashboardPeriod period);

private:
    foundation::HttpApiClient &_client;
};

} // namespace quorvine::analytics
