/*
 * Feeds the polled badge its number: the base class gets the scheduler and the interval, and
 * readCount() passes on the counter's task without awaiting it.
 */
#include "analytics/models/orvik_ai_missing_badge.h"

#include "analytics/data/orvik_ai_content_counter.h"

namespace quorvine::analytics {

OrvikAiMissingBadge::OrvikAiMissingBadge(OrvikAiContentCounter &counter, foundation::Scheduler &scheduler,
                                         QObject *parent)
    : PolledCountBadge(scheduler, interval, parent)
    , _counter(counter)
{
}

QCoro::Task<qint64> OrvikAiMissingBadge::readCount()
{
    return _counter.missingAiContentUsers();
}

} // namespace quorvine::analytics
