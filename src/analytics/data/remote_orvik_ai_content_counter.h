#pragma once

#include "analytics/data/orvik_ai_content_counter.h"

namespace quorvine::foundation {
class HttpApiClient;
}

namespace quorvine::analytics {

//! GET "/data-analysis/orvik/users/ai-content-summary" straight over the client.
class RemoteOrvikAiContentCounter final : public OrvikAiContentCounter
{
public:
    //! `client` must outlive the counter.
    explicit RemoteOrvikAiContentCounter(foundation::HttpApiClient &client);

    QCoro::Task<qint64> missingAiContentUsers() override;

private:
    foundation::HttpApiClient &_client;
};

} // namespace quorvine::analytics
