#pragma once

// The organisation screens' test world: the fake service with tenancy
// routes, the real repositories over a real client, an access snapshot with
// chosen codes and flags, and the shared screen window (a root navigator and
// a toast host whose toasts are recorded).

#include "authorization/access_snapshot.h"
#include "foundation/http_api_client.h"
#include "foundation/json.h"
#include "support/fake_scheduler.h"
#include "support/fake_service.h"
#include "support/keys.h"
#include "support/screen_window.h"
#include "tenancy/data/repositories/tenancy_repositories.h"

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace quorvine::testing {

//! The operator's snapshot with exactly `codes` and the two flags.
inline authorization::AccessSnapshot tenancyAccess(const QStringList &codes, bool administrator = false,
                                                   bool superAdministrator = false)
{
    foundation::Json context = foundation::Json::object();
    context["user_id"] = "7";
    context["tenant_id"] = "9";
    context["nickname"] = "管理员";
    context["tenant_name"] = "测试公司";
    context["administrator"] = administrator;
    context["super_administrator"] = superAdministrator;
    foundation::Json permissions = foundation::Json::array();
    for (const QString &code : codes)
        permissions.push_back(code.toStdString());
    context["permissions"] = std::move(permissions);
    return authorization::AccessSnapshot::fromJson(context, foundation::Json::array());
}

//! The text under `key` of a request's JSON body.
inline QString bodyText(const RecordedRequest &request, const char *key)
{
    const foundation::Json body = request.json();
    return QString::fromStdString(body.at(key).get<std::string>());
}

//! Service, client and repositories of one signed-in window.
struct TenancyFixture
{
    FakeService service;
    foundation::HttpApiClient client{service.baseUrl()};
    tenancy::TenancyRepositories repositories = tenancy::TenancyRepositories::remote(client);

    //! Routes `method` `path` (below "/api") to an envelope with `data`.
    void answer(const QByteArray &method, const QString &path, const foundation::Json &data)
    {
        service.on(method, QStringLiteral("/api") + path, FakeService::envelope(data));
    }
    void answer(const QByteArray &method, const QString &path, const FakeReply &reply)
    {
        service.on(method, QStringLiteral("/api") + path, reply);
    }
};

//! The organisation screens' name for the shared screen window.
using TenancyWindow = ScreenWindow;

} // namespace quorvine::testing
