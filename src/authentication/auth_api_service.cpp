/*
 * Translates between typed calls and the JSON of the authentication endpoints. Each operation
 * builds its body, passes it to the shared client and awaits the reply; those with a result hand
 * the data to a static reader that checks every member before building the value. No session state
 * is kept here: setting or dropping the token is left to the caller.
 */
#include "authentication/auth_api_service.h"

#include "authentication/bearer_token.h"
#include "foundation/failure.h"
#include "foundation/http_api_client.h"
#include "foundation/json_readers.h"

namespace quorvine::authentication {

using foundation::DomainId;
using foundation::FormatFailure;
using foundation::Json;

namespace {

// An answer without data and one whose data is JSON null look the same to the readers.
Json dataOrNull(const std::optional<Json> &data)
{
    return data ? *data : Json();
}

// A missing member reads as null, so the type checks of the readers refuse it just like a member
// of the wrong type.
Json memberOrNull(const Json &map, const char *key)
{
    const auto found = map.find(key);
    return found == map.end() ? Json() : *found;
}

} // namespace

AuthApiService::AuthApiService(foundation::HttpApiClient &client)
    : _client(client)
{
}

AccountLookup AuthApiService::readAccountLookup(const std::optional<Json> &data)
{
    const Json map = foundation::jsonObject(dataOrNull(data));
    const Json exists = memberOrNull(map, "exists");
    const Json passwordSet = memberOrNull(map, "password_set");
    // The type tests come first because get<bool>() throws on other types. Of the four boolean
    // pairs only "exists" false with "password_set" true is refused, as an unknown account cannot
    // have a password.
    if (!exists.is_boolean() || !passwordSet.is_boolean() || (!exists.get<bool>() && passwordSet.get<bool>()))
        throw FormatFailure(QStringLiteral("账号状态格式不正确"), QString::fromStdString(map.dump()));
    return AccountLookup{exists.get<bool>(), passwordSet.get<bool>()};
}

LoginResponse AuthApiService::readLoginResponse(const std::optional<Json> &data)
{
    const Json map = foundation::jsonObject(dataOrNull(data));
    const Json token = memberOrNull(map, "access_token");
    const Json tokenType = memberOrNull(map, "token_type");
    // get_ref throws unless the value is a string, so is_string must be tested before it. The
    // comparison is exact: "bearer" is refused.
    if (!token.is_string() || !tokenType.is_string() || tokenType.get_ref<const std::string &>() != "Bearer")
        throw FormatFailure(QStringLiteral("登录令牌格式不正确"));
    const QString accessToken = QString::fromStdString(token.get<std::string>());
    // The token itself never goes into a failure.
    if (!isWellFormedBearerToken(accessToken))
        throw FormatFailure(QStringLiteral("登录令牌格式不正确"));
    // The ids are read after the token has passed, so an answer wrong in both reports the token.
    DomainId userId = DomainId::fromJson(memberOrNull(map, "user_id"));
    DomainId tenantId = DomainId::fromJson(memberOrNull(map, "tenant_id"));
    return LoginResponse{AuthIdentity{std::move(userId), std::move(tenantId)}, accessToken};
}

QCoro::Task<AccountLookup> AuthApiService::lookup(QString account)
{
    Json body = Json::object({{"account", account.toStdString()}});
    // QCoro tasks start when called, not when awaited, so the request is already made when lookup
    // returns its task to the caller.
    auto reply = _client.request(QStringLiteral("POST"), QStringLiteral("/auth/lookup"), std::move(body));
    const std::optional<Json> data = co_await std::move(reply);
    co_return readAccountLookup(data);
}

QCoro::Task<LoginResponse> AuthApiService::login(QString account, QString password)
{
    Json body = Json::object(
        {{"account", account.toStdString()}, {"password", password.toStdString()}, {"client_type", "DESKTOP"}});
    auto reply = _client.request(QStringLiteral("POST"), QStringLiteral("/auth/login"), std::move(body));
    const std::optional<Json> data = co_await std::move(reply);
    co_return readLoginResponse(data);
}

QCoro::Task<LoginResponse> AuthApiService::activate(QString account, QString phone, QString password,
                                                    QString confirmPassword)
{
    // Both passwords are sent as given; a difference between them is not looked for here.
    Json body = Json::object({{"account", account.toStdString()},
                              {"phone", phone.toStdString()},
                              {"password", password.toStdString()},
                              {"confirm_password", confirmPassword.toStdString()},
                              {"client_type", "DESKTOP"}});
    auto reply = _client.request(QStringLiteral("POST"), QStringLiteral("/auth/activate"), std::move(body));
    const std::optional<Json> data = co_await std::move(reply);
    co_return readLoginResponse(data);
}

QCoro::Task<> AuthApiService::logout()
{
    // The client takes the token when the request is made, before the first
    // suspension, so a clear started right after does not strip it.
    auto reply = _client.request(QStringLiteral("POST"), QStringLiteral("/auth/logout"));
    co_await std::move(reply);
}

QCoro::Task<> AuthApiService::changePassword(QString currentPassword, QString newPassword)
{
    Json body = Json::object(
        {{"current_password", currentPassword.toStdString()}, {"password", newPassword.toStdString()}});
    auto reply = _client.request(QStringLiteral("PUT"), QStringLiteral("/me/password"), std::move(body));
    // The answer's data is dropped: returning without an exception is the whole result.
    co_await std::move(reply);
}

} // namespace quorvine::authentication
