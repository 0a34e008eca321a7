/*
 * Turns each tenancy operation into a single HTTP request and, where there is a result, its reply
 * into typed records. Every operation is a coroutine that builds its path, query or body, calls
 * the client before its first suspension and then awaits the returned task. Arguments are taken by
 * value, so they live in the coroutine frame for as long as the request runs. Operations with a
 * result pass the optional data through dataOf on its way to a list, page or record reader; the
 * others drop it. Nothing is caught here, so a failure of the client or a reader reaches whoever
 * awaits the operation.
 */
#include "tenancy/data/tenancy_api_service.h"

#include "foundation/failure.h"
#include "foundation/http_api_client.h"
#include "foundation/json_readers.h"
#include "foundation/record_fields.h"
#include "tenancy/data/json_values.h"

namespace quorvine::tenancy {

using namespace foundation;

namespace {

const QString kGet = QStringLiteral("GET");
const QString kPost = QStringLiteral("POST");
const QString kPut = QStringLiteral("PUT");
const QString kDelete = QStringLiteral("DELETE");

// Makes a reply without data look like one whose data is null, so the readers have a single case
// to handle. The optional is taken by value and its content moved out, which spares a deep copy.
Json dataOf(std::optional<Json> data)
{
    return data ? std::move(*data) : Json();
}

// Reads the data as a list first, then builds a T from its elements. If a reader throws, the whole
// call fails and no partial list reaches the caller.
template<typename T>
QList<T> listOf(std::optional<Json> data)
{
    return readObjects<T>(jsonList(dataOf(std::move(data))));
}

Json textList(const OrderedSet<QString> &values)
{
    // Starting from an array matters for an empty set: it is sent as [], where a default Json
    // would stay null. A set holding "3" then "1" becomes ["3", "1"].
    Json list = Json::array();
    for (const QString &value : values)
        list.push_back(jsonText(value));
    return list;
}

// The kind's name is the first path segment, so the same four directory operations serve
// departments and positions alike.
QString directoryPath(DirectoryKind kind)
{
    return QLatin1Char('/') + directoryKindName(kind);
}

} // namespace

TenancyApiService::TenancyApiService(HttpApiClient &client)
    : _client(client)
{
}

// -- users -------------------------------------------------------------------

QCoro::Task<PageResult<UserEntry>> TenancyApiService::users(UserListQuery filter)
{
    // Must start as an object: the optional filters below add keys to it one by one.
    Json query = Json::object();
    query["page"] = filter.page;
    query["page_size"] = filter.pageSize;
    // Fixed rather than taken from the filter, which has no field for it.
    query["include_deleted"] = false;
    addTrimmedName(query, filter.keyword);
    // An unset filter leaves its key out of the query instead of sending null.
    if (filter.departmentId)
        query["department_id"] = filter.departmentId->toJson();
    if (filter.positionId)
        query["position_id"] = filter.positionId->toJson();
    // Tests whether an order was chosen, not which one: false still enters the branch and gives
    // sort_by "staff_no" with sort_order "desc". With none, both keys stay out.
    if (filter.staffNoAscending) {
        query["sort_by"] = "staff_no";
        query["sort_order"] = *filter.staffNoAscending ? "asc" : "desc";
    }
    // The third argument is the body, so std::nullopt has to stand there for the query to land in
    // the fourth.
    auto reply = _client.request(kGet, QStringLiteral("/users"), std::nullopt, std::move(query));
    // The rest of the coroutine needs nothing but this local. Using _client or another member
    // after the await would break the promise that the service may be destroyed while a request
    // runs.
    std::optional<Json> data = co_await std::move(reply);
    // The data is a page rather than a bare list, so PageResult reads it directly instead of going
    // through listOf.
    co_return PageResult<UserEntry>::fromJson(dataOf(std::move(data)));
}

QCoro::Task<CreatedAccount> TenancyApiService::createUser(Json body)
{
    auto reply = _client.request(kPost, QStringLiteral("/users"), std::move(body));
    std::optional<Json> data = co_await std::move(reply);
    co_return CreatedAccount::fromJson(jsonObject(dataOf(std::move(data))));
}

QCoro::Task<> TenancyApiService::editUser(DomainId id, Json body)
{
    auto reply = _client.request(kPut, QStringLiteral("/users/") + id.value(), std::move(body));
    // The data of the reply is dropped; a caller that wants the stored state of the user has to
    // load it again.
    co_await std::move(reply);
}

QCoro::Task<> TenancyApiService::userStatus(DomainId id, QString status)
{
    Json body = Json::object();
    // The text goes out as handed in; choosing a status the service knows is up to the caller.
    body["status"] = jsonText(status);
    auto reply = _client.request(kPut, QStringLiteral("/users/%1/status").arg(id.value()), std::move(body));
    co_await std::move(reply);
}

QCoro::Task<> TenancyApiService::deleteUser(DomainId id)
{
    auto reply = _client.request(kDelete, QStringLiteral("/users/") + id.value());
    co_await std::move(reply);
}

QCoro::Task<> TenancyApiService::resetPassword(DomainId id)
{
    // The request names the user and nothing else, and the reply's data is dropped, so a password
    // can be neither chosen nor read back through this call.
    auto reply = _client.request(kPut, QStringLiteral("/users/%1/password").arg(id.value()));
    co_await std::move(reply);
}

QCoro::Task<> TenancyApiService::reorderUsers(Json body)
{
    auto reply = _client.request(kPut, QStringLiteral("/users/order"), std::move(body));
    co_await std::move(reply);
}

QCoro::Task<> TenancyApiService::assignRoles(DomainId id, OrderedSet<QString> roleIds)
{
    Json body = Json::object();
    // An empty set still sends the key, as role_ids: [].
    body["role_ids"] = textList(roleIds);
    auto reply = _client.request(kPut, QStringLiteral("/users/%1/roles").arg(id.value()), std::move(body));
    co_await std::move(reply);
}

QCoro::Task<QList<RoleOption>> TenancyApiService::userRoleOptions(DomainId id)
{
    auto reply = _client.request(kGet, QStringLiteral("/users/%1/role-options").arg(id.value()));
    std::optional<Json> data = co_await std::move(reply);
    co_return listOf<RoleOption>(std::move(data));
}

QCoro::Task<QList<RoleOption>> TenancyApiService::newUserRoleOptions()
{
    // The path carries no id, unlike userRoleOptions, but the reply is read into the same
    // RoleOption records, so callers can treat both lists alike.
    auto reply = _client.request(kGet, QStringLiteral("/users/role-options"));
    std::optional<Json> data = co_await std::move(reply);
    co_return listOf<RoleOption>(std::move(data));
}

QCoro::Task<QList<UserRoleEntry>> TenancyApiService::userRolePermissions(DomainId id)
{
    auto reply = _client.request(kGet, QStringLiteral("/users/%1/role-permissions").arg(id.value()));
    std::optional<Json> data = co_await std::move(reply);
    co_return listOf<UserRoleEntry>(std::move(data));
}

// -- roles -------------------------------------------------------------------

QCoro::Task<QList<RoleEntry>> TenancyApiService::roles(QString keyword)
{
    // With a blank keyword nothing is added and the query stays an empty object, not null.
    Json query = Json::object();
    addTrimmedName(query, keyword);
    auto reply = _client.request(kGet, QStringLiteral("/roles"), std::nullopt, std::move(query));
    std::optional<Json> data = co_await std::move(reply);
    co_return listOf<RoleEntry>(std::move(data));
}

QCoro::Task<> TenancyApiService::createRole(Json body)
{
    auto reply = _client.request(kPost, QStringLiteral("/roles"), std::move(body));
    co_await std::move(reply);
}

QCoro::Task<> TenancyApiService::editRole(DomainId id, Json body)
{
    auto reply = _client.request(kPut, QStringLiteral("/roles/") + id.value(), std::move(body));
    co_await std::move(reply);
}

QCoro::Task<> TenancyApiService::deleteRole(DomainId id)
{
    auto reply = _client.request(kDelete, QStringLiteral("/roles/") + id.value());
    co_await std::move(reply);
}

QCoro::Task<PageResult<RoleUserEntry>> TenancyApiService::roleUsers(DomainId roleId, QString keyword, qint64 page,
                                                                    int pageSize)
{
    Json query = Json::object();
    query["page"] = page;
    query["page_size"] = pageSize;
    addTrimmedName(query, keyword);
    auto reply =
        _client.request(kGet, QStringLiteral("/roles/%1/users").arg(roleId.value()), std::nullopt, std::move(query));
    std::optional<Json> data = co_await std::move(reply);
    co_return PageResult<RoleUserEntry>::fromJson(dataOf(std::move(data)));
}

QCoro::Task<> TenancyApiService::setRoleUserBinding(DomainId roleId, DomainId userId, bool bound)
{
    Json body = Json::object();
    // The same PUT serves both directions; the flag in the body, not the HTTP verb, tells binding
    // from unbinding.
    body["bound"] = bound;
    // Passing both ids to one arg call fills %1 and %2 in a single pass, so text inserted for the
    // first is not searched for the second placeholder.
    auto reply = _client.request(kPut, QStringLiteral("/roles/%1/users/%2").arg(roleId.value(), userId.value()),
                                 std::move(body));
    co_await std::move(reply);
}

QCoro::Task<OrderedSet<QString>> TenancyApiService::rolePermissions(DomainId id)
{
    auto reply = _client.request(kGet, QStringLiteral("/roles/%1/permissions").arg(id.value()));
    std::optional<Json> data = co_await std::move(reply);
    // Collects codes in reply order without repeats: "b", "a", "b" yields b, a.
    OrderedSet<QString> codes;
    for (const Json &code : jsonList(dataOf(std::move(data)))) {
        // Checked before get_ref, which would otherwise throw the JSON library's own type error
        // instead of a FormatFailure. For ["a", 7] the second element throws, and the code already
        // collected is discarded with the set.
        if (!code.is_string())
            throw FormatFailure(QStringLiteral("权限编码格式不正确"));
        codes.insert(QString::fromStdString(code.get_ref<const std::string &>()));
    }
    co_return codes;
}

QCoro::Task<> TenancyApiService::assignPermissions(DomainId id, OrderedSet<QString> codes)
{
    Json body = Json::object();
    body["permission_codes"] = textList(codes);
    auto reply = _client.request(kPut, QStringLiteral("/roles/%1/permissions").arg(id.value()), std::move(body));
    co_await std::move(reply);
}

QCoro::Task<> TenancyApiService::setRoleSidebarVisibility(DomainId id, bool visible)
{
    Json body = Json::object();
    body["visible"] = visible;
    auto reply =
        _client.request(kPut, QStringLiteral("/roles/%1/sidebar-visibility").arg(id.value()), std::move(body));
    co_await std::move(reply);
}

QCoro::Task<QList<PermissionModule>> TenancyApiService::permissionModules(DomainId roleId)
{
    Json query = Json::object();
    // Queries carry an id in its JSON form from toJson, while paths use the text from value().
    query["role_id"] = roleId.toJson();
    auto reply = _client.request(kGet, QStringLiteral("/permission-modules"), std::nullopt, std::move(query));
    std::optional<Json> data = co_await std::move(reply);
    co_return listOf<PermissionModule>(std::move(data));
}

// -- companies and modules ---------------------------------------------------

QCoro::Task<PageResult<TenantEntry>> TenancyApiService::tenants(QString keyword, qint64 page, int pageSize)
{
    Json query = Json::object();
    query["page"] = page;
    query["page_size"] = pageSize;
    addTrimmedName(query, keyword);
    auto reply = _client.request(kGet, QStringLiteral("/platform/tenants"), std::nullopt, std::move(query));
    std::optional<Json> data = co_await std::move(reply);
    co_return PageResult<TenantEntry>::fromJson(dataOf(std::move(data)));
}

QCoro::Task<CreatedAccount> TenancyApiService::createTenant(Json body)
{
    auto reply = _client.request(kPost, QStringLiteral("/platform/tenants"), std::move(body));
    std::optional<Json> data = co_await std::move(reply);
    // The account sits one level deeper than in createUser, under "administrator". The outer
    // object is kept in a local so that it stays alive while that part is read.
    const Json map = jsonObject(dataOf(std::move(data)));
    co_return CreatedAccount::fromJson(jsonObject(fieldOf(map, "administrator")));
}

QCoro::Task<> TenancyApiService::editTenant(DomainId id, QString name)
{
    Json body = Json::object();
    body["name"] = jsonText(name);
    auto reply = _client.request(kPut, QStringLiteral("/platform/tenants/") + id.value(), std::move(body));
    co_await std::move(reply);
}

QCoro::Task<> TenancyApiService::tenantStatus(DomainId id, QString status)
{
    Json body = Json::object();
    body["status"] = jsonText(status);
    auto reply = _client.request(kPut, QStringLiteral("/platform/tenants/%1/status").arg(id.value()), std::move(body));
    co_await std::move(reply);
}

QCoro::Task<> TenancyApiService::deleteTenant(DomainId id)
{
    auto reply = _client.request(kDelete, QStringLiteral("/platform/tenants/") + id.value());
    co_await std::move(reply);
}

QCoro::Task<> TenancyApiService::reorderTenants(Json body)
{
    auto reply = _client.request(kPut, QStringLiteral("/platform/tenants/order"), std::move(body));
    co_await std::move(reply);
}

QCoro::Task<QList<ModuleOption>> TenancyApiService::modules(DomainId tenantId)
{
    auto reply = _client.request(kGet, QStringLiteral("/platform/tenants/%1/available-modules").arg(tenantId.value()));
    std::optional<Json> data = co_await std::move(reply);
    co_return listOf<ModuleOption>(std::move(data));
}

QCoro::Task<QList<ModuleGrant>> TenancyApiService::grants(DomainId tenantId)
{
    auto reply = _client.request(kGet, QStringLiteral("/platform/tenants/%1/entitlements").arg(tenantId.value()));
    std::optional<Json> data = co_await std::move(reply);
    co_return listOf<ModuleGrant>(std::move(data));
}

// Both ids have the same type, so a swapped pair compiles and addresses a different grant. The
// tenant comes first, here and in the path.
QCoro::Task<> TenancyApiService::grant(DomainId tenantId, DomainId moduleId, Json body)
{
    auto reply = _client.request(
        kPut, QStringLiteral("/platform/tenants/%1/entitlements/%2").arg(tenantId.value(), moduleId.value()),
        std::move(body));
    co_await std::move(reply);
}

QCoro::Task<> TenancyApiService::renameModule(ModuleOption module, QString name)
{
    Json body = Json::object();
    body["module_name"] = jsonText(name);
    // Sent along unchanged from the record the caller holds; that record's own name is not used,
    // only the new one.
    body["module_code"] = jsonText(module.moduleCode);
    auto reply =
        _client.request(kPut, QStringLiteral("/platform/tenants/modules/") + module.id.value(), std::move(body));
    co_await std::move(reply);
}

QCoro::Task<> TenancyApiService::reorderModules(Json body)
{
    // The path has no tenant id, unlike those of modules and grants, so it does not tie the order
    // to one company.
    auto reply = _client.request(kPut, QStringLiteral("/platform/tenants/module-order"), std::move(body));
    co_await std::move(reply);
}

// -- departments and positions -----------------------------------------------

QCoro::Task<QList<DirectoryEntry>> TenancyApiService::directory(DirectoryKind kind,
                                                                std::optional<DomainId> departmentId,
                                                                bool includeInactive, QString keyword)
{
    Json query = Json::object();
    // Sent even when false, whereas name and department_id are left out when there is nothing to
    // filter by.
    query["include_inactive"] = includeInactive;
    addTrimmedName(query, keyword);
    // The kind is not consulted here: a department id is sent whenever the caller gives one.
    if (departmentId)
        query["department_id"] = departmentId->toJson();
    auto reply = _client.request(kGet, directoryPath(kind), std::nullopt, std::move(query));
    std::optional<Json> data = co_await std::move(reply);
    co_return listOf<DirectoryEntry>(std::move(data));
}

QCoro::Task<> TenancyApiService::saveDirectory(DirectoryKind kind, std::optional<DomainId> id, Json body)
{
    // The presence of an id decides between update and create. Both branches move body, but only
    // one of them runs, so it is moved once. With id 12 the PUT goes to the kind's path followed
    // by /12; without an id the POST goes to the kind's path itself.
    auto reply = id ? _client.request(kPut, directoryPath(kind) + QLatin1Char('/') + id->value(), std::move(body))
                    : _client.request(kPost, directoryPath(kind), std::move(body));
    co_await std::move(reply);
}

QCoro::Task<> TenancyApiService::deleteDirectory(DirectoryKind kind, DomainId id)
{
    auto reply = _client.request(kDelete, directoryPath(kind) + QLatin1Char('/') + id.value());
    co_await std::move(reply);
}

QCoro::Task<> TenancyApiService::reorderDirectory(DirectoryKind kind, Json body)
{
    // The path names the collection and no entry, so whatever describes the new order has to be in
    // the body.
    auto reply = _client.request(kPut, directoryPath(kind) + QStringLiteral("/order"), std::move(body));
    co_await std::move(reply);
}

} // namespace quorvine::tenancy
