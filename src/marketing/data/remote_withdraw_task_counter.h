#pragma once

#include "marketing/data/withdraw_task_counter.h"

namespace quorvine::foundation {
class HttpApiClient;
}

namespace quorvine::marketing {

//! GET "/growth-marketing/orvik/withdraw-tasks/summary" straight over the client.
class RemoteWithdrawTaskCounter final : public WithdrawTaskCounter
{
public:
    //! `client` must outlive the counter.
    explicit RemoteWithdrawTaskCounter(foundation::HttpApiClient &client);

    QCoro::Task<qint64> withdrawTaskSummary() override;

private:
    foundation::HttpApiClient &_client;
};

} // namespace quorvine::marketing
