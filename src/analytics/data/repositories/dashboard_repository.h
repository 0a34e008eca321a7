#pragma once

#include "analytics/data/dashboard_period.h"
#include "analytics/data/orvik_dashboard.h"

#include <QCoroTask>

namespace quorvine::analytics {

//! Where the dashboard view model reads the dashboard of a period. No state,
//! no cache, no retry: the ApiFailure of the request and the FormatFailure of
//! the first bad key reach the caller through the task.
class DashboardRepository
{
public:
    virtual ~DashboardRepository();

    virtual QCoro::Task<OrvikDashboard> load(DashboardPeriod period) = 0;
};

} // namespace quorvine::analytics
