#pragma once

#include <QCoroTask>

namespace quorvine::marketing {

//! Where the number of pending KOL withdrawal tasks is read. The marketing
//! repository answers it; the workspace's badge only needs this.
class WithdrawTaskCounter
{
public:
    virtual ~WithdrawTaskCounter();

    //! The integer `pending` of the withdrawal-task summary.
    virtual QCoro::Task<qint64> withdrawTaskSummary() = 0;
};

} // namespace quorvine::marketing
