/*
 * Fetches the number of users with missing AI content through a shared summary reader, keeping
 * nothing between calls.
 */
#include "analytics/data/remote_orvik_ai_content_counter.h"

#include "foundation/summary_count.h"

namespace quorvine::analytics {

// The interface's destructor is defined here, so other counters link against it too.
OrvikAiContentCounter::~OrvikAiContentCounter() = default;

RemoteOrvikAiContentCounter::RemoteOrvikAiContentCounter(foundation::HttpApiClient &client)
    : _client(client)
{
}

QCoro::Task<qint64> RemoteOrvikAiContentCounter::missingAiContentUsers()
{
    return foundation::readSummaryCount(_client, QStringLiteral("/data-analysis/orvik/users/ai-content-summary"),
                                        "missing_users");
}

} // namespace quorvine::analytics
