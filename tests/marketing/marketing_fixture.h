#pragma once

// The KOL marketing test world: the fake service with routes below
// "/growth-marketing/orvik", a real client, the real API service and the
// marketing repository over it, and the JSON the service answers with.

#include "foundation/http_api_client.h"
#include "foundation/json.h"
#include "marketing/data/repositories/remote_marketing_repository.h"
#include "marketing/data/services/marketing_api_service.h"
#include "support/fake_service.h"

#include <memory>

namespace quorvine::testing {

struct MarketingFixture
{
    MarketingFixture() { client.setToken(QStringLiteral("t-marketing")); }

    //! Routes `method` "/api/growth-marketing/orvik" + `path` to an envelope
    //! with `data` (or to `reply`).
    void answer(const QByteArray &method, const QString &path, const foundation::Json &data)
    {
        service.on(method, route(path), FakeService::envelope(data));
    }
    void answer(const QByteArray &method, const QString &path, const FakeReply &reply)
    {
        service.on(method, route(path), reply);
    }
    void answer(const QByteArray &method, const QString &path, FakeService::Handler handler)
    {
        service.on(method, route(path), std::move(handler));
    }

    //! The requests of `method` to `path` (below the marketing root) so far.
    int countOf(const QByteArray &method, const QString &path) const
    {
        int count = 0;
        for (const RecordedRequest &request : service.requests()) {
            if (request.method == method && request.path == route(path))
                ++count;
        }
        return count;
    }

    static QString route(const QString &path) { return QStringLiteral("/api/growth-marketing/orvik") + path; }

    FakeService service;
    foundation::HttpApiClient client{service.baseUrl()};
    std::shared_ptr<marketing::MarketingApiService> api = std::make_shared<marketing::MarketingApiService>(client);
    marketing::RemoteMarketingRepository repository{api};
};

//! A KOL as listed: rate 15, enabled, account present, nothing pending;
//! `changes` replaces fields.
inline foundation::Json kolJson(const char *id, const foundation::Json &changes = foundation::Json::object())
{
    foundation::Json kol = foundation::Json::parse(R"({"nickname":"阿花","commission_rate":15,"invited_users":3,
        "commission_amount":10.5,"withdrawn_amount":0,"balance":10.5,"status":"ENABLED","account_present":true,
        "pending_withdraw_requests":0})");
    kol["user_id"] = id;
    for (const auto &[key, value] : changes.items())
        kol[key] = value;
    return kol;
}

//! A page of a marketing list holding `items`.
inline foundation::Json pageJson(foundation::Json items, qint64 total = -1, qint64 pageNo = 1, qint64 pageSize = 10)
{
    foundation::Json page = foundation::Json::object();
    const qint64 count = qint64(items.size());
    page["items"] = std::move(items);
    page["total"] = total < 0 ? count : total;
    page["page_no"] = pageNo;
    page["page_size"] = pageSize;
    return page;
}

//! A withdrawal request of KOL 12: pending, "ALIPAY", a mobile account.
inline foundation::Json withdrawRequestJson(const char *id, const char *status = "PENDING",
                                            const char *channel = "ALIPAY",
                                            const char *account = "13800138000")
{
    foundation::Json request = foundation::Json::parse(R"({"kol_user_id":"12","kol_nickname":"阿花",
        "amount":88.5,"payee_name":"王小花","requested_at":"2026-01-05T00:03:09Z"})");
    request["id"] = id;
    request["status"] = status;
    request["payment_channel"] = channel;
    request["payee_account"] = account;
    return request;
}

} // namespace quorvine::testing
