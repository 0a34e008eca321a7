/*
 * Feeds a count badge with the number of withdrawal tasks, read again on each batch of the events.
 */
#include "marketing/models/marketing_withdraw_badge.h"

#include "marketing/data/withdraw_task_counter.h"
#include "marketing/models/marketing_withdraw_events.h"

namespace quorvine::marketing {

MarketingWithdrawBadge::MarketingWithdrawBadge(WithdrawTaskCounter &counter, QObject *parent)
    : CountBadge(parent)
    , _counter(counter)
{
}

void MarketingWithdrawBadge::start(MarketingWithdrawEvents &events)
{
    if (disposed())
        return;
    // Connected before the read below, so a change during that read triggers another. A repeated
    // start() keeps the first connection and just reads again.
    if (!_subscription)
        _subscription = connect(&events, &MarketingWithdrawEvents::changes, this, [this] { refreshDetached(); });
    refreshDetached();
}

void MarketingWithdrawBadge::dispose()
{
    disconnect(_subscription);
    CountBadge::dispose();
}

QCoro::Task<qint64> MarketingWithdrawBadge::readCount()
{
    return _counter.withdrawTaskSummary();
}

} // namespace quorvine::marketing
