#pragma once

#include "finance/data/finance_query.h"
#include "foundation/domain_id.h"
#include "foundation/http_api_client.h"
#include "foundation/json.h"
#include "foundation/picked_file.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace quorvine::finance {

//! The optional references of a category save.
struct FinanceCategoryLinks
{
    std::optional<foundation::DomainId> iconAssetId{};
    //! Set when an existing category is edited.
    std::optional<foundation::DomainId> id{};
    std::optional<foundation::DomainId> parentId{};
};

//! The one place that knows the paths of the finance endpoints. Every
//! operation builds its path, query and body and makes one call of the client
//! (cancelImport first cancels that job's upload); reads answer the reply's
//! `data` undecoded, null when the service sent none. Nothing is parsed and no
//! failure is caught here: the client's failures reach the caller unchanged.
//!
//! Every operation has sent its request (or failed) before it first
//! suspends, and touches nothing of the service afterwards, so the service may
//! be destroyed while calls are running.
class FinanceApiService
{
public:
    using FileParts = foundation::HttpApiClient::FileParts;
    using Progress = std::function<void(qint64 sent)>;

    //! `client` must outlive every call.
    explicit FinanceApiService(foundation::HttpApiClient &client);

    // -- flows ---------------------------------------------------------------
    QCoro::Task<foundation::Json> flows(FinanceQuery query, qint64 pageNo, qint64 pageSize);
    QCoro::Task<foundation::Json> detail(foundation::DomainId id);
    //! A plain JSON PUT when `files` holds no file; otherwise a form with the
    //! body as part "flow" followed by the files under their field names.
    QCoro::Task<foundation::Json> submitFlow(foundation::Json body, FileParts files);
    QCoro::Task<foundation::Json> updateFlow(foundation::DomainId id, foundation::Json body);
    QCoro::Task<foundation::Json> newId();
    QCoro::Task<foundation::Json> pendingSummary();
    //! "keyword" is always sent, also when empty.
    QCoro::Task<foundation::Json> relatedFlowOptions(QString keyword, std::optional<foundation::DomainId> excludeId);
    QCoro::Task<foundation::Json> flowChannelAccountOptions(QString side);
    //! `rows`: a list of objects {"dedupe_key": key}.
    QCoro::Task<foundation::Json> importMatches(foundation::Json rows);
    QCoro::Task<foundation::Json> alipayImportAccounts(QStringList logins);

    // -- proof files -----------------------------------------------------------
    //! `kind`: the proof kind's upload field name, e.g. "reimbursement_cert".
    QCoro::Task<foundation::Json> uploadProof(foundation::DomainId flowId, QString kind, QString fileName,
                                              QByteArray bytes);
    //! Through the flow's "invoices" path for every proof kind when a flow is
    //! given, through the asset itself otherwise.
    QCoro::Task<foundation::Json> proofAccess(std::optional<foundation::DomainId> flowId, foundation::DomainId assetId);
    QCoro::Task<foundation::Json> proofPreview(std::optional<foundation::DomainId> flowId,
                                               foundation::DomainId assetId, qint64 page, bool thumbnail);

    // -- saved payer and payee accounts ---------------------------------------
    QCoro::Task<foundation::Json> flowAccounts(QString keyword, std::optional<qint64> limit);
    QCoro::Task<foundation::Json> saveFlowAccount(QString name, QString account);
    QCoro::Task<> deleteFlowAccount(foundation::DomainId id);

    // -- icons and categories --------------------------------------------------
    QCoro::Task<foundation::Json> icons();
    QCoro::Task<foundation::Json> uploadIcon(foundation::PickedFile file);
    QCoro::Task<foundation::Json> registerIconAsset(foundation::DomainId assetId);
    QCoro::Task<> reorderIcons(QList<foundation::DomainId> previousIds, QList<foundation::DomainId> orderedIds);
    QCoro::Task<> deleteIcon(foundation::DomainId id);
    QCoro::Task<foundation::Json> categories();
    QCoro::Task<foundation::Json> categoryCatalog();
    QCoro::Task<foundation::Json> saveCategory(QString code, QString name, FinanceCategoryLinks links = {});
    QCoro::Task<> reorderCategories(std::optional<foundation::DomainId> parentId,
                                    QList<foundation::DomainId> previousIds, QList<foundation::DomainId> orderedIds);
    QCoro::Task<> deleteCategory(foundation::DomainId id);

    // -- channel accounts and bill synchronisation -------------------------------
    QCoro::Task<foundation::Json> channelAccounts();
    QCoro::Task<foundation::Json> channelAccount(foundation::DomainId id);
    //! POST without an id, PUT of that account with one.
    QCoro::Task<foundation::Json> saveChannelAccount(std::optional<foundation::DomainId> id, foundation::Json body);
    QCoro::Task<> setChannelAccountStatus(foundation::DomainId id, foundation::Json body);
    QCoro::Task<foundation::Json> setPaymentAccount(foundation::DomainId id, foundation::Json body);
    QCoro::Task<foundation::Json> channelAccountOptions();
    QCoro::Task<foundation::Json> channelAccountPrefill(foundation::DomainId id);
    //! Fails through the task with the ApiFailure "该渠道不支持账单同步" for
    //! a code without a bill-sync channel, sending nothing.
    QCoro::Task<foundation::Json> syncAccounts(QString channelCode, foundation::DomainId channelAccountId);
    //! `fields` travel as the JSON part "account", then every credential file
    //! under its upload field name. The files hold private keys: they are
    //! handed to the client and kept nowhere else.
    QCoro::Task<> saveSyncAccount(QString channelCode, foundation::DomainId channelAccountId, foundation::Json fields,
                                  FileParts files);

    // -- overview and trend ----------------------------------------------------
    QCoro::Task<foundation::Json> overview(FinanceQuery query);
    //! `granularity`: "DAY", "WEEK" or "MONTH".
    QCoro::Task<foundation::Json> trends(FinanceQuery query, QString granularity);

    // -- import jobs -----------------------------------------------------------
    //! `method` to /finance/imports/{id}`suffix`, with `body` when given.
    QCoro::Task<foundation::Json> importJob(QString method, foundation::DomainId id,
                                            std::optional<foundation::Json> body = std::nullopt, QString suffix = {});
    //! The archive as "application/zip"; `onProgress` gets the bytes sent so far.
    QCoro::Task<> uploadImport(foundation::DomainId id, QByteArray bytes, Progress onProgress = {});
    //! Cancels the running payload upload of the job, then sends the DELETE.
    QCoro::Task<foundation::Json> cancelImport(foundation::DomainId id);

private:
    //! /finance/ and the bill-sync path segment of `channelCode`; throws the
    //! ApiFailure "该渠道不支持账单同步" for a code without a channel.
    static QString _syncPath(const QString &channelCode);
    //! /finance/imports/{id} followed by `suffix`.
    static QString _importJobPath(const foundation::DomainId &id, const QString &suffix = {});

    foundation::HttpApiClient &_client;
};

} // namespace quorvine::finance
