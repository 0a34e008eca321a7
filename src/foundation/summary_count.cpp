/*
 * Awaits one GET, then narrows its data to an object and that object to a single integer.
 */
#include "foundation/summary_count.h"

#include "foundation/http_api_client.h"
#include "foundation/json_readers.h"

namespace quorvine::foundation {

QCoro::Task<qint64> readSummaryCount(HttpApiClient &client, QString path, std::string key)
{
    auto reply = client.request(QStringLiteral("GET"), std::move(path));
    std::optional<Json> data = co_await std::move(reply);
    // A reply without data continues as a default-constructed Json, leaving jsonObject to judge
    // it.
    const Json map = jsonObject(data ? std::move(*data) : Json());
    co_return jsonInt(map, key);
}

} // namespace quorvine::foundation
