/*
 * Builds the marketing requests and sends them along two routes. Reads assemble a path and perhaps
 * a query, then go through get to the client. Writes pass a path, the password and a body builder
 * to write, which leaves the password check and the sending to the guard; the builder receives the
 * digits and places them in the body. The public methods are plain functions that return the task
 * of get or write, so their own parameters end when they return.
 */
#include "marketing/data/services/marketing_api_service.h"

#include "foundation/http_api_client.h"

namespace quorvine::marketing {

using namespace foundation;

namespace {

const QString kKols = QStringLiteral("/growth-marketing/orvik/kols");
const QString kTasks = QStringLiteral("/growth-marketing/orvik/withdraw-tasks");

// An empty keyword leaves nickname out altogether: page 2 of size 20 without a keyword gives only
// page_no and page_size. The keyword is not trimmed, so a single blank is still sent.
Json pageQuery(int pageNo, int pageSize, const QString &keyword)
{
    Json query = Json::object();
    query["page_no"] = pageNo;
    query["page_size"] = pageSize;
    if (!keyword.isEmpty())
        query["nickname"] = keyword.toStdString();
    return query;
}

void addSort(Json &query, const QString &field, bool ascending)
{
    query["sort_by"] = field.toStdString();
    query["sort_order"] = ascending ? "asc" : "desc";
}

// Keeps the key in the body with JSON null when there is no text; an empty text that is present
// stays an empty string.
Json textOrNull(const std::optional<QString> &text)
{
    return text ? Json(text->toStdString()) : Json();
}

} // namespace

// The texts come from a static method, so they can be used here while the object is still being
// constructed.
MarketingApiService::MarketingApiService(HttpApiClient &client)
    : _client(client)
    , _guard(client, adminTexts())
{
}

AdminActionTexts MarketingApiService::adminTexts()
{
    return {QStringLiteral("请输入6位数字管理员密码"), QStringLiteral("管理员操作请求未确认，请刷新状态后重试"), false};
}

// A QCoro task starts at once, so the client is called before the caller awaits anything. Path and
// query are taken by value and live in the coroutine's frame, and after the wait only the reply is
// used.
QCoro::Task<Json> MarketingApiService::get(QString path, Json query)
{
    auto reply = _client.request(QStringLiteral("GET"), std::move(path), std::nullopt, std::move(query));
    std::optional<Json> data = co_await std::move(reply);
    // A reply without data becomes JSON null, leaving it to the reader of the result to accept or
    // refuse it.
    co_return data ? std::move(*data) : Json();
}

// Waits for the guarded request and drops whatever it answers; success is the task finishing
// without a failure.
QCoro::Task<> MarketingApiService::write(QString method, QString path, AdminPassword password,
                                         AdminActionGuard::BodyBuilder body)
{
    auto reply = _guard.send(std::move(method), std::move(path), std::move(password), std::move(body));
    co_await std::move(reply);
}

QCoro::Task<Json> MarketingApiService::list(int pageNo, int pageSize, QString keyword,
                                            std::optional<KolSortField> sort, bool ascending)
{
    Json query = pageQuery(pageNo, pageSize, keyword);
    // Without a field the direction is dropped too, so `ascending` has no effect then.
    if (sort)
        addSort(query, wireName(*sort), ascending);
    return get(kKols, std::move(query));
}

QCoro::Task<Json> MarketingApiService::candidates(int pageNo, int pageSize, QString keyword)
{
    return get(kKols + QStringLiteral("/candidates"), pageQuery(pageNo, pageSize, keyword));
}

QCoro::Task<Json> MarketingApiService::invitees(DomainId kol, int pageNo, int pageSize, QString keyword,
                                                InviteeSortField sort, bool ascending)
{
    Json query = pageQuery(pageNo, pageSize, keyword);
    addSort(query, wireName(sort), ascending);
    return get(kKols + QLatin1Char('/') + kol.value() + QStringLiteral("/invitees"), std::move(query));
}

// The empty keyword makes pageQuery leave nickname out; this endpoint gets the page numbers only.
QCoro::Task<Json> MarketingApiService::orders(DomainId kol, DomainId invitee, int pageNo, int pageSize)
{
    return get(kKols + QLatin1Char('/') + kol.value() + QStringLiteral("/invitees/") + invitee.value()
                   + QStringLiteral("/orders"),
               pageQuery(pageNo, pageSize, QString()));
}

QCoro::Task<> MarketingApiService::create(DomainId userId, int commissionRate, AdminPassword password)
{
    // The builder captures copies, since it may run after this function has returned and its
    // parameters are gone. The password is not captured: its digits arrive as the builder's
    // argument.
    return write(QStringLiteral("POST"), kKols, std::move(password), [userId, commissionRate](Json digits) {
        Json body = Json::object();
        body["user_id"] = userId.toJson();
        body["commission_rate"] = commissionRate;
        body["admin_password"] = std::move(digits);
        return body;
    });
}

QCoro::Task<> MarketingApiService::edit(DomainId kol, int commissionRate, QString status,
                                        std::optional<qint64> expectedCommissionRate,
                                        std::optional<QString> expectedStatus, AdminPassword password)
{
    return write(QStringLiteral("PATCH"), kKols + QLatin1Char('/') + kol.value(), std::move(password),
                 [commissionRate, status, expectedCommissionRate, expectedStatus](Json digits) {
                     Json body = Json::object();
                     body["commission_rate"] = commissionRate;
                     body["status"] = status.toStdString();
                     // Both expected values are written even when there is none, as null, so the
                     // key set of the body stays the same.
                     body["expected_commission_rate"] =
                         expectedCommissionRate ? Json(*expectedCommissionRate) : Json();
                     body["expected_status"] = textOrNull(expectedStatus);
                     body["admin_password"] = std::move(digits);
                     return body;
                 });
}

QCoro::Task<> MarketingApiService::remove(DomainId kol, AdminPassword password)
{
    return write(QStringLiteral("DELETE"), kKols + QLatin1Char('/') + kol.value(), std::move(password),
                 [](Json digits) {
                     Json body = Json::object();
                     body["admin_password"] = std::move(digits);
                     return body;
                 });
}

QCoro::Task<Json> MarketingApiService::withdrawRequests(DomainId kol)
{
    // The nullptr becomes a JSON null query, not an object with page fields.
    return get(kKols + QLatin1Char('/') + kol.value() + QStringLiteral("/withdraw-tasks"), nullptr);
}

QCoro::Task<Json> MarketingApiService::withdrawTaskSummary()
{
    return get(kTasks + QStringLiteral("/summary"), nullptr);
}

QCoro::Task<> MarketingApiService::decideWithdrawal(DomainId task, bool approve, AdminPassword password,
                                                    std::optional<QString> reason)
{
    return write(QStringLiteral("POST"), kTasks + QLatin1Char('/') + task.value() + QStringLiteral("/decision"),
                 std::move(password), [approve, reason](Json digits) {
                     Json body = Json::object();
                     body["approve"] = approve;
                     body["admin_password"] = std::move(digits);
                     // Unlike the expected values of edit, a missing reason leaves its key out
                     // instead of sending null. A reason that is given but empty is still sent.
                     if (reason)
                         body["reason"] = reason->toStdString();
                     return body;
                 });
}

QCoro::Task<Json> MarketingApiService::withdrawalDetail(DomainId task)
{
    return get(kTasks + QLatin1Char('/') + task.value() + QStringLiteral("/withdrawal"), nullptr);
}

} // namespace quorvine::marketing
