/*
 * Sends finance requests through one injected HTTP client and adapts its replies: `dataOf` turns
 * optional data into plain Json, and `completionOf` reduces a reply to mere completion. Most
 * operations are plain functions that take their arguments by value, move them into the client
 * call and return the adapted task. The two bill-sync operations are coroutines that await the
 * client themselves. The client reference is the only member state. Import jobs depend on one
 * another through their paths: the payload upload runs below the job's path, and cancelling a job
 * ends the transfers under that path.
 */
#include "finance/data/services/finance_api_service.h"

#include "finance/data/payment_sync_channel.h"
#include "foundation/api_failure.h"

#include <QUrl>

#include <utility>

namespace quorvine::finance {

using namespace foundation;

namespace {

// The verbs handed to `HttpApiClient::request`; only `importJob` takes its verb from the caller
// instead.
const QString kGet = QStringLiteral("GET");
const QString kPost = QStringLiteral("POST");
const QString kPut = QStringLiteral("PUT");
const QString kPatch = QStringLiteral("PATCH");
const QString kDelete = QStringLiteral("DELETE");

//! The reply's data, null when the service sent none.
QCoro::Task<Json> dataOf(QCoro::Task<std::optional<Json>> request)
{
    // A failed request throws out of this co_await, so an empty optional below means a request
    // that ended normally without data.
    std::optional<Json> data = co_await std::move(request);
    co_return data ? std::move(*data) : Json();
}

//! Awaits the reply and drops its data.
QCoro::Task<> completionOf(QCoro::Task<std::optional<Json>> request)
{
    // Awaiting is still needed although the value is dropped: it makes the task finish after the
    // reply and lets a failure through to the caller.
    co_await std::move(request);
}

//! A segment that is not an identifier, percent-encoded so that it stays one
//! segment whatever it holds.
QString pathSegment(const QString &text)
{
    // The encoding covers "/" too, so "a/b" becomes "a%2Fb" and cannot open a second segment. Its
    // output is pure ASCII, which makes the Latin-1 conversion lossless.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

Json idText(const DomainId &id)
{
    return id.toJson();
}

// Gives an explicit null for an absent id, so the key stays in the body. Where a key must be left
// out instead, the caller tests the optional itself, as `saveCategory` does for "id".
Json optionalIdText(const std::optional<DomainId> &id)
{
    return id ? id->toJson() : Json();
}

Json idTexts(const QList<DomainId> &ids)
{
    // Starting from an array rather than a default Json makes an empty id list travel as [] and
    // not as null. Order and duplicates are kept as given.
    Json list = Json::array();
    for (const DomainId &id : ids)
        list.push_back(id.toJson());
    return list;
}

// The id enters the path as it stands, without `pathSegment`. Whatever a caller appends must bring
// its own slash: flow 7 gives "/finance/flows/7", to which `uploadProof` adds "/proofs/" and the
// kind.
QString flowPath(const DomainId &id)
{
    return QStringLiteral("/finance/flows/") + id.value();
}

// Looks past the field names to their contents: a field with an empty file list does not count, so
// two fields that are both empty give false, and so does having no fields.
bool holdsFiles(const FinanceApiService::FileParts &files)
{
    for (const auto &entry : files) {
        if (!entry.second.isEmpty())
            return true;
    }
    return false;
}

} // namespace

FinanceApiService::FinanceApiService(HttpApiClient &client)
    : _client(client)
{
}

// -- flows -------------------------------------------------------------------

QCoro::Task<Json> FinanceApiService::flows(FinanceQuery query, qint64 pageNo, qint64 pageSize)
{
    // The body comes before the query in the client's parameters, so a GET with a query passes
    // nullopt for the body.
    return dataOf(_client.request(kGet, QStringLiteral("/finance/flows"), std::nullopt,
                                  query.parameters(pageNo, pageSize)));
}

QCoro::Task<Json> FinanceApiService::detail(DomainId id)
{
    return dataOf(_client.request(kGet, flowPath(id)));
}

QCoro::Task<Json> FinanceApiService::submitFlow(Json body, FileParts files)
{
    const QString path = QStringLiteral("/finance/flows/submissions");
    // The test has to read `files` before the form call moves them away. Fields without a file
    // therefore go the plain JSON way, to the same path and with the same verb.
    if (!holdsFiles(files))
        return dataOf(_client.request(kPut, path, std::move(body)));
    return dataOf(_client.putForm(path, QStringLiteral("flow"), std::move(body), std::move(files)));
}

QCoro::Task<Json> FinanceApiService::updateFlow(DomainId id, Json body)
{
    return dataOf(_client.request(kPatch, flowPath(id), std::move(body)));
}

QCoro::Task<Json> FinanceApiService::newId()
{
    // A POST that carries neither body nor query; the id comes back as the reply's data.
    return dataOf(_client.request(kPost, QStringLiteral("/finance/flows/id")));
}

QCoro::Task<Json> FinanceApiService::pendingSummary()
{
    return dataOf(_client.request(kGet, QStringLiteral("/finance/flows/pending-summary")));
}

QCoro::Task<Json> FinanceApiService::relatedFlowOptions(QString keyword, std::optional<DomainId> excludeId)
{
    Json query = Json::object();
    // `toStdString` converts to UTF-8, the encoding JSON strings use, so non-ASCII keywords
    // survive.
    query["keyword"] = keyword.toStdString();
    // Without an id to exclude the key is left out altogether, not sent as null.
    if (excludeId)
        query["exclude_id"] = idText(*excludeId);
    return dataOf(_client.request(kGet, QStringLiteral("/finance/flows/related-options"), std::nullopt,
                                  std::move(query)));
}

QCoro::Task<Json> FinanceApiService::flowChannelAccountOptions(QString side)
{
    Json query = Json::object();
    query["side"] = side.toStdString();
    return dataOf(_client.request(kGet, QStringLiteral("/finance/flows/channel-account-options"), std::nullopt,
                                  std::move(query)));
}

QCoro::Task<Json> FinanceApiService::importMatches(Json rows)
{
    Json body = Json::object();
    // The rows are wrapped as they come; their shape is not checked here.
    body["rows"] = std::move(rows);
    return dataOf(_client.request(kPost, QStringLiteral("/finance/flows/import/check"), std::move(body)));
}

QCoro::Task<Json> FinanceApiService::alipayImportAccounts(QStringList logins)
{
    Json names = Json::array();
    // `as_const` keeps the loop on the const iterators, so a list that shares its data with the
    // caller's is not detached and copied.
    for (const QString &login : std::as_const(logins))
        names.push_back(login.toStdString());
    Json body = Json::object();
    body["logins"] = std::move(names);
    return dataOf(_client.request(kPost, QStringLiteral("/finance/flows/import/alipay-accounts"), std::move(body)));
}

// -- proof files ---------------------------------------------------------------

QCoro::Task<Json> FinanceApiService::uploadProof(DomainId flowId, QString kind, QString fileName, QByteArray bytes)
{
    // `kind` is free text and is encoded to stay one segment. The file name needs no such care,
    // since it travels with the upload and not in the path.
    const QString path = flowPath(flowId) + QStringLiteral("/proofs/") + pathSegment(kind);
    return dataOf(_client.upload(path, std::move(bytes), QStringLiteral("file"), std::move(fileName)));
}

QCoro::Task<Json> FinanceApiService::proofAccess(std::optional<DomainId> flowId, DomainId assetId)
{
    // With flow 7 and asset 9 this gives "/finance/flows/7/invoices/9"; without a flow it gives
    // "/assets/9/access", which lies outside "/finance".
    const QString path = flowId ? flowPath(*flowId) + QStringLiteral("/invoices/") + assetId.value()
                                : QStringLiteral("/assets/") + assetId.value() + QStringLiteral("/access");
    return dataOf(_client.request(kGet, path));
}

QCoro::Task<Json> FinanceApiService::proofPreview(std::optional<DomainId> flowId, DomainId assetId, qint64 page,
                                                  bool thumbnail)
{
    // The flowless path differs from that of `proofAccess`: asset 9 is previewed at
    // "/finance/uploads/9/preview", not below "/assets". A change to one method's paths does not
    // carry over to the other.
    const QString path = flowId
        ? flowPath(*flowId) + QStringLiteral("/invoices/") + assetId.value() + QStringLiteral("/preview")
        : QStringLiteral("/finance/uploads/") + assetId.value() + QStringLiteral("/preview");
    Json query = Json::object();
    // Page and flag enter the query as a JSON number and boolean, and the page is not
    // range-checked here.
    query["page"] = page;
    query["thumbnail"] = thumbnail;
    return dataOf(_client.request(kGet, path, std::nullopt, std::move(query)));
}

// -- saved payer and payee accounts ---------------------------------------------

QCoro::Task<Json> FinanceApiService::flowAccounts(QString keyword, std::optional<qint64> limit)
{
    // Starts as null and becomes an object at the first keyed assignment, so a call with no filter
    // passes a null query. An empty keyword with limit 20 gives {"limit": 20}.
    Json query = nullptr;
    if (!keyword.isEmpty())
        query["keyword"] = keyword.toStdString();
    // Tests presence, not value: a limit of 0 is sent as well.
    if (limit)
        query["limit"] = *limit;
    return dataOf(_client.request(kGet, QStringLiteral("/finance/flow-accounts"), std::nullopt, std::move(query)));
}

QCoro::Task<Json> FinanceApiService::saveFlowAccount(QString name, QString account)
{
    Json body = Json::object();
    body["name"] = name.toStdString();
    body["account"] = account.toStdString();
    return dataOf(_client.request(kPost, QStringLiteral("/finance/flow-accounts"), std::move(body)));
}

QCoro::Task<> FinanceApiService::deleteFlowAccount(DomainId id)
{
    return completionOf(_client.request(kDelete, QStringLiteral("/finance/flow-accounts/") + id.value()));
}

// -- icons and categories ----------------------------------------------------------

QCoro::Task<Json> FinanceApiService::icons()
{
    return dataOf(_client.request(kGet, QStringLiteral("/finance/icons")));
}

QCoro::Task<Json> FinanceApiService::uploadIcon(PickedFile file)
{
    // Bytes and name are separate members of the by-value `file`, so moving both within one call
    // is sound in whichever order the arguments are evaluated.
    return dataOf(_client.upload(QStringLiteral("/finance/icons"), std::move(file.bytes), QStringLiteral("file"),
                                 std::move(file.name)));
}

QCoro::Task<Json> FinanceApiService::registerIconAsset(DomainId assetId)
{
    Json body = Json::object();
    body["asset_id"] = idText(assetId);
    return dataOf(_client.request(kPost, QStringLiteral("/finance/icons/from-asset"), std::move(body)));
}

QCoro::Task<> FinanceApiService::reorderIcons(QList<DomainId> previousIds, QList<DomainId> orderedIds)
{
    Json body = Json::object();
    // Both the order the caller started from and the new one are sent; the lists are not compared
    // here.
    body["previous_ids"] = idTexts(previousIds);
    body["ordered_ids"] = idTexts(orderedIds);
    return completionOf(_client.request(kPut, QStringLiteral("/finance/icons/order"), std::move(body)));
}

QCoro::Task<> FinanceApiService::deleteIcon(DomainId id)
{
    return completionOf(_client.request(kDelete, QStringLiteral("/finance/icons/") + id.value()));
}

QCoro::Task<Json> FinanceApiService::categories()
{
    return dataOf(_client.request(kGet, QStringLiteral("/finance/categories")));
}

QCoro::Task<Json> FinanceApiService::categoryCatalog()
{
    return dataOf(_client.request(kGet, QStringLiteral("/finance/category-catalog")));
}

QCoro::Task<Json> FinanceApiService::saveCategory(QString code, QString name, FinanceCategoryLinks links)
{
    Json body = Json::object();
    body["code"] = code.toStdString();
    body["name"] = name.toStdString();
    // Parent and icon are always present, null when unset, while "id" appears only for an edit. A
    // new category without links is sent as code, name, "parent_id": null and "icon_asset_id":
    // null.
    body["parent_id"] = optionalIdText(links.parentId);
    body["icon_asset_id"] = optionalIdText(links.iconAssetId);
    if (links.id)
        body["id"] = idText(*links.id);
    return dataOf(_client.request(kPut, QStringLiteral("/finance/categories"), std::move(body)));
}

QCoro::Task<> FinanceApiService::reorderCategories(std::optional<DomainId> parentId, QList<DomainId> previousIds,
                                                   QList<DomainId> orderedIds)
{
    Json body = Json::object();
    // An absent parent is sent as null, so the key is present in every reorder request.
    body["parent_id"] = optionalIdText(parentId);
    body["previous_ids"] = idTexts(previousIds);
    body["ordered_ids"] = idTexts(orderedIds);
    return completionOf(_client.request(kPut, QStringLiteral("/finance/categories/order"), std::move(body)));
}

QCoro::Task<> FinanceApiService::deleteCategory(DomainId id)
{
    return completionOf(_client.request(kDelete, QStringLiteral("/finance/categories/") + id.value()));
}

// -- channel accounts and bill synchronisation ---------------------------------------

QCoro::Task<Json> FinanceApiService::channelAccounts()
{
    return dataOf(_client.request(kGet, QStringLiteral("/finance/channel-accounts")));
}

QCoro::Task<Json> FinanceApiService::channelAccount(DomainId id)
{
    return dataOf(_client.request(kGet, QStringLiteral("/finance/channel-accounts/") + id.value()));
}

QCoro::Task<Json> FinanceApiService::saveChannelAccount(std::optional<DomainId> id, Json body)
{
    // The id decides both verb and path and is not added to the body: no id posts to
    // "/finance/channel-accounts", id 12 puts to "/finance/channel-accounts/12".
    if (!id)
        return dataOf(_client.request(kPost, QStringLiteral("/finance/channel-accounts"), std::move(body)));
    return dataOf(_client.request(kPut, QStringLiteral("/finance/channel-accounts/") + id->value(), std::move(body)));
}

QCoro::Task<> FinanceApiService::setChannelAccountStatus(DomainId id, Json body)
{
    return completionOf(_client.request(
        kPatch, QStringLiteral("/finance/channel-accounts/") + id.value() + QStringLiteral("/status"), std::move(body)));
}

QCoro::Task<Json> FinanceApiService::setPaymentAccount(DomainId id, Json body)
{
    return dataOf(_client.request(kPatch,
                                  QStringLiteral("/finance/channel-accounts/") + id.value()
                                      + QStringLiteral("/payment-account"),
                                  std::move(body)));
}

QCoro::Task<Json> FinanceApiService::channelAccountOptions()
{
    return dataOf(_client.request(kGet, QStringLiteral("/finance/channel-account-options")));
}

QCoro::Task<Json> FinanceApiService::channelAccountPrefill(DomainId id)
{
    // Reads below the options path, so the same id reaches a different endpoint here than in
    // `channelAccount`.
    return dataOf(_client.request(kGet, QStringLiteral("/finance/channel-account-options/") + id.value()));
}

// The two bill-sync operations are coroutines so that an unknown channel
// fails through the task, like every failure of the client.

QCoro::Task<Json> FinanceApiService::syncAccounts(QString channelCode, DomainId channelAccountId)
{
    // Throws for an unknown channel before a request exists; inside a coroutine the exception is
    // stored in the task and surfaces when the caller awaits it.
    const QString path = _syncPath(channelCode);
    Json query = Json::object();
    query["channel_account_id"] = idText(channelAccountId);
    // The request is made before the first co_await, so `_client` is not touched once the
    // coroutine has been resumed.
    auto request = _client.request(kGet, path, std::nullopt, std::move(query));
    std::optional<Json> data = co_await std::move(request);
    co_return data ? std::move(*data) : Json();
}

QCoro::Task<> FinanceApiService::saveSyncAccount(QString channelCode, DomainId channelAccountId, Json fields,
                                                 FileParts files)
{
    // The lookup runs first, so an unknown channel ends the call before the credential files are
    // handed to the client.
    const QString path = _syncPath(channelCode) + QStringLiteral("/channel/") + channelAccountId.value();
    auto request = _client.putForm(path, QStringLiteral("account"), std::move(fields), std::move(files));
    // The credential files now live only in the request, which drops them
    // once it has ended.
    co_await std::move(request);
}

// -- overview and trend --------------------------------------------------------------

QCoro::Task<Json> FinanceApiService::overview(FinanceQuery query)
{
    // Passes only the query's dates, where `flows` passes its full parameters with paging.
    return dataOf(_client.request(kGet, QStringLiteral("/finance/overview"), std::nullopt, query.dates()));
}

QCoro::Task<Json> FinanceApiService::trends(FinanceQuery query, QString granularity)
{
    Json parameters = query.dates();
    // Added to the same object as the dates; the value is not checked against the known
    // granularities.
    parameters["granularity"] = granularity.toStdString();
    return dataOf(_client.request(kGet, QStringLiteral("/finance/trends"), std::nullopt, std::move(parameters)));
}

// -- import jobs -------------------------------------------------------------------------

QCoro::Task<Json> FinanceApiService::importJob(QString method, DomainId id, std::optional<Json> body, QString suffix)
{
    // The optional body is passed through as it is, so nullopt means a request without a body.
    return dataOf(_client.request(std::move(method), _importJobPath(id, suffix), std::move(body)));
}

QCoro::Task<> FinanceApiService::uploadImport(DomainId id, QByteArray bytes, Progress onProgress)
{
    // The client's task already carries no data and is returned directly. The "/payload" suffix
    // must stay below the job path, because `cancelImport` finds the upload by that prefix.
    return _client.putBytes(_importJobPath(id, QStringLiteral("/payload")), std::move(bytes), std::move(onProgress));
}

QCoro::Task<Json> FinanceApiService::cancelImport(DomainId id)
{
    // For job 42 this is "/finance/imports/42", which covers the upload running at
    // "/finance/imports/42/payload".
    const QString path = _importJobPath(id);
    // The upload ends (and its caller hears "传输已终止") before the DELETE
    // leaves, so the service never sees a payload of a job it cancelled.
    _client.cancelTransfersUnder(path);
    return dataOf(_client.request(kDelete, path));
}

QString FinanceApiService::_syncPath(const QString &channelCode)
{
    // The segment comes from the channel found, not from the code itself, so the caller's text
    // never enters the path.
    const PaymentSyncChannel *channel = PaymentSyncChannel::find(channelCode);
    if (!channel)
        throw ApiFailure(QStringLiteral("该渠道不支持账单同步"));
    return QStringLiteral("/finance/") + channel->pathSegment();
}

QString FinanceApiService::_importJobPath(const DomainId &id, const QString &suffix)
{
    // Joins without adding a separator, so a suffix that is not empty must start with its own
    // slash.
    return QStringLiteral("/finance/imports/") + id.value() + suffix;
}

} // namespace quorvine::finance
