#pragma once

// Reply data and routing shared by the tenancy tests.

#include "foundation/domain_id.h"
#include "foundation/json.h"
#include "support/fake_service.h"
#include "support/request_checks.h"

#include <QTest>

#include <optional>

namespace quorvine::testing {

inline foundation::DomainId id(const char *text)
{
    return foundation::DomainId(QString::fromLatin1(text));
}

//! A user object with the required keys only.
inline foundation::Json minimalUser(const char *userId = "11")
{
    foundation::Json value = foundation::Json::parse(R"({"nickname":"张三","status":"ENABLED"})");
    value["id"] = userId;
    return value;
}

//! Page data: `items` and the three numbers, in the service's key order.
inline foundation::Json pageOf(foundation::Json items, qint64 total = 31, qint64 page = 2, qint64 pageSize = 10)
{
    foundation::Json value = foundation::Json::object();
    value["items"] = std::move(items);
    value["total"] = total;
    value["page"] = page;
    value["page_size"] = pageSize;
    return value;
}

//! Routes every method under "/api/" to `reply`.
inline void answerEverything(FakeService &service, const FakeReply &reply)
{
    for (const QByteArray method : {"GET", "POST", "PUT", "PATCH", "DELETE"})
        service.on(method, QStringLiteral("/api/*"), reply);
}

//! Routes every method under "/api/" to an envelope with `data` (none: no `data` key).
inline void answerEverything(FakeService &service, const std::optional<foundation::Json> &data)
{
    answerEverything(service, data ? FakeService::envelope(*data) : FakeService::envelope());
}

} // namespace quorvine::testing
