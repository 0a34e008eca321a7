#pragma once

// The project-users test world: the fake service with routes below
// "/data-analysis/orvik", a real client, the real API service and users
// repository over it.

#include "analytics/data/repositories/remote_orvik_users_repository.h"
#include "analytics/data/services/orvik_users_api_service.h"
#include "foundation/http_api_client.h"
#include "foundation/json.h"
#include "support/fake_service.h"

#include <memory>

namespace quorvine::testing {

struct AnalyticsFixture
{
    AnalyticsFixture() { client.setToken(QStringLiteral("t-analytics")); }

    //! Routes `method` "/api/data-analysis/orvik" + `path` to an envelope
    //! with `data`.
    void answer(const QByteArray &method, const QString &path, const foundation::Json &data)
    {
        service.on(method, route(path), FakeService::envelope(data));
    }
    void answer(const QByteArray &method, const QString &path, const FakeReply &reply)
    {
        service.on(method, route(path), reply);
    }

    static QString route(const QString &path) { return QStringLiteral("/api/data-analysis/orvik") + path; }

    FakeService service;
    foundation::HttpApiClient client{service.baseUrl()};
    std::shared_ptr<analytics::OrvikUsersApiService> api = std::make_shared<analytics::OrvikUsersApiService>(client);
    analytics::RemoteOrvikUsersRepository repository{api};
};

} // namespace quorvine::testing
