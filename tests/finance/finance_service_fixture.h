#pragma once

#include "foundation/domain_id.h"
#include "foundation/http_api_client.h"
#include "foundation/json.h"
#include "support/fake_service.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <utility>

namespace quorvine::testing {

//! The fake service and one client with a token, for the finance client tests.
struct FinanceServiceFixture
{
    FakeService service;
    foundation::HttpApiClient client{service.baseUrl()};

    FinanceServiceFixture() { client.setToken(QStringLiteral("t-finance")); }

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

//! The task with its value dropped, so calls of any result fit one table column.
template<typename T>
QCoro::Task<> dropped(QCoro::Task<T> task)
{
    co_await std::move(task);
}

} // namespace quorvine::testing
