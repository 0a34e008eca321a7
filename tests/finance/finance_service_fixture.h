#pragma once

#include "foundation/domain_id.h"
#include "foundation/http_api_client.h"
#include "foundation/json.h"
#include "support/fake_service.h"
#include "support/task_runner.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <utility>

namespace quorvine::testing {

//! The fake service and one client with a token, for the finance client tests.
//! Over HTTPS the client trusts the fake's certificate.
struct FinanceServiceFixture
{
    FakeService service;
    foundation::HttpApiClient client;

    explicit FinanceServiceFixture(FakeService::Transport transport = FakeService::Transport::Http)
        : service(transport)
        , client(service.baseUrl(), clientOptions(service, transport))
    {
        client.setToken(QStringLiteral("t-finance"));
    }

    static foundation::HttpApiClientOptions clientOptions(const FakeService &service, FakeService::Transport transport)
    {
        foundation::HttpApiClientOptions options;
        if (transport == FakeService::Transport::Https)
            options.trustedCertificates = {service.certificatePem()};
        return options;
    }

    //! Every method on every path answers `reply`.
    void answerEverything(const FakeReply &reply)
    {
        for (const QByteArray method : {"GET", "POST", "PUT", "PATCH", "DELETE"})
            service.on(method, QStringLiteral("/api/*"), reply);
    }
};

inline foundation::DomainId id(const char *text)
{
    return foundation::DomainId(QString::fromLatin1(text));
}

} // namespace quorvine::testing
