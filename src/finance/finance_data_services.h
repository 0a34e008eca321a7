#pragma once

namespace quorvine::finance {

class FinancePendingCounter;

//! What the workspace needs of the finance data: the finance repository's
//! count of flows awaiting the operator, for the sidebar badge. The same
//! repository (made once over the service client, never disposed) serves the
//! flow, category and channel-account screens of FinanceFlowServices and
//! FinanceAccountServices.
class FinanceDataServices
{
public:
    virtual ~FinanceDataServices();

    virtual FinancePendingCounter &pendingFlows() = 0;
};

} // namespace quorvine::finance
