#pragma once

#include "finance/data/finance_overview.h"
#include "finance/data/finance_trend.h"

namespace quorvine::finance {

//! The top of the finance page, joined from the overview and the trend replies.
struct FinanceDashboard
{
    FinanceOverview overview{};
    FinanceTrend trend{};

    friend bool operator==(const FinanceDashboard &, const FinanceDashboard &) = default;
};

} // namespace quorvine::finance
