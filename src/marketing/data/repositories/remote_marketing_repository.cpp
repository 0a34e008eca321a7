/*
 * Puts typed marketing records on top of the service client, which answers raw JSON. The reads are
 * coroutines: they start the service call, wait for its data, then parse it into a page, a list or
 * a detail. The writes have nothing to parse and hand the service's task straight back. Failures
 * are not caught on either route, so they surface where the caller awaits.
 */
#include "marketing/data/repositories/remote_marketing_repository.h"

#include "foundation/json_readers.h"
#include "foundation/record_fields.h"
#include "marketing/data/services/marketing_api_service.h"

namespace quorvine::marketing {

using namespace foundation;

MarketingRepository::~MarketingRepository() = default;

RemoteMarketingRepository::RemoteMarketingRepository(std::shared_ptr<MarketingApiService> service)
    : _service(std::move(service))
{
}

// The arguments go to the service before the first suspension; after the wait only the local JSON
// is used, not this object. The other reads keep to the same pattern, which matters if the
// repository may go away during a request.
QCoro::Task<MarketingPage<Kol>> RemoteMarketingRepository::list(int pageNo, int pageSize, QString keyword,
                                                                std::optional<KolSortField> sort, bool ascending)
{
    auto reply = _service->list(pageNo, pageSize, std::move(keyword), sort, ascending);
    const Json data = co_await std::move(reply);
    co_return MarketingPage<Kol>::fromJson(data);
}

QCoro::Task<MarketingPage<KolCandidate>> RemoteMarketingRepository::candidates(int pageNo, int pageSize,
                                                                              QString keyword)
{
    auto reply = _service->candidates(pageNo, pageSize, std::move(keyword));
    const Json data = co_await std::move(reply);
    co_return MarketingPage<KolCandidate>::fromJson(data);
}

QCoro::Task<MarketingPage<Invitee>> RemoteMarketingRepository::invitees(DomainId kol, int pageNo, int pageSize,
                                                                       QString keyword, InviteeSortField sort,
                                                                       bool ascending)
{
    auto reply = _service->invitees(std::move(kol), pageNo, pageSize, std::move(keyword), sort, ascending);
    const Json data = co_await std::move(reply);
    co_return MarketingPage<Invitee>::fromJson(data);
}

QCoro::Task<MarketingPage<MarketingOrder>> RemoteMarketingRepository::orders(DomainId kol, DomainId invitee,
                                                                            int pageNo, int pageSize)
{
    auto reply = _service->orders(std::move(kol), std::move(invitee), pageNo, pageSize);
    const Json data = co_await std::move(reply);
    co_return MarketingPage<MarketingOrder>::fromJson(data);
}

QCoro::Task<> RemoteMarketingRepository::create(DomainId userId, int commissionRate, AdminPassword password)
{
    return _service->create(std::move(userId), commissionRate, std::move(password));
}

// The whole KOL is taken so that its loaded rate and status can go along as the expected values.
// With a loaded rate of 10 and a new rate of 15, the body carries commission_rate 15 and
// expected_commission_rate 10.
QCoro::Task<> RemoteMarketingRepository::edit(Kol kol, int commissionRate, QString status, AdminPassword password)
{
    // The values the operator started from, never the edited ones.
    return _service->edit(kol.userId, commissionRate, std::move(status), kol.commissionRate, kol.status,
                          std::move(password));
}

QCoro::Task<> RemoteMarketingRepository::remove(DomainId kol, AdminPassword password)
{
    return _service->remove(std::move(kol), std::move(password));
}

// This reply is a bare list, not a page object, so there are no totals and no paging numbers to
// read.
QCoro::Task<QList<KolWithdrawRequest>> RemoteMarketingRepository::withdrawRequests(DomainId kol)
{
    auto reply = _service->withdrawRequests(std::move(kol));
    const Json data = co_await std::move(reply);
    co_return readObjects<KolWithdrawRequest>(checkedList(data));
}

// The object check comes first, so a reply of another shape fails instead of being taken for a
// count of zero.
QCoro::Task<qint64> RemoteMarketingRepository::withdrawTaskSummary()
{
    auto reply = _service->withdrawTaskSummary();
    const Json data = co_await std::move(reply);
    co_return jsonInt(checkedObject(data), "pending");
}

// The optional reason is passed on untouched, because the service tells an absent reason from an
// empty one.
QCoro::Task<> RemoteMarketingRepository::decideWithdrawal(DomainId task, bool approve, AdminPassword password,
                                                          std::optional<QString> reason)
{
    return _service->decideWithdrawal(std::move(task), approve, std::move(password), std::move(reason));
}

QCoro::Task<KolWithdrawalDetail> RemoteMarketingRepository::withdrawalDetail(DomainId task)
{
    auto reply = _service->withdrawalDetail(std::move(task));
    const Json data = co_await std::move(reply);
    // The shape of the reply is checked here, before the record reads its fields.
    co_return KolWithdrawalDetail::fromJson(checkedObject(data));
}

} // namespace quorvine::marketing
