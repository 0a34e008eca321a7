/*
 * Sends a configuration change through the administrator guard, which calls the body builder with
 * the password digits. The guard object sits in the coroutine frame, so it lives until the reply
 * has arrived.
 */
#include "projects/data/services/orvik_configuration_write.h"

#include "foundation/http_api_client.h"

namespace quorvine::projects {

using namespace foundation;

AdminActionTexts orvikConfigurationAdminTexts()
{
    return {QStringLiteral("管理员密码格式无效"), QStringLiteral("修改未完成，请刷新后再操作"), true};
}

QCoro::Task<> writeOrvikConfiguration(HttpApiClient &client, QString path, Json configuration,
                                      AdminPassword password)
{
    const AdminActionGuard guard(client, orvikConfigurationAdminTexts());
    // The lambda is not mutable, so the captured configuration is copied into the body and a
    // repeated call would build the same one.
    AdminActionGuard::BodyBuilder body = [configuration = std::move(configuration)](Json digits) {
        Json map = Json::object();
        map["configuration"] = configuration;
        map["admin_password"] = std::move(digits);
        return map;
    };
    auto reply = guard.send(QStringLiteral("POST"), std::move(path), std::move(password), std::move(body));
    co_await std::move(reply);
}

} // namespace quorvine::projects
