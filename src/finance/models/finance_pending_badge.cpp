#include "finance/models/finance_pending_badge.h"

#include "finance/data/finance_pending_counter.h"

namespace quorvine::finance {

FinancePendingBadge::FinancePendingBadge(FinancePendingCounter &counter, foundation::Scheduler &scheduler,
                                         QObject *parent)
    : CountBadge(parent)
    , _counter(counter)
    , _scheduler(scheduler)
{
}

void FinancePendingBadge::start()
{
    startPolling(_scheduler, interval);
    refreshDetached();
}

QCoro::Task<qint64> FinancePendingBadge::readCount()
{
    return _counter.pendingCount();
}

} // namespace quorvine::finance
