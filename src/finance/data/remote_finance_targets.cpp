/*
 * Loads and saves daily targets over one path, GET for a date range and PUT for a batch. Both
 * calls build their JSON first, then wait for the reply. Loaded replies are checked entry by
 * entry, and one bad entry fails the whole list.
 */
#include "finance/data/remote_finance_targets.h"

#include "foundation/http_api_client.h"
#include "foundation/record_fields.h"

namespace quorvine::finance {

using namespace foundation;

namespace {

const QString kTargetsPath = QStringLiteral("/finance/targets");

QList<FinanceDailyTarget> readTargets(const Json &reply)
{
    const Json &list = checkedList(reply);
    QList<FinanceDailyTarget> targets;
    targets.reserve(qsizetype(list.size()));
    for (const Json &element : list)
        targets.append(FinanceDailyTarget::fromJson(checkedObject(element)));
    return targets;
}

} // namespace

RemoteFinanceTargets::RemoteFinanceTargets(HttpApiClient &client)
    : _client(client)
{
}

QCoro::Task<QList<FinanceDailyTarget>> RemoteFinanceTargets::targets(QString startDate, QString endDate)
{
    Json query = Json::object();
    query["start_date"] = startDate.toStdString();
    query["end_date"] = endDate.toStdString();
    auto request = _client.request(QStringLiteral("GET"), kTargetsPath, std::nullopt, std::move(query));
    const std::optional<Json> reply = co_await std::move(request);
    // A missing reply becomes JSON null, which is not a list, so the call fails instead of passing
    // for a range without targets.
    co_return readTargets(reply.value_or(Json()));
}

QCoro::Task<> RemoteFinanceTargets::saveTargets(QList<FinanceDailyTarget> targets)
{
    // Starting from an array makes an empty batch go out as [] and not as null.
    Json items = Json::array();
    for (const FinanceDailyTarget &target : std::as_const(targets))
        items.push_back(target.toJson());
    Json body = Json::object();
    body["items"] = std::move(items);
    auto request = _client.request(QStringLiteral("PUT"), kTargetsPath, std::move(body));
    co_await std::move(request);
}

} // namespace quorvine::finance
