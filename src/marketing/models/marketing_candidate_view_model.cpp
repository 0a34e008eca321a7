/*
 * Loads pages of candidates, keeps at most one of them selected and makes that one a KOL. The base
 * asks fetch() for a page; search() and a page change drop the selection, so it does not carry
 * over to other rows. submit() reads the selection and hands the write to mutate().
 */
#include "marketing/models/marketing_candidate_view_model.h"

#include "foundation/api_failure.h"
#include "marketing/data/repositories/marketing_repository.h"
#include "marketing/models/commission_rate.h"

#include <memory>
#include <utility>

namespace quorvine::marketing {

MarketingCandidateViewModel::MarketingCandidateViewModel(MarketingRepository &repository, bool canRead,
                                                         QObject *parent)
    : PagedResourceViewModel(parent)
    , _repository(repository)
    , _canRead(canRead)
{
}

QCoro::Task<MarketingCandidateViewModel::Page> MarketingCandidateViewModel::fetch()
{
    if (!_canRead)
        throw foundation::ApiFailure(QStringLiteral("没有增长营销编辑权限"));
    return _repository.candidates(int(page()), pageSize(), _keyword);
}

QCoro::Task<> MarketingCandidateViewModel::search(QString keyword)
{
    // Keyword and page are set before refresh(), because fetch() reads both when the load starts.
    _keyword = keyword.trimmed();
    setFirstPageQuietly();
    _selected.reset();
    return refresh();
}

void MarketingCandidateViewModel::select(KolCandidate candidate)
{
    if (disposed() || loading() || saving())
        return;
    _selected = std::move(candidate);
    notify();
}

void MarketingCandidateViewModel::onPageChanged()
{
    _selected.reset();
}

QCoro::Task<bool> MarketingCandidateViewModel::submit(QString rateText, foundation::AdminPassword password)
{
    if (!_canRead || !_selected || loading())
        co_return false;
    // " 15 " gives 15, while "15.5" throws here, before the write exists.
    const int rate = parseCommissionRate(rateText);
    MarketingRepository *repository = &_repository;
    const foundation::DomainId userId = _selected->userId;
    // The lambda shares the password instead of copying it. The call moves it out, so the action
    // can send it only once.
    auto held = std::make_shared<foundation::AdminPassword>(std::move(password));
    Action action = [repository, userId, rate, held] { return repository->create(userId, rate, std::move(*held)); };
    auto writing = mutate(std::move(action), false);
    co_return co_await std::move(writing);
}

} // namespace quorvine::marketing
