#include "analytics/models/orvik_ai_missing_badge.h"

#include "analytics/data/orvik_ai_content_counter.h"

namespace quorvine::analytics {

OrvikAiMissingBadge::OrvikAiMissingBadge(OrvikAiContentCounter &counter, foundation::Scheduler &scheduler,
                                         QObject *parent)
    : CountBadge(parent)
    , _counter(counter)
    , _scheduler(scheduler)
{
}

void OrvikAiMissingBadge::start()
{
    startPolling(_scheduler, interval);
    refreshDetached();
}

QCoro::Task<qint64> OrvikAiMissingBadge::readCount()
{
    return _counter.missingAiContentUsers();
}

} // namespace quorvine::analytics
