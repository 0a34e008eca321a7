#pragma once

#include "foundation/view_models/paged_resource_view_model.h"
#include "marketing/data/invitee.h"
#include "marketing/data/kol.h"
#include "marketing/data/marketing_order.h"
#include "marketing/data/marketing_page.h"
#include "marketing/data/marketing_sort_fields.h"

#include <optional>
#include <variant>

namespace quorvine::marketing {

class MarketingRepository;

//! A page of a KOL's invitees, or of one invitee's orders.
using MarketingDetailPage = std::variant<MarketingPage<Invitee>, MarketingPage<MarketingOrder>>;

//! The invitees of one KOL, searchable and sorted by order amount or
//! commission (highest order amount first at the start); or, with `user`,
//! the orders of that invitee.
class MarketingDetailViewModel final : public foundation::PagedResourceViewModel<MarketingDetailPage>
{
    Q_OBJECT

public:
    //! `canRead`: the creator's "INCREMENT_MARKETING_ORVIK.READ". `repository`
    //! must outlive this object.
    MarketingDetailViewModel(MarketingRepository &repository, Kol kol, bool canRead,
                             std::optional<Invitee> user = std::nullopt, QObject *parent = nullptr);

    bool canRead() const override { return _canRead; }
    const Kol &kol() const { return _kol; }
    const std::optional<Invitee> &user() const { return _user; }
    bool orderMode() const { return _user.has_value(); }
    const QString &keyword() const { return _keyword; }
    InviteeSortField sortField() const { return _sortField; }
    bool ascending() const { return _ascending; }

    //! Invitee mode only: page 1 of the nicknames matching the trimmed keyword.
    QCoro::Task<> search(QString keyword);
    //! Invitee mode only; no direction restores order amount descending.
    QCoro::Task<> sort(InviteeSortField field, std::optional<bool> ascending);
    //! A new, unloaded model of `invitee`'s orders; the caller owns it.
    MarketingDetailViewModel *orders(const Invitee &invitee) const;

protected:
    QCoro::Task<MarketingDetailPage> fetch() override;
    qint64 totalOf(const MarketingDetailPage &page) const override;

private:
    MarketingRepository &_repository;
    Kol _kol;
    bool _canRead;
    std::optional<Invitee> _user;
    QString _keyword;
    InviteeSortField _sortField = InviteeSortField::OrderAmount;
    bool _ascending = false;
};

} // namespace quorvine::marketing
