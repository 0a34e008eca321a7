#pragma once

#include "analytics/data/repositories/dashboard_repository.h"

namespace quorvine::analytics {

class DashboardApiService;

//! DashboardRepository over the dashboard service client.
class RemoteDashboardRepository final : public DashboardRepository
{
public:
    //! `service` must outlive the repository.
    explicit RemoteDashboardRepository(DashboardApiService &service);

    QCoro::Task<OrvikDashboard> load(DashboardPeriod period) override;

private:
    DashboardApiService &_service;
};

} // namespace quorvine::analytics
