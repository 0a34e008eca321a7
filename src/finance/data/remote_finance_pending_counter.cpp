/*
 * Asks the service for the number of pending flows by giving the shared summary reader the path
 * and the reply key to read.
 */
#include "finance/data/remote_finance_pending_counter.h"

#include "foundation/summary_count.h"

namespace quorvine::finance {

FinancePendingCounter::~FinancePendingCounter() = default;

RemoteFinancePendingCounter::RemoteFinancePendingCounter(foundation::HttpApiClient &client)
    : _client(client)
{
}

QCoro::Task<qint64> RemoteFinancePendingCounter::pendingCount()
{
    return foundation::readSummaryCount(_client, QStringLiteral("/finance/flows/pending-summary"), "pending");
}

} // namespace quorvine::finance
