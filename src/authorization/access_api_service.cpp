#include "authorization/access_api_service.h"

#include "foundation/http_api_client.h"
#include "foundation/json_readers.h"

#include <exception>
#include <optional>

namespace quorvine::authorization {

using namespace foundation;

namespace {

struct Outcome
{
    std::optional<Json> data;
    std::exception_ptr failure;
};

QCoro::Task<Outcome> settle(QCoro::Task<std::optional<Json>> request)
{
    Outcome outcome;
    try {
        outcome.data = co_await std::move(request);
    } catch (...) {
        outcome.failure = std::current_exception();
    }
    co_return outcome;
}

} // namespace

AccessApiService::AccessApiService(HttpApiClient &client)
    : _client(client)
{
}

QCoro::Task<AccessApiService::Reply> AccessApiService::read()
{
    // Both requests are on their way before the first suspension; nothing of
    // `this` is touched after it.
    auto contextRequest = _client.request(QStringLiteral("GET"), QStringLiteral("/me/context"));
    auto modulesRequest = _client.request(QStringLiteral("GET"), QStringLiteral("/me/modules"));

    // Each request is settled before anything is thrown, so neither is left
    // running with nobody to hear its failure.
    const Outcome context = co_await settle(std::move(contextRequest));
    const Outcome modules = co_await settle(std::move(modulesRequest));

    if (context.failure)
        std::rethrow_exception(context.failure);
    Json contextObject = jsonObject(context.data.value_or(Json()));
    if (modules.failure)
        std::rethrow_exception(modules.failure);
    Json moduleList = jsonList(modules.data.value_or(Json()));

    Reply reply;
    reply.context = std::move(contextObject);
    reply.modules = std::move(moduleList);
    co_return reply;
}

} // namespace quorvine::authorization
