#pragma once

#include <QCoroTask>

namespace quorvine::finance {

//! Where the number of business flows awaiting the operator is read. The
//! finance repository answers it; the workspace's badge only needs this.
class FinancePendingCounter
{
public:
    virtual ~FinancePendingCounter();

    //! The integer `pending` of the pending-flow summary.
    virtual QCoro::Task<qint64> pendingCount() = 0;
};

} // namespace quorvine::finance
