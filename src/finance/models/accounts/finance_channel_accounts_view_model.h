#pragma once

#include "finance/data/finance_channel_account.h"
#include "finance/data/finance_flow_summary.h"
#include "finance/data/payment_sync_account.h"
#include "finance/data/repositories/remote_finance_repository.h"
#include "foundation/domain_id.h"
#include "foundation/json.h"
#include "foundation/request_cache.h"
#include "foundation/view_models/resource_view_model.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace quorvine::foundation {
class Clock;
}

namespace quorvine::finance {

class PaymentSyncChanges;

//! The company's own channel accounts (WeChat Pay and Alipay merchants, bank
//! accounts), a small cache of single accounts, and every write on them.
//! Writes never throw: a failure becomes `error` and the write answers false
//! or none.
class FinanceChannelAccountsViewModel : public foundation::ResourceViewModel<QList<FinanceChannelAccount>>
{
    Q_OBJECT

public:
    //! Told after an account was made from a flow, with the account body sent
    //! (without the flow's keys).
    using AfterLinked = std::function<QCoro::Task<>(FinanceFlowSummary flow, foundation::DomainId id,
                                                    foundation::Json payload)>;
    using PaymentAccountState = RemoteFinanceRepository::PaymentAccountState;

    struct Options
    {
        bool canWrite = false;
        bool canReadSync = false;
        bool canEditSync = false;
        AfterLinked afterLinked{};
        //! The detail cache's clock; none: the system's. Must outlive the view model.
        const foundation::Clock *clock = nullptr;
    };

    //! What one `save` writes; every part may be absent.
    struct Save
    {
        //! The account as loaded; none when creating.
        std::optional<FinanceChannelAccount> initial{};
        //! The account fields to write, by reply key.
        std::optional<foundation::Json> body{};
        //! A bill-sync switch just flipped.
        std::optional<bool> autoReceipt{};
        std::optional<bool> autoSync{};
        //! The version the editor last saw.
        std::optional<QString> channelVersion{};
        //! The flow an account is made from.
        std::optional<FinanceFlowSummary> flow{};
        //! The bill-sync editor, when its changes are part of this save; read
        //! before `save` first suspends.
        const PaymentSyncChanges *sync = nullptr;
    };

    static inline const QString syncForbiddenMessage = QStringLiteral("无权查看同步配置");
    static inline const QString accountChangedMessage = QStringLiteral("渠道账号已变更，请刷新后重试");
    static inline const QString syncCountMessage = QStringLiteral("同步配置数量异常");

    //! `repository` must outlive the view model's calls.
    FinanceChannelAccountsViewModel(RemoteFinanceRepository &repository, Options options, QObject *parent = nullptr);
    ~FinanceChannelAccountsViewModel() override;

    bool canWrite() const { return _options.canWrite; }
    bool canReadSync() const { return _options.canReadSync; }
    bool canEditSync() const { return _options.canEditSync; }

    //! One account, through the cache (16 accounts, 300 s).
    QCoro::Task<FinanceChannelAccount> detail(foundation::DomainId id);
    bool canEditConfig(const std::optional<FinanceChannelAccount> &account) const;
    //! The account's bill-sync configuration; none when it has none. Fails
    //! with the reasons the editor shows.
    QCoro::Task<std::optional<PaymentSyncAccount>> syncConfig(FinanceChannelAccount account);
    QCoro::Task<> setEnabled(FinanceChannelAccount account, bool enabled);
    QCoro::Task<bool> save(Save request);
    QCoro::Task<std::optional<PaymentAccountState>> setPaymentAccount(foundation::DomainId id, bool value,
                                                                      QString version);

    void dispose() override;

protected:
    QCoro::Task<QList<FinanceChannelAccount>> fetch() override;

private:
    static QCoro::Task<> dropped(QCoro::Task<bool> task);
    static QCoro::Task<std::optional<PaymentSyncAccount>> readSyncConfig(RemoteFinanceRepository *repository,
                                                                         FinanceChannelAccount account);
    static QCoro::Task<> sendStatus(QPointer<FinanceChannelAccountsViewModel> self,
                                    RemoteFinanceRepository *repository, foundation::DomainId id,
                                    foundation::Json body);
    static QCoro::Task<> sendPaymentAccount(QPointer<FinanceChannelAccountsViewModel> self,
                                            RemoteFinanceRepository *repository, foundation::DomainId id,
                                            foundation::Json body,
                                            std::shared_ptr<std::optional<PaymentAccountState>> result);
    static QCoro::Task<std::optional<PaymentAccountState>>
    answerPaymentAccount(QCoro::Task<bool> written, std::shared_ptr<std::optional<PaymentAccountState>> result);
    static QCoro::Task<> sendFromFlow(RemoteFinanceRepository *repository, foundation::Json body,
                                      FinanceFlowSummary flow, foundation::Json payload, AfterLinked afterLinked);
    static QCoro::Task<> sendAccount(QPointer<FinanceChannelAccountsViewModel> self,
                                     RemoteFinanceRepository *repository, std::optional<foundation::DomainId> id,
                                     foundation::Json payload);
    static QCoro::Task<> sendSync(RemoteFinanceRepository *repository, QString channelType, foundation::DomainId id,
                                  foundation::Json fields, RemoteFinanceRepository::FileParts files);
    // Refreshes first on a 409, then rethrows.
    static QCoro::Task<> refreshOnConflict(QPointer<FinanceChannelAccountsViewModel> self,
                                           std::exception_ptr failure);

    RemoteFinanceRepository &_repository;
    Options _options;
    foundation::RequestCache<foundation::DomainId, FinanceChannelAccount> _details;
};

} // namespace quorvine::finance
