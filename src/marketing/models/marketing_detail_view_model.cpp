/*
 * Serves two kinds of page from one model: the invitees of a KOL or, when a user is given, the
 * orders of that invitee. The mode is fixed at construction, and fetch() picks the matching reader
 * by it. search() and sort() change the query fields, go back to the first page and reload; in
 * order mode they do nothing.
 */
#include "marketing/models/marketing_detail_view_model.h"

#include "foundation/api_failure.h"
#include "marketing/data/repositories/marketing_repository.h"

#include <utility>

namespace quorvine::marketing {

namespace {

// The repository outlives every load of the view model.
QCoro::Task<MarketingDetailPage> inviteesOf(MarketingRepository *repository, foundation::DomainId kol, int pageNo,
                                            int pageSize, QString keyword, InviteeSortField sort, bool ascending)
{
    // The arguments are taken by value, so this load keeps its own keyword and sort even if the
    // view model's fields change while it waits.
    auto reading = repository->invitees(std::move(kol), pageNo, pageSize, std::move(keyword), sort, ascending);
    MarketingPage<Invitee> page = co_await std::move(reading);
    co_return MarketingDetailPage(std::move(page));
}

QCoro::Task<MarketingDetailPage> ordersOf(MarketingRepository *repository, foundation::DomainId kol,
                                          foundation::DomainId invitee, int pageNo, int pageSize)
{
    auto reading = repository->orders(std::move(kol), std::move(invitee), pageNo, pageSize);
    MarketingPage<MarketingOrder> page = co_await std::move(reading);
    co_return MarketingDetailPage(std::move(page));
}

} // namespace

MarketingDetailViewModel::MarketingDetailViewModel(MarketingRepository &repository, Kol kol, bool canRead,
                                                   std::optional<Invitee> user, QObject *parent)
    : PagedResourceViewModel(parent)
    , _repository(repository)
    , _kol(std::move(kol))
    , _canRead(canRead)
    , _user(std::move(user))
{
}

QCoro::Task<MarketingDetailPage> MarketingDetailViewModel::fetch()
{
    if (!_canRead)
        throw foundation::ApiFailure(QStringLiteral("没有Orvik营销查看权限"));
    if (_user)
        return ordersOf(&_repository, _kol.userId, _user->userId, int(page()), pageSize());
    return inviteesOf(&_repository, _kol.userId, int(page()), pageSize(), _keyword, _sortField, _ascending);
}

qint64 MarketingDetailViewModel::totalOf(const MarketingDetailPage &page) const
{
    // Both kinds of page have a `total`, so one generic lambda covers the variant. A further
    // alternative would need that member with the same type.
    return std::visit([](const auto &shown) { return shown.total; }, page);
}

QCoro::Task<> MarketingDetailViewModel::search(QString keyword)
{
    if (_user || disposed())
        co_return;
    _keyword = keyword.trimmed();
    setFirstPageQuietly();
    co_await refresh();
}

QCoro::Task<> MarketingDetailViewModel::sort(InviteeSortField field, std::optional<bool> ascending)
{
    if (_user || disposed())
        co_return;
    // Without a direction the given field is ignored: sort(field, nullopt) ends with OrderAmount
    // and false, the initial values, while sort(field, true) keeps the field, ascending.
    _sortField = ascending ? field : InviteeSortField::OrderAmount;
    _ascending = ascending.value_or(false);
    setFirstPageQuietly();
    co_await refresh();
}

MarketingDetailViewModel *MarketingDetailViewModel::orders(const Invitee &invitee) const
{
    // Passing `invitee` as the user puts the new model in order mode.
    return new MarketingDetailViewModel(_repository, _kol, _canRead, invitee);
}

} // namespace quorvine::marketing
