#pragma once

#include "finance/data/alipay_import_account.h"
#include "finance/data/finance_category_tree.h"
#include "finance/data/finance_channel_account.h"
#include "finance/data/finance_channel_filter_option.h"
#include "finance/data/finance_flow.h"
#include "finance/data/finance_flow_account.h"
#include "finance/data/finance_flow_summary.h"
#include "finance/data/finance_icon.h"
#include "finance/data/finance_import_status.h"
#include "finance/data/finance_overview.h"
#include "finance/data/finance_page.h"
#include "finance/data/finance_proof_preview.h"
#include "finance/data/finance_query.h"
#include "finance/data/finance_related_flow_option.h"
#include "finance/data/finance_trend.h"
#include "finance/data/payment_sync_account.h"
#include "finance/data/remote_finance_targets.h"
#include "finance/data/services/finance_api_service.h"
#include "foundation/domain_id.h"
#include "foundation/json.h"
#include "foundation/picked_file.h"
#include "foundation/request_cache.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace quorvine::finance {

//! The finance module's one way to the service: every call goes through the
//! finance service client, and every reply becomes the finance records or
//! fails whole with the FormatFailure of its first misfit. The repository
//! keeps no data between calls (callers that want caching pass their own
//! cache), never retries, and touches nothing of itself once a call has sent
//! its request, so it may be destroyed while calls are running.
//!
//! The id rule applies to every id replied: a value that is not text fails
//! with "后端 ID 必须字符串化", a text goes through the DomainId rule.
class RemoteFinanceRepository : public RemoteFinanceTargets
{
public:
    //! Downloads a proof from the service-given address into a file named
    //! `stem` plus the extension its content shows. It accepts https only and
    //! sends no session token.
    using ProofDownloader = std::function<QCoro::Task<foundation::PickedFile>(QString url, QString stem)>;
    using FileParts = FinanceApiService::FileParts;
    using Progress = FinanceApiService::Progress;
    using DetailCache = foundation::RequestCache<foundation::DomainId, foundation::Json>;

    //! The answer of marking a channel account as the payout account.
    struct PaymentAccountState
    {
        bool selected = false;
        //! Held as received, for the next expected_updated_at.
        QString updatedAt{};

        friend bool operator==(const PaymentAccountState &, const PaymentAccountState &) = default;
    };

    //! `client` must outlive every call; `downloadProof` serves proofOriginal.
    RemoteFinanceRepository(foundation::HttpApiClient &client, ProofDownloader downloadProof);

    // -- flows ---------------------------------------------------------------
    QCoro::Task<FinancePage<FinanceFlowSummary>> flows(FinanceQuery query, qint64 pageNo, qint64 pageSize);
    //! Reads through `cache` under the flow id: a fresh kept reply, a load of
    //! the same id already running, or a new GET. The flow is read from the
    //! reply on every call; a reply that is not an object is not kept.
    //! `cache` need only live until this call returns.
    QCoro::Task<FinanceFlow> detail(foundation::DomainId id, DetailCache &cache);
    QCoro::Task<FinanceFlow> submitFlow(foundation::Json body, FileParts files);
    QCoro::Task<FinanceFlow> updateFlow(foundation::DomainId id, foundation::Json body);
    //! The flows that still need attention.
    QCoro::Task<qint64> pendingCount();
    QCoro::Task<QList<FinanceRelatedFlowOption>> relatedFlowOptions(QString keyword,
                                                                    std::optional<foundation::DomainId> excludeId);
    QCoro::Task<QList<FinanceChannelFilterOption>> flowChannelAccountOptions(QString side);
    //! The new asset's id.
    QCoro::Task<foundation::DomainId> uploadProof(foundation::DomainId flowId, QString kind, foundation::PickedFile file);
    //! The proof's "url" downloaded, as it was given, as "凭证-<asset id>".
    QCoro::Task<foundation::PickedFile> proofOriginal(std::optional<foundation::DomainId> flowId,
                                                      foundation::DomainId assetId);
    QCoro::Task<FinanceProofPreview> proofPreview(std::optional<foundation::DomainId> flowId,
                                                  foundation::DomainId assetId, qint64 page, bool thumbnail);
    QCoro::Task<QList<FinanceFlowAccount>> flowAccounts(QString keyword, std::optional<qint64> limit);
    QCoro::Task<FinanceFlowAccount> saveFlowAccount(QString name, QString account);
    QCoro::Task<> deleteFlowAccount(foundation::DomainId id);

