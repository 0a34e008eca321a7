/*
 * Answers the number of pending withdrawal tasks with a single request straight over the HTTP
 * client, without the marketing service or repository. The request path and the key to read go
 * together to the shared summary reader, whose task is returned as it is.
 */
#include "marketing/data/remote_withdraw_task_counter.h"

#include "foundation/summary_count.h"

namespace quorvine::marketing {

WithdrawTaskCounter::~WithdrawTaskCounter() = default;

RemoteWithdrawTaskCounter::RemoteWithdrawTaskCounter(foundation::HttpApiClient &client)
    : _client(client)
{
}

QCoro::Task<qint64> RemoteWithdrawTaskCounter::withdrawTaskSummary()
{
    return foundation::readSummaryCount(_client, QStringLiteral("/growth-marketing/orvik/withdraw-tasks/summary"),
                                        "pending");
}

} // namespace quorvine::marketing
