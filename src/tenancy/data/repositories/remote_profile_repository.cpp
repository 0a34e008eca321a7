/*
 * Turns profile reads, edits and image uploads into HTTP requests and their JSON replies into
 * typed results. Each method starts its request on the client, awaits the reply and converts what
 * comes back; the three that answer a profile share one conversion helper, while the logo upload
 * reads a single key. After the await the methods work on local data alone.
 */
#include "tenancy/data/repositories/remote_profile_repository.h"

#include "foundation/http_api_client.h"
#include "foundation/json_readers.h"
#include "tenancy/data/json_values.h"

namespace quorvine::tenancy {

using namespace foundation;

namespace {

// A reply that carries no data is handed to jsonObject as JSON null, so that reader decides what
// an empty answer means.
SelfProfile profileOf(std::optional<Json> data)
{
    return SelfProfile::fromJson(jsonObject(data ? std::move(*data) : Json()));
}

} // namespace

RemoteProfileRepository::RemoteProfileRepository(HttpApiClient &client)
    : _client(client)
{
}

QCoro::Task<SelfProfile> RemoteProfileRepository::load()
{
    auto reply = _client.request(QStringLiteral("GET"), QStringLiteral("/me/profile"));
    std::optional<Json> data = co_await std::move(reply);
    co_return profileOf(std::move(data));
}

QCoro::Task<SelfProfile> RemoteProfileRepository::save(std::optional<QString> nickname, std::optional<QString> phone,
                                                       std::optional<QString> email)
{
    // Starts as an object and not as a default Json, which would be null, so a save without any
    // field still sends {}. A key is written when its optional is engaged, even if the text is
    // empty: nickname and email unset with phone "" gives a body with phone alone.
    Json body = Json::object();
    if (nickname)
        body["nickname"] = jsonText(*nickname);
    if (phone)
        body["phone"] = jsonText(*phone);
    if (email)
        body["email"] = jsonText(*email);
    auto reply = _client.request(QStringLiteral("PATCH"), QStringLiteral("/me/profile"), std::move(body));
    std::optional<Json> data = co_await std::move(reply);
    co_return profileOf(std::move(data));
}

QCoro::Task<SelfProfile> RemoteProfileRepository::uploadAvatar(PickedFile file)
{
    // The bytes and the name are moved out of the by-value file, which must not be read
    // afterwards.
    auto reply = _client.upload(QStringLiteral("/me/avatar"), std::move(file.bytes), QStringLiteral("avatar"),
                                std::move(file.name));
    std::optional<Json> data = co_await std::move(reply);
    co_return profileOf(std::move(data));
}

QCoro::Task<std::optional<QString>> RemoteProfileRepository::uploadTenantLogo(PickedFile file)
{
    auto reply = _client.upload(QStringLiteral("/tenant/logo"), std::move(file.bytes), QStringLiteral("logo"),
                                std::move(file.name));
    std::optional<Json> data = co_await std::move(reply);
    const Json map = jsonObject(data ? std::move(*data) : Json());
    co_return jsonOptionalString(map, "logo_url");
}

} // namespace quorvine::tenancy
