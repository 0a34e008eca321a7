#pragma once

#include "foundation/admin_password.h"
#include "foundation/domain_id.h"
#include "foundation/request_cache.h"
#include "foundation/view_models/dispose_guard.h"
#include "marketing/data/kol.h"
#include "marketing/data/kol_withdraw_request.h"
#include "marketing/data/kol_withdrawal_detail.h"
#include "marketing/marketing_services.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <optional>

namespace quorvine::foundation {
class Clock;
}

namespace quorvine::marketing {

class MarketingRepository;
class MarketingWithdrawEvents;

//! The withdrawal requests of one KOL, kept current from the workspace's
//! withdrawal events, with the operator's decisions and the payout records of
//! paid requests. A decided request shows its decided state until a load
//! reports it no longer pending.
class MarketingWithdrawRequestsViewModel final : public foundation::DisposeGuard
{
    Q_OBJECT

public:
    //! Payout records are kept this long, at most `detailEntries` of them.
    static constexpr std::chrono::seconds detailAge{60};
    static constexpr int detailEntries = 8;

    //! `repository` (and `clock`, when given) must outlive this object.
    //! `onChanged` runs after every decision and must not fail; `events` may be
    //! none, and is followed only until it closes.
    MarketingWithdrawRequestsViewModel(MarketingRepository &repository, Kol kol, MarketingAction onChanged,
                                       MarketingWithdrawEvents *events, const foundation::Clock *clock = nullptr,
                                       QObject *parent = nullptr);
    ~MarketingWithdrawRequestsViewModel() override;

    const Kol &kol() const { return _kol; }
    const QList<KolWithdrawRequest> &requests() const { return _requests; }
    bool loading() const { return _loading; }
    bool deciding() const { return _deciding; }
    //! Text of the last failed load; none while one runs.
    const std::optional<QString> &error() const { return _error; }

    //! Follows the events (once), then loads.
    QCoro::Task<> start();
    //! Reads the list again; never fails. Forgets every payout record read.
    QCoro::Task<> load();
    //! The request's own status unless it is pending; then the decision taken
    //! here, if any.
    WithdrawRequestStatus statusOf(const KolWithdrawRequest &request) const;
    //! Whether `request` may be approved here: the KOL can receive payouts
    //! and the channel is "ALIPAY".
    bool canApprove(const KolWithdrawRequest &request) const;
    //! Sends the decision; answers its failure text, or none on success and
    //! when nothing was sent (disposed, deciding, not pending, or an approval
    //! `canApprove` refuses). Reloads and runs `onChanged` either way.
    QCoro::Task<std::optional<QString>> decide(KolWithdrawRequest request, bool approve,
                                              foundation::AdminPassword password, std::optional<QString> reason);
    //! The payout record of `request`, shared and kept for `detailAge`.
    QCoro::Task<KolWithdrawalDetail> withdrawalDetail(const KolWithdrawRequest &request);

    void dispose() override;

private:
    void changed(const QStringList &kolUserIds);
    void forgetEvents();
    QCoro::Task<> sync();

    MarketingRepository &_repository;
    Kol _kol;
    MarketingAction _onChanged;
    QPointer<MarketingWithdrawEvents> _events;
    QList<KolWithdrawRequest> _requests;
    QHash<QString, WithdrawRequestStatus> _decisions;
    foundation::RequestCache<foundation::DomainId, KolWithdrawalDetail> _details;
    bool _loading = false;
    bool _deciding = false;
    std::optional<QString> _error;
    QMetaObject::Connection _subscription;
    QMetaObject::Connection _closing;
    quint64 _generation = 0;
};

} // namespace quorvine::marketing
