/*
 * Declares the repository that answers the marketing interface through the service client. It
 * holds nothing but a shared pointer to that client, so calls do not influence each other through
 * it, and the pending count is served by the same object as the lists.
 */
#pragma once

#include "marketing/data/repositories/marketing_repository.h"

#include <memory>

namespace quorvine::marketing {

// A forward declaration is enough for the shared pointer and keeps the HTTP side out of the files
// that include this header.
class MarketingApiService;

//! MarketingRepository over the marketing service client.
class RemoteMarketingRepository final : public MarketingRepository
{
public:
    // The service must not be null: the methods dereference it without a check.
    explicit RemoteMarketingRepository(std::shared_ptr<MarketingApiService> service);

    QCoro::Task<MarketingPage<Kol>> list(int pageNo, int pageSize, QString keyword, std::optional<KolSortField> sort,
                                         bool ascending) override;
    QCoro::Task<MarketingPage<KolCandidate>> candidates(int pageNo, int pageSize, QString keyword) override;
    QCoro::Task<MarketingPage<Invitee>> invitees(foundation::DomainId kol, int pageNo, int pageSize, QString keyword,
                                                 InviteeSortField sort, bool ascending) override;
    QCoro::Task<MarketingPage<MarketingOrder>> orders(foundation::DomainId kol, foundation::DomainId invitee,
                                                      int pageNo, int pageSize) override;
    QCoro::Task<> create(foundation::DomainId userId, int commissionRate, foundation::AdminPassword password) override;
    QCoro::Task<> edit(Kol kol, int commissionRate, QString status, foundation::AdminPassword password) override;
    QCoro::Task<> remove(foundation::DomainId kol, foundation::AdminPassword password) override;
    QCoro::Task<QList<KolWithdrawRequest>> withdrawRequests(foundation::DomainId kol) override;
    //! The integer `pending` of the summary object.
    QCoro::Task<qint64> withdrawTaskSummary() override;
    QCoro::Task<> decideWithdrawal(foundation::DomainId task, bool approve, foundation::AdminPassword password,
                                   std::optional<QString> reason) override;
    QCoro::Task<KolWithdrawalDetail> withdrawalDetail(foundation::DomainId task) override;

private:
    // Shared, so the client lives at least as long as this repository, whoever else holds it.
    std::shared_ptr<MarketingApiService> _service;
};

} // namespace quorvine::marketing
