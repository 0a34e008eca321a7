#include "analytics/data/services/orvik_users_api_service.h"

#include "foundation/http_api_client.h"
#include "foundation/json_readers.h"
#include "foundation/summary_count.h"

#include <utility>

namespace quorvine::analytics {

using namespace foundation;

namespace {

const QString prefix = QStringLiteral("/data-analysis/orvik");

QString userPath(const DomainId &user)
{
    return prefix + QStringLiteral("/users/") + user.value();
}

QString avatarPath(const DomainId &user, const DomainId &avatar)
{
    return userPath(user) + QStringLiteral("/ai-avatars/") + avatar.value();
}

QString taskPath(const DomainId &user, const DomainId &avatar, const DomainId &task)
{
    return avatarPath(user, avatar) + QStringLiteral("/ai-tasks/") + task.value();
}

QString orderPath(const DomainId &user, const DomainId &order)
{
    return userPath(user) + QStringLiteral("/orders/") + order.value();
}

Json dataOrNull(std::optional<Json> data)
{
    return data ? std::move(*data) : Json();
}

} // namespace

OrvikUsersApiService::OrvikUsersApiService(HttpApiClient &client)
    : _client(client)
    , _guard(client, adminTexts())
{
}

const AdminActionTexts &OrvikUsersApiService::adminTexts()
{
    static const AdminActionTexts texts{QStringLiteral("请输入6位数字管理员密码"),
                                        QStringLiteral("管理员操作请求未确认，请刷新状态后重试"), false};
    return texts;
}

QCoro::Task<Json> OrvikUsersApiService::get(QString path, Json query)
{
    auto reply = _client.request(QStringLiteral("GET"), std::move(path), std::nullopt, std::move(query));
    std::optional<Json> data = co_await std::move(reply);
    co_return jsonObject(dataOrNull(std::move(data)));
}

QCoro::Task<Json> OrvikUsersApiService::page(QString path, qint64 page, qint64 pageSize)
{
    Json query = Json::object();
    query["page_no"] = page;
    query["page_size"] = pageSize;
    return get(std::move(path), std::move(query));
}

QCoro::Task<Json> OrvikUsersApiService::adminAction(QString path, AdminPassword password, Json extraBody)
{
    // The password first, then the extra keys in their order.
    AdminActionGuard::BodyBuilder body = [extra = std::move(extraBody)](Json secret) {
        Json built = Json::object();
        built["admin_password"] = std::move(secret);
        for (const auto &[key, value] : extra.items())
            built[key] = value;
        return built;
    };
    auto reply = _guard.send(QStringLiteral("POST"), std::move(path), std::move(password), std::move(body));
    std::optional<Json> data = co_await std::move(reply);
    co_return jsonObject(dataOrNull(std::move(data)));
}

QCoro::Task<Json> OrvikUsersApiService::users(OrvikUsersQuery filters)
{
    Json query = Json::object();
    query["page_no"] = filters.page;
    query["page_size"] = filters.pageSize;
    if (!filters.nickname.isEmpty())
        query["nickname"] = filters.nickname.toStdString();
    if (filters.paymentSkuCode)
        query["payment_sku_code"] = filters.paymentSkuCode->toStdString();
    if (filters.isKol)
        query["is_kol"] = *filters.isKol;
    if (filters.ascending)
        query["sort_order"] = *filters.ascending ? "asc" : "desc";
    return get(prefix + QStringLiteral("/users"), std::move(query));
}

QCoro::Task<Json> OrvikUsersApiService::overview()
{
    return get(prefix + QStringLiteral("/overview"));
}

QCoro::Task<Json> OrvikUsersApiService::paymentSkus()
{
    auto reply = _client.request(QStringLiteral("GET"), prefix + QStringLiteral("/payment-skus"));
    std::optional<Json> data = co_await std::move(reply);
    co_return jsonList(dataOrNull(std::move(data)));
}

QCoro::Task<Json> OrvikUsersApiService::detail(DomainId user)
{
    return get(userPath(user));
}

QCoro::Task<Json> OrvikUsersApiService::paymentOrders(DomainId user, qint64 pageNo)
{
    return page(userPath(user) + QStringLiteral("/orders"), pageNo, fullPageSize);
}

QCoro::Task<Json> OrvikUsersApiService::invitees(DomainId user, qint64 pageNo, qint64 pageSize)
{
    return page(userPath(user) + QStringLiteral("/invitees"), pageNo, pageSize);
}

QCoro::Task<Json> OrvikUsersApiService::refundOrder(DomainId user, DomainId order, AdminPassword password,
                                                    std::optional<QString> recoveryBatchId)
{
    Json extra = Json::object();
    if (recoveryBatchId)
        extra["recovery_batch_id"] = recoveryBatchId->toStdString();
    return adminAction(orderPath(user, order) + QStringLiteral("/refund"), std::move(password), std::move(extra));
}

QCoro::Task<Json> OrvikUsersApiService::previewRefundRecovery(DomainId user, DomainId order, AdminPassword password)
{
    return adminAction(orderPath(user, order) + QStringLiteral("/refund/recovery-preview"), std::move(password),
                       Json::object());
}

QCoro::Task<Json> OrvikUsersApiService::deleteUser(DomainId user, AdminPassword password)
{
    return adminAction(userPath(user) + QStringLiteral("/delete"), std::move(password), Json::object());
}

QCoro::Task<Json> OrvikUsersApiService::rerunAiTask(DomainId user, DomainId task, AdminPassword password)
{
    return adminAction(userPath(user) + QStringLiteral("/ai-tasks/") + task.value() + QStringLiteral("/rerun"),
                       std::move(password), Json::object());
}

QCoro::Task<Json> OrvikUsersApiService::aiAvatars(DomainId user, qint64 pageNo)
{
    return page(userPath(user) + QStringLiteral("/ai-avatars"), pageNo, fullPageSize);
}

QCoro::Task<Json> OrvikUsersApiService::aiAvatarDetail(DomainId user, DomainId avatar)
{
    return get(avatarPath(user, avatar));
}

QCoro::Task<Json> OrvikUsersApiService::latestAiAvatar(DomainId user)
{
    auto reply = _client.request(QStringLiteral("GET"), userPath(user) + QStringLiteral("/ai-avatars/latest"));
    std::optional<Json> data = co_await std::move(reply);
    if (!data || data->is_null())
        co_return Json();
    co_return jsonObject(std::move(*data));
}

QCoro::Task<Json> OrvikUsersApiService::aiTaskHistory(DomainId user, DomainId avatar, DomainId task)
{
    return get(taskPath(user, avatar, task) + QStringLiteral("/history"));
}

QCoro::Task<Json> OrvikUsersApiService::aiTaskContent(DomainId user, DomainId avatar, DomainId task)
{
    // An empty query: the target carries no "?".
    return get(taskPath(user, avatar, task) + QStringLiteral("/content"), Json::object());
}

QCoro::Task<qint64> OrvikUsersApiService::aiContentSummary()
{
    return readSummaryCount(_client, prefix + QStringLiteral("/users/ai-content-summary"), "missing_users");
}

QCoro::Task<Json> OrvikUsersApiService::aiBalances()
{
    auto reply = _client.request(QStringLiteral("GET"), prefix + QStringLiteral("/ai-balances"));
    std::optional<Json> data = co_await std::move(reply);
    co_return dataOrNull(std::move(data));
}

} // namespace quorvine::analytics
