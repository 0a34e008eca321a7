#pragma once

#include "finance/data/finance_pending_counter.h"

namespace quorvine::foundation {
class HttpApiClient;
}

namespace quorvine::finance {

//! GET "/finance/flows/pending-summary" straight over the client.
class RemoteFinancePendingCounter final : public FinancePendingCounter
{
public:
    //! `client` must outlive the counter.
    explicit RemoteFinancePendingCounter(foundation::HttpApiClient &client);

    QCoro::Task<qint64> pendingCount() override;

private:
    foundation::HttpApiClient &_client;
};

} // namespace quorvine::finance
