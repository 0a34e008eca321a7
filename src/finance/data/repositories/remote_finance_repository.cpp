/*
 * Turns finance operations into service requests and their JSON replies into typed records. Most
 * methods start the request, then pass its task and a reader function to a small coroutine that
 * waits and converts. Operations without a result return the service's task directly. Those
 * coroutines take what they need by value and never refer to the repository, so a method that
 * needs a member after the request must hand over a copy.
 */
#include "finance/data/repositories/remote_finance_repository.h"

#include "foundation/api_failure.h"
#include "foundation/failure.h"
#include "foundation/json_readers.h"
#include "foundation/record_fields.h"

#include <utility>

namespace quorvine::finance {

using namespace foundation;

namespace {

// Each operation sends its request through the service and hands the reply to
// one of these coroutines, which hold nothing of the repository.

template<typename Result>
QCoro::Task<Result> mapped(QCoro::Task<Json> reply, Result (*read)(const Json &))
{
    // The reply stays in this coroutine's frame while the reader works on a reference to it. A
    // failure of the request or of the reader surfaces when the returned task is awaited.
    const Json value = co_await std::move(reply);
    co_return read(value);
}

// Its address fits the reader parameter of mapped(), which deduces the result type from it.
template<typename Record>
Record readRecord(const Json &reply)
{
    return Record::fromJson(checkedObject(reply));
}

// Keeps the order of the reply. The first element that does not fit throws, so no partly filled
// list gets out.
template<typename Record>
QList<Record> readRecords(const Json &reply)
{
    const Json &list = checkedList(reply);
    QList<Record> records;
    records.reserve(qsizetype(list.size()));
    for (const Json &element : list)
        records.append(Record::fromJson(checkedObject(element)));
    return records;
}

// Fixes the element reader, because mapped() accepts functions that take the reply alone.
FinancePage<FinanceFlowSummary> readFlowPage(const Json &reply)
{
    return FinancePage<FinanceFlowSummary>::fromJson(reply, &FinanceFlowSummary::fromJson);
}

// The reply is read as a list of categories and the tree is built from that, so one bad category
// fails the whole tree.
FinanceCategoryTree readCategoryTree(const Json &reply)
{
    return FinanceCategoryTree(readRecords<FinanceCategory>(reply));
}

// The count sits inside an object: {"pending": 7} gives 7.
qint64 readPendingCount(const Json &reply)
{
    return jsonInt(checkedObject(reply), "pending");
}

// The reply is the bare id and not an object around it, hence no object check.
DomainId readId(const Json &reply)
{
    return DomainId::fromJson(reply);
}

RemoteFinanceRepository::PaymentAccountState readPaymentAccountState(const Json &reply)
{
    const Json &map = checkedObject(reply);
    RemoteFinanceRepository::PaymentAccountState state;
    state.selected = jsonBool(map, "payment_account");
    state.updatedAt = jsonString(map, "updated_at");
    return state;
}

QCoro::Task<FinanceChannelAccount> checkedPrefill(QCoro::Task<Json> reply, DomainId id)
{
    const Json value = co_await std::move(reply);
    FinanceChannelAccount account = FinanceChannelAccount::fromJson(checkedObject(value));
    // The reply must be the account that was asked for and must have a number. Asking for 12 and
    // receiving 15 throws, and so does receiving 12 with an empty number, so a form is never
    // filled from the wrong account.
    if (account.id != id || account.accountNo.isEmpty())
        throw ApiFailure(QStringLiteral("渠道账号回填信息无效，请刷新后重试"));
    co_return account;
}

QCoro::Task<std::optional<DomainId>> createdAccountId(QCoro::Task<Json> reply)
{
    const Json value = co_await std::move(reply);
    // Null has to be sorted out before the id is read, because it is a valid answer here while the
    // id rule refuses anything that is not text.
    if (value.is_null())
        co_return std::nullopt;
    co_return DomainId::fromJson(value);
}

QCoro::Task<std::optional<DomainId>> keptAccountId(QCoro::Task<Json> reply, DomainId id)
{
    // Awaited for its failure alone: the id was known beforehand, but it may be returned only once
    // the save has succeeded.
    co_await std::move(reply);
    co_return id;
}

QCoro::Task<QList<std::optional<DomainId>>> matchesOf(QCoro::Task<Json> reply, qsizetype rows)
{
    const Json value = co_await std::move(reply);
    const Json &list = checkedList(value);
    // Results belong to rows by position alone. With 3 rows and 2 entries nothing tells which row
    // was left out, so the whole reply is refused.
    if (qsizetype(list.size()) != rows)
        throw FormatFailure(QStringLiteral("查重结果行数不匹配"));
    QList<std::optional<DomainId>> matches;
    matches.reserve(rows);
    for (const Json &element : list) {
        // Null means that no flow matched and still takes up its place. For two rows, an id
        // followed by null gives that id for the first row and none for the second.
        if (element.is_null())
            matches.append(std::nullopt);
        else
            matches.append(DomainId::fromJson(element));
    }
    co_return matches;
}

// Two steps in sequence: the service names the address, then the downloader fetches it. The
// downloader arrives as a copy because the repository may be gone by the time the first reply is
// in. If the first step fails, nothing is downloaded.
QCoro::Task<PickedFile> downloadedProof(QCoro::Task<Json> reply, RemoteFinanceRepository::ProofDownloader download,
                                        QString stem)
{
    const Json value = co_await std::move(reply);
    QString url = jsonString(checkedObject(value), "url");
    auto file = download(std::move(url), std::move(stem));
    co_return co_await std::move(file);
}

Json openImportBody(qint64 total, const QMap<qint64, DomainId> &replacements, bool fromTemplate)
{
    // Stays an object even without replacements, so the service then receives {} and not null.
    Json confirmed = Json::object();
    // JSON object keys are text, so a row position is written in decimal: replacing the flow for
    // row 3 gives the key "3" with that flow's id as its value.
    for (auto entry = replacements.cbegin(); entry != replacements.cend(); ++entry)
        confirmed[QString::number(entry.key()).toStdString()] = entry.value().toJson();
    Json body = Json::object();
    body["total"] = total;
    // Derived from the map, so the flag and the confirmed entries cannot contradict each other:
    // one entry gives true, an empty map gives false.
    body["replace"] = !replacements.isEmpty();
    body["confirmed_replacements"] = std::move(confirmed);
    // For other sources the key is left out altogether, not sent as null or 0.
    if (fromTemplate)
        body["template_version"] = 2;
    return body;
}

const QString kGet = QStringLiteral("GET");

} // namespace

// The base and the service receive the same client, so target calls and all other calls share it.
RemoteFinanceRepository::RemoteFinanceRepository(HttpApiClient &client, ProofDownloader downloadProof)
    : RemoteFinanceTargets(client)
    , _service(client)
    , _downloadProof(std::move(downloadProof))
{
}

// -- flows -------------------------------------------------------------------

QCoro::Task<FinancePage<FinanceFlowSummary>> RemoteFinanceRepository::flows(FinanceQuery query, qint64 pageNo,
                                                                          qint64 pageSize)
{
    // The request task is created before mapped() is entered, so the waiting part needs only that
    // task and the reader.
    return mapped(_service.flows(std::move(query), pageNo, pageSize), &readFlowPage);
}

QCoro::Task<FinanceFlow> RemoteFinanceRepository::detail(DomainId id, DetailCache &cache)
{
    // The cache calls the load before read() returns, so the captures are
    // used only while this call runs; the load itself is not a coroutine.
    FinanceApiService *service = &_service;
    // Captures the service pointer and a copy of the id, not the repository itself. The id is
    // copied because it also serves as the cache key below.
    DetailCache::Load load = [service, id] { return service->detail(id); };
    // A null or list reply still reaches the reader and fails there. Not retaining it means that
    // the next call asks the service again instead of failing on a kept reply.
    DetailCache::Retain onlyObjects = [](const Json &reply) { return reply.is_object(); };
    // The cache holds raw JSON and the record is built after it, so callers sharing one reply each
    // get their own FinanceFlow.
    return mapped(cache.read(std::move(load), id, std::move(onlyObjects)), &readRecord<FinanceFlow>);
}

QCoro::Task<FinanceFlow> RemoteFinanceRepository::submitFlow(Json body, FileParts files)
{
    return mapped(_service.submitFlow(std::move(body), std::move(files)), &readRecord<FinanceFlow>);
}

QCoro::Task<FinanceFlow> RemoteFinanceRepository::updateFlow(DomainId id, Json body)
{
    return mapped(_service.updateFlow(std::move(id), std::move(body)), &readRecord<FinanceFlow>);
}

QCoro::Task<qint64> RemoteFinanceRepository::pendingCount()
{
    return mapped(_service.pendingSummary(), &readPendingCount);
}

QCoro::Task<QList<FinanceRelatedFlowOption>> RemoteFinanceRepository::relatedFlowOptions(
    QString keyword, std::optional<DomainId> excludeId)
{
    return mapped(_service.relatedFlowOptions(std::move(keyword), std::move(excludeId)),
                  &readRecords<FinanceRelatedFlowOption>);
}

QCoro::Task<QList<FinanceChannelFilterOption>> RemoteFinanceRepository::flowChannelAccountOptions(QString side)
{
    return mapped(_service.flowChannelAccountOptions(std::move(side)), &readRecords<FinanceChannelFilterOption>);
}

QCoro::Task<DomainId> RemoteFinanceRepository::uploadProof(DomainId flowId, QString kind, PickedFile file)
{
    // Name and bytes are separate members of the file, so moving both out in one call does not
    // disturb either.
    return mapped(_service.uploadProof(std::move(flowId), std::move(kind), std::move(file.name), std::move(file.bytes)),
                  &readId);
}

QCoro::Task<PickedFile> RemoteFinanceRepository::proofOriginal(std::optional<DomainId> flowId, DomainId assetId)
{
    // Must come before the request, which moves assetId away. An asset id of 58 gives the stem
    // "凭证-58".
    QString stem = QStringLiteral("凭证-") + assetId.value();
    return downloadedProof(_service.proofAccess(std::move(flowId), std::move(assetId)), _downloadProof,
                           std::move(stem));
}

QCoro::Task<FinanceProofPreview> RemoteFinanceRepository::proofPreview(std::optional<DomainId> flowId,
                                                                       DomainId assetId, qint64 page, bool thumbnail)
{
    return mapped(_service.proofPreview(std::move(flowId), std::move(assetId), page, thumbnail),
                  &readRecord<FinanceProofPreview>);
}

QCoro::Task<QList<FinanceFlowAccount>> RemoteFinanceRepository::flowAccounts(QString keyword,
                                                                            std::optional<qint64> limit)
{
    return mapped(_service.flowAccounts(std::move(keyword), limit), &readRecords<FinanceFlowAccount>);
}

QCoro::Task<FinanceFlowAccount> RemoteFinanceRepository::saveFlowAccount(QString name, QString account)
{
    return mapped(_service.saveFlowAccount(std::move(name), std::move(account)), &readRecord<FinanceFlowAccount>);
}

QCoro::Task<> RemoteFinanceRepository::deleteFlowAccount(DomainId id)
{
    // No record to read, so the service's task is returned as it is, and a failure reaches the
    // caller through it.
    return _service.deleteFlowAccount(std::move(id));
}

// -- icons and categories ----------------------------------------------------------

QCoro::Task<QList<FinanceIcon>> RemoteFinanceRepository::icons()
{
    return mapped(_service.icons(), &readRecords<FinanceIcon>);
}

QCoro::Task<FinanceIcon> RemoteFinanceRepository::uploadIcon(PickedFile file)
{
    return mapped(_service.uploadIcon(std::move(file)), &readRecord<FinanceIcon>);
}

QCoro::Task<FinanceIcon> RemoteFinanceRepository::registerIconAsset(DomainId assetId)
{
    return mapped(_service.registerIconAsset(std::move(assetId)), &readRecord<FinanceIcon>);
}

QCoro::Task<> RemoteFinanceRepository::reorderIcons(QList<DomainId> previousIds, QList<DomainId> orderedIds)
{
    return _service.reorderIcons(std::move(previousIds), std::move(orderedIds));
}

QCoro::Task<> RemoteFinanceRepository::deleteIcon(DomainId id)
{
    return _service.deleteIcon(std::move(id));
}

QCoro::Task<FinanceCategoryTree> RemoteFinanceRepository::categories()
{
    // Shares its reader with categoryCatalog() and saveCategory(), so a change to the tree format
    // affects all three.
    return mapped(_service.categories(), &readCategoryTree);
}

QCoro::Task<FinanceCategoryTree> RemoteFinanceRepository::categoryCatalog()
{
    return mapped(_service.categoryCatalog(), &readCategoryTree);
}

QCoro::Task<FinanceCategoryTree> RemoteFinanceRepository::saveCategory(QString code, QString name, FinanceCategoryLinks links)
{
    return mapped(_service.saveCategory(std::move(code), std::move(name), std::move(links)), &readCategoryTree);
}

QCoro::Task<> RemoteFinanceRepository::reorderCategories(std::optional<DomainId> parentId,
                                                         QList<DomainId> previousIds, QList<DomainId> orderedIds)
{
    return _service.reorderCategories(std::move(parentId), std::move(previousIds), std::move(orderedIds));
}

QCoro::Task<> RemoteFinanceRepository::deleteCategory(DomainId id)
{
    return _service.deleteCategory(std::move(id));
}

// -- channel accounts, bill synchronisation, overview -------------------------------

QCoro::Task<QList<FinanceChannelAccount>> RemoteFinanceRepository::channelAccounts()
{
    return mapped(_service.channelAccounts(), &readRecords<FinanceChannelAccount>);
}

QCoro::Task<FinanceChannelAccount> RemoteFinanceRepository::channelAccount(DomainId id)
{
    return mapped(_service.channelAccount(std::move(id)), &readRecord<FinanceChannelAccount>);
}

QCoro::Task<std::optional<DomainId>> RemoteFinanceRepository::saveChannelAccount(std::optional<DomainId> id, Json body)
{
    // The id is passed as a copy and not moved, because the branch below still tests and returns
    // it.
    auto reply = _service.saveChannelAccount(id, std::move(body));
    // An update answers with the given id once the reply is in, whatever the reply contains. A
    // creation has to take the new id from the reply.
    if (id)
        return keptAccountId(std::move(reply), std::move(*id));
    return createdAccountId(std::move(reply));
}

QCoro::Task<> RemoteFinanceRepository::setChannelAccountStatus(DomainId id, Json body)
{
    return _service.setChannelAccountStatus(std::move(id), std::move(body));
}

QCoro::Task<RemoteFinanceRepository::PaymentAccountState> RemoteFinanceRepository::setPaymentAccount(DomainId id,
                                                                                                      Json body)
{
    return mapped(_service.setPaymentAccount(std::move(id), std::move(body)), &readPaymentAccountState);
}

QCoro::Task<QList<FinanceChannelAccount>> RemoteFinanceRepository::channelAccountOptions()
{
    return mapped(_service.channelAccountOptions(), &readRecords<FinanceChannelAccount>);
}

QCoro::Task<FinanceChannelAccount> RemoteFinanceRepository::channelAccountPrefill(DomainId id)
{
    // The id is needed twice, for the request and for the later comparison. Do not move it into
    // either argument: their order of evaluation is not fixed, so the other could receive an
    // emptied id.
    return checkedPrefill(_service.channelAccountPrefill(id), id);
}

QCoro::Task<QList<PaymentSyncAccount>> RemoteFinanceRepository::syncAccounts(QString channelCode,
                                                                            DomainId channelAccountId)
{
    return mapped(_service.syncAccounts(std::move(channelCode), std::move(channelAccountId)),
                  &readRecords<PaymentSyncAccount>);
}

QCoro::Task<> RemoteFinanceRepository::saveSyncAccount(QString channelCode, DomainId channelAccountId, Json fields,
                                                       FileParts files)
{
    return _service.saveSyncAccount(std::move(channelCode), std::move(channelAccountId), std::move(fields),
                                    std::move(files));
}

QCoro::Task<FinanceOverview> RemoteFinanceRepository::overview(FinanceQuery query)
{
    return mapped(_service.overview(std::move(query)), &readRecord<FinanceOverview>);
}

QCoro::Task<FinanceTrend> RemoteFinanceRepository::trends(FinanceQuery query, QString granularity)
{
    return mapped(_service.trends(std::move(query), std::move(granularity)), &readRecord<FinanceTrend>);
}

// -- import jobs -------------------------------------------------------------------------

QCoro::Task<DomainId> RemoteFinanceRepository::newId()
{
    return mapped(_service.newId(), &readId);
}

QCoro::Task<QList<std::optional<DomainId>>> RemoteFinanceRepository::importMatches(QList<Json> rows)
{
    // The rows are moved into the request, so their number is kept apart for the length check on
    // the reply.
    const qsizetype count = rows.size();
    Json list = Json::array();
    // Moves the elements out one by one. QList is implicitly shared, so this non-const loop
    // detaches first and a caller's own copy of the list keeps its contents.
    for (Json &row : rows)
        list.push_back(std::move(row));
    return matchesOf(_service.importMatches(std::move(list)), count);
}

QCoro::Task<QList<AlipayImportAccount>> RemoteFinanceRepository::alipayImportAccounts(QStringList logins)
{
    return mapped(_service.alipayImportAccounts(std::move(logins)), &readRecords<AlipayImportAccount>);
}

// The caller chooses the job id, for instance with newId(), and uses the same id for the upload,
// run, status and cancel calls.
QCoro::Task<FinanceImportStatus> RemoteFinanceRepository::openImport(DomainId jobId, qint64 total,
                                                                     QMap<qint64, DomainId> replacements,
                                                                     bool fromTemplate)
{
    Json body = openImportBody(total, replacements, fromTemplate);
    return mapped(_service.importJob(QStringLiteral("PUT"), std::move(jobId), std::move(body)),
                  &FinanceImportStatus::fromJson);
}

QCoro::Task<> RemoteFinanceRepository::uploadImport(DomainId jobId, QByteArray bytes, Progress onProgress)
{
    // Yields no job status; that comes from runImport() and importStatus().
    return _service.uploadImport(std::move(jobId), std::move(bytes), std::move(onProgress));
}

QCoro::Task<FinanceImportStatus> RemoteFinanceRepository::runImport(DomainId jobId)
{
    // Same service call as for opening a job, but with no body and with "/run" as the extra path
    // part.
    return mapped(_service.importJob(QStringLiteral("POST"), std::move(jobId), std::nullopt, QStringLiteral("/run")),
                  &FinanceImportStatus::fromJson);
}

QCoro::Task<FinanceImportStatus> RemoteFinanceRepository::importStatus(DomainId jobId)
{
    // With neither body nor extra path part, this is a plain read of the job itself.
    return mapped(_service.importJob(kGet, std::move(jobId)), &FinanceImportStatus::fromJson);
}

QCoro::Task<FinanceImportStatus> RemoteFinanceRepository::cancelImport(DomainId jobId)
{
    // Uses a service call of its own and not importJob(), since cancelling also has to end an
    // upload in progress.
    return mapped(_service.cancelImport(std::move(jobId)), &FinanceImportStatus::fromJson);
}

} // namespace quorvine::finance
