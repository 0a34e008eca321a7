/*
 * Translates repository calls into requests below one root path. The reads and the reorder go
 * straight to the client and are awaited here, while the password-carrying changes build their
 * body and hand it to writeOrvikConfiguration, whose task they return as it is. Paths come from
 * the small helpers above the class code, so a kind's segment is decided in one place.
 */
#include "projects/data/repositories/remote_orvik_configuration_repository.h"

#include "foundation/http_api_client.h"
#include "foundation/json_readers.h"
#include "foundation/record_fields.h"
#include "projects/data/services/orvik_configuration_write.h"

namespace quorvine::projects {

using namespace foundation;

namespace {

// Ends with a slash, so whatever is appended must not begin with one.
const QString kRoot = QStringLiteral("/projects/orvik/");

QString kindPath(OrvikConfigurationKind kind)
{
    return kRoot + orvikConfigurationKindCode(kind);
}

// For the route chains, id "7" and action "edit" this gives "/projects/orvik/route-chains/7/edit".
QString itemPath(OrvikConfigurationKind kind, const DomainId &id, const char *action)
{
    return kindPath(kind) + QLatin1Char('/') + id.value() + QLatin1Char('/') + QLatin1String(action);
}

Json idTexts(const QList<DomainId> &ids)
{
    // A default Json is null; starting from an array makes an empty list travel as [].
    Json list = Json::array();
    for (const DomainId &id : ids)
        list.push_back(id.toJson());
    return list;
}

} // namespace

OrvikConfigurationRepository::~OrvikConfigurationRepository() = default;

RemoteOrvikConfigurationRepository::RemoteOrvikConfigurationRepository(HttpApiClient &client)
    : _client(client)
{
}

QCoro::Task<OrvikConfigurationPage> RemoteOrvikConfigurationRepository::list(OrvikConfigurationKind kind, int page,
                                                                            int pageSize, QString keyword,
                                                                            std::optional<bool> ascending)
{
    Json query = Json::object();
    query["page"] = page;
    query["page_size"] = pageSize;
    query["keyword"] = keyword.toStdString();
    // The test asks whether a direction was given, not which one: an optional holding false still
    // enters and sorts "desc". Without a direction both sort keys stay out and the service chooses
    // the order.
    if (ascending) {
        query["sort_by"] = kind == OrvikConfigurationKind::Models ? "provider" : "name";
        query["sort_order"] = *ascending ? "asc" : "desc";
    }
    auto reply = _client.request(QStringLiteral("GET"), kindPath(kind), std::nullopt, std::move(query));
    const std::optional<Json> data = co_await std::move(reply);
    // An absent body is passed on as a null Json, so the shape check in fromJson judges it and no
    // empty optional is dereferenced.
    co_return OrvikConfigurationPage::fromJson(data ? *data : Json());
}

// Sends the order before and after the drag together with the page, size and keyword that select
// the rows. No password is involved, and the reply is awaited only so that a failure reaches the
// caller.
QCoro::Task<> RemoteOrvikConfigurationRepository::reorder(OrvikConfigurationKind kind, QString keyword, int page,
                                                          int pageSize, QList<DomainId> previousIds,
                                                          QList<DomainId> orderedIds)
{
    Json body = Json::object();
    body["previous_ids"] = idTexts(previousIds);
    body["ordered_ids"] = idTexts(orderedIds);
    body["page"] = page;
    body["page_size"] = pageSize;
    body["keyword"] = keyword.toStdString();
    auto reply = _client.request(QStringLiteral("PUT"), kindPath(kind) + QStringLiteral("/order"), std::move(body));
    co_await std::move(reply);
}

// Not a coroutine itself: the arguments are moved into writeOrvikConfiguration, which takes them
// by value and so keeps them in its own frame after this call has returned. Both statuses are
// plain strings, the expected one first, so swapped arguments would compile.
QCoro::Task<> RemoteOrvikConfigurationRepository::setStatus(OrvikConfigurationKind kind, DomainId id,
                                                            AdminPassword password, QString expectedStatus,
                                                            QString newStatus)
{
    Json configuration = Json::object();
    configuration["status"] = newStatus.toStdString();
    configuration["expected_status"] = expectedStatus.toStdString();
    return writeOrvikConfiguration(_client, itemPath(kind, id, "status"), std::move(configuration),
                                   std::move(password));
}

QCoro::Task<> RemoteOrvikConfigurationRepository::remove(OrvikConfigurationKind kind, DomainId id,
                                                         AdminPassword password)
{
    // An empty object rather than a default Json, which would put null under "configuration".
    return writeOrvikConfiguration(_client, itemPath(kind, id, "delete"), Json::object(), std::move(password));
}

QCoro::Task<> RemoteOrvikConfigurationRepository::createChain(Json configuration, AdminPassword password)
{
    // The path ends at the kind because a new chain has no id yet.
    return writeOrvikConfiguration(_client, kindPath(OrvikConfigurationKind::RouteChains), std::move(configuration),
                                   std::move(password));
}

QCoro::Task<> RemoteOrvikConfigurationRepository::edit(OrvikConfigurationKind kind, DomainId id, Json configuration,
                                                       AdminPassword password)
{
    return writeOrvikConfiguration(_client, itemPath(kind, id, "edit"), std::move(configuration),
                                   std::move(password));
}

QCoro::Task<QList<OrvikConfigurationItem>> RemoteOrvikConfigurationRepository::modelPrices(DomainId modelId)
{
    auto reply = _client.request(QStringLiteral("GET"), kRoot + QStringLiteral("models/") + modelId.value()
                                                            + QStringLiteral("/prices"));
    const std::optional<Json> data = co_await std::move(reply);
    // As in list, a missing body becomes null and is left to the list check.
    co_return readObjects<OrvikConfigurationItem>(checkedList(data ? *data : Json()));
}

QCoro::Task<> RemoteOrvikConfigurationRepository::revisePrice(DomainId modelId, Json configuration,
                                                              AdminPassword password)
{
    // The write uses the singular "price", the read in modelPrices the plural. Both take a model's
    // id, whereas cancelScheduledPrice takes the id of a price.
    return writeOrvikConfiguration(_client, kRoot + QStringLiteral("models/") + modelId.value()
                                                + QStringLiteral("/price"),
                                   std::move(configuration), std::move(password));
}

QCoro::Task<> RemoteOrvikConfigurationRepository::cancelScheduledPrice(DomainId priceId, AdminPassword password)
{
    return writeOrvikConfiguration(_client, kRoot + QStringLiteral("prices/") + priceId.value()
                                                + QStringLiteral("/disable"),
                                   Json::object(), std::move(password));
}

} // namespace quorvine::projects
