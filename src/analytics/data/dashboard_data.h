#pragma once

#include "analytics/data/repositories/remote_dashboard_repository.h"
#include "analytics/data/services/dashboard_api_service.h"

namespace quorvine::analytics {

//! The dashboard's road to the service, made once per window: the service
//! client and the repository over it, which the project-users services hold
//! for the dashboard page.
class DashboardData
{
public:
    //! `client` must outlive the object.
    explicit DashboardData(foundation::HttpApiClient &client);
    DashboardData(const DashboardData &) = delete;
    DashboardData &operator=(const DashboardData &) = delete;

    DashboardApiService &service() { return _service; }
    DashboardRepository &repository() { return _repository; }

private:
    DashboardApiService _service;
    RemoteDashboardRepository _repository;
};

} // namespace quorvine::analytics
