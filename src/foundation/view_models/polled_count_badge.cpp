/*
 * Keeps the scheduler and period until `start` hands them to the base class, which does the
 * polling and the reading.
 */
#include "foundation/view_models/polled_count_badge.h"

namespace quorvine::foundation {

PolledCountBadge::PolledCountBadge(Scheduler &scheduler, std::chrono::milliseconds interval, QObject *parent)
    : CountBadge(parent)
    , _scheduler(scheduler)
    , _interval(interval)
{
}

void PolledCountBadge::start()
{
    startPolling(_scheduler, _interval);
    refreshDetached();
}

} // namespace quorvine::foundation