    // -- icons and categories --------------------------------------------------
    QCoro::Task<QList<FinanceIcon>> icons();
    QCoro::Task<FinanceIcon> uploadIcon(foundation::PickedFile file);
    QCoro::Task<FinanceIcon> registerIconAsset(foundation::DomainId assetId);
    QCoro::Task<> reorderIcons(QList<foundation::DomainId> previousIds, QList<foundation::DomainId> orderedIds);
    QCoro::Task<> deleteIcon(foundation::DomainId id);
    QCoro::Task<FinanceCategoryTree> categories();
    QCoro::Task<FinanceCategoryTree> categoryCatalog();
    //! The whole category set after the change.
    QCoro::Task<FinanceCategoryTree> saveCategory(QString code, QString name, FinanceCategoryLinks links = {});
    QCoro::Task<> reorderCategories(std::optional<foundation::DomainId> parentId,
                                    QList<foundation::DomainId> previousIds, QList<foundation::DomainId> orderedIds);
    QCoro::Task<> deleteCategory(foundation::DomainId id);

    // -- channel accounts, bill synchronisation, overview ------------------------
    QCoro::Task<QList<FinanceChannelAccount>> channelAccounts();
    QCoro::Task<FinanceChannelAccount> channelAccount(foundation::DomainId id);
    //! With `id`, that id (the reply is not read). Without, the new account's
    //! id, or none when the service replies null.
    QCoro::Task<std::optional<foundation::DomainId>> saveChannelAccount(std::optional<foundation::DomainId> id,
                                                                        foundation::Json body);
    QCoro::Task<> setChannelAccountStatus(foundation::DomainId id, foundation::Json body);
    QCoro::Task<PaymentAccountState> setPaymentAccount(foundation::DomainId id, foundation::Json body);
    QCoro::Task<QList<FinanceChannelAccount>> channelAccountOptions();
    //! Fails with the ApiFailure "渠道账号回填信息无效，请刷新后重试" when
    //! the account replied is another one or has no account number.
    QCoro::Task<FinanceChannelAccount> channelAccountPrefill(foundation::DomainId id);
    QCoro::Task<QList<PaymentSyncAccount>> syncAccounts(QString channelCode, foundation::DomainId channelAccountId);
    //! The files hold private keys; they are passed on and kept nowhere.
    QCoro::Task<> saveSyncAccount(QString channelCode, foundation::DomainId channelAccountId, foundation::Json fields,
                                  FileParts files);
    QCoro::Task<FinanceOverview> overview(FinanceQuery query);
    QCoro::Task<FinanceTrend> trends(FinanceQuery query, QString granularity);

    // -- import jobs -----------------------------------------------------------
    //! A new id for a flow or an import job.
    QCoro::Task<foundation::DomainId> newId();
    //! One entry per row in row order: the id of the flow that already has the
    //! row's key, or none. A reply of another length fails with
    //! "查重结果行数不匹配".
    QCoro::Task<QList<std::optional<foundation::DomainId>>> importMatches(QList<foundation::Json> rows);
    QCoro::Task<QList<AlipayImportAccount>> alipayImportAccounts(QStringList logins);
    //! Opens the job for `total` rows; `replacements` maps a row position to
    //! the flow it replaces. `fromTemplate`: the rows come from the current
    //! import template.
    QCoro::Task<FinanceImportStatus> openImport(foundation::DomainId jobId, qint64 total,
                                                QMap<qint64, foundation::DomainId> replacements, bool fromTemplate);
    QCoro::Task<> uploadImport(foundation::DomainId jobId, QByteArray bytes, Progress onProgress = {});
    QCoro::Task<FinanceImportStatus> runImport(foundation::DomainId jobId);
    QCoro::Task<FinanceImportStatus> importStatus(foundation::DomainId jobId);
    //! Ends the job's running upload (which fails with "传输已终止"), then
    //! asks the service to cancel the job.
    QCoro::Task<FinanceImportStatus> cancelImport(foundation::DomainId jobId);

private:
    FinanceApiService _service;
    ProofDownloader _downloadProof;
};

} // namespace quorvine::finance
