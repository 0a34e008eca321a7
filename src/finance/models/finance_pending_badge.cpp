/*
 * Supplies the polled badge with its number: the base class gets the 60-second interval, and
 * readCount hands the counter's task straight back.
 */
#include "finance/models/finance_pending_badge.h"

#include "finance/data/finance_pending_counter.h"

namespace quorvine::finance {

FinancePendingBadge::FinancePendingBadge(FinancePendingCounter &counter, foundation::Scheduler &scheduler,
                                         QObject *parent)
    : PolledCountBadge(scheduler, interval, parent)
    , _counter(counter)
{
}

QCoro::Task<qint64> FinancePendingBadge::readCount()
{
    return _counter.pendingCount();
}

} // namespace quorvine::finance
