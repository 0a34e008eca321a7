#pragma once

#include "foundation/admin_password.h"
#include "foundation/domain_id.h"
#include "marketing/data/invitee.h"
#include "marketing/data/kol.h"
#include "marketing/data/kol_candidate.h"
#include "marketing/data/kol_withdraw_request.h"
#include "marketing/data/kol_withdrawal_detail.h"
#include "marketing/data/marketing_order.h"
#include "marketing/data/marketing_page.h"
#include "marketing/data/marketing_sort_fields.h"
#include "marketing/data/withdraw_task_counter.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace quorvine::marketing {

//! The KOL marketing data of the Orvik project, shared by every marketing
//! view model and the pending-withdrawal badge. Implementations keep no
//! state, cache nothing, retry nothing and catch nothing: the ApiFailure of
//! the request and the FormatFailure of the first misfit reach the caller
//! through the task, and no partial page or list is ever answered.
class MarketingRepository : public WithdrawTaskCounter
{
public:
    ~MarketingRepository() override;

    //! One page of KOLs; the keyword matches nicknames, sent unchanged.
    virtual QCoro::Task<MarketingPage<Kol>> list(int pageNo, int pageSize, QString keyword,
                                                 std::optional<KolSortField> sort, bool ascending) = 0;
    virtual QCoro::Task<MarketingPage<KolCandidate>> candidates(int pageNo, int pageSize, QString keyword) = 0;
    virtual QCoro::Task<MarketingPage<Invitee>> invitees(foundation::DomainId kol, int pageNo, int pageSize,
                                                         QString keyword, InviteeSortField sort,
                                                         bool ascending) = 0;
    virtual QCoro::Task<MarketingPage<MarketingOrder>> orders(foundation::DomainId kol,
                                                              foundation::DomainId invitee, int pageNo,
                                                              int pageSize) = 0;
    //! Makes the candidate a KOL with `commissionRate` percent.
    virtual QCoro::Task<> create(foundation::DomainId userId, int commissionRate,
                                 foundation::AdminPassword password) = 0;
    //! Changes the KOL's rate and status; the service refuses it when `kol`
    //! (as last loaded) no longer matches.
    virtual QCoro::Task<> edit(Kol kol, int commissionRate, QString status, foundation::AdminPassword password) = 0;
    virtual QCoro::Task<> remove(foundation::DomainId kol, foundation::AdminPassword password) = 0;
    //! The KOL's withdrawal requests in the service's order.
    virtual QCoro::Task<QList<KolWithdrawRequest>> withdrawRequests(foundation::DomainId kol) = 0;
    //! Approves or rejects a request; `reason` is sent only when given.
    virtual QCoro::Task<> decideWithdrawal(foundation::DomainId task, bool approve,
                                           foundation::AdminPassword password, std::optional<QString> reason) = 0;
    virtual QCoro::Task<KolWithdrawalDetail> withdrawalDetail(foundation::DomainId task) = 0;
};

} // namespace quorvine::marketing
