#pragma once

#include "foundation/admin_password.h"
#include "foundation/view_models/paged_resource_view_model.h"
#include "marketing/data/kol.h"
#include "marketing/data/marketing_page.h"
#include "marketing/data/marketing_sort_fields.h"
#include "marketing/marketing_services.h"

#include <QMetaObject>
#include <QPointer>

#include <optional>

namespace quorvine::marketing {

class MarketingCandidateViewModel;
class MarketingDetailViewModel;
class MarketingRepository;
class MarketingWithdrawEvents;
class MarketingWithdrawRequestsViewModel;

//! The KOLs of the Orvik project, paged, searchable by nickname and sorted on
//! the service, with the writes on a KOL and the short-lived models of the
//! screen's dialogs. With both permissions it reloads on every withdrawal
//! change batch, keeping the rows on screen meanwhile.
class MarketingViewModel final : public foundation::PagedResourceViewModel<MarketingPage<Kol>>
{
    Q_OBJECT

public:
    using Page = MarketingPage<Kol>;

    //! `repository` must outlive this object. The events are followed until
    //! they close.
    MarketingViewModel(MarketingRepository &repository, OrvikMarketingArguments arguments,
                       QObject *parent = nullptr);
    ~MarketingViewModel() override;

    bool canRead() const override { return _canRead; }
    bool canWrite() const { return _canWrite; }
    const QString &keyword() const { return _keyword; }
    const std::optional<KolSortField> &sortField() const { return _sortField; }
    bool ascending() const { return _ascending; }
    //! The rows stay on screen while the running reload runs.
    bool retainData() const { return _retainData; }
    //! Whether the withdrawal changes are followed now.
    bool subscribed() const { return bool(_subscription); }

    //! Follows the withdrawal changes (with both permissions, once), then
    //! loads the first page (with read permission).
    QCoro::Task<> initialize();
    //! A reload started by the base (paging, page size, after a write) lets
    //! the loading indicator replace the rows.
    QCoro::Task<> refresh() override;
    QCoro::Task<> refresh(bool retainData);

    QCoro::Task<> search(QString keyword);
    //! No direction: the service's default order.
    QCoro::Task<> sort(KolSortField field, std::optional<bool> ascending);
    //! Back to page 1 after a KOL was added.
    QCoro::Task<> added();

    //! New, unloaded models the caller owns (ends with `endViewModel`).
    MarketingCandidateViewModel *candidates() const;
    //! Throws ApiFailure "没有Orvik营销查看权限" without read permission.
    MarketingDetailViewModel *invitees(const Kol &kol) const;
    //! Throws ApiFailure "没有增长营销编辑权限" without write permission.
    MarketingWithdrawRequestsViewModel *withdrawal(const Kol &kol);

    //! The checks (permission and account, rate, status) fail the task before
    //! anything is sent and leave `error` alone; then true once the service
    //! accepted the change and the list was reloaded.
    QCoro::Task<bool> save(Kol kol, QString rateText, QString status, foundation::AdminPassword password);
    //! `save` with the current rate and the other status.
    QCoro::Task<bool> toggle(Kol kol, foundation::AdminPassword password);
    //! Takes the KOL role from the user.
    QCoro::Task<bool> remove(Kol kol, foundation::AdminPassword password);

    //! The failure text of a rate, or none for a valid one.
    static std::optional<QString> rateError(const QString &text);

    void dispose() override;

protected:
    QCoro::Task<Page> fetch() override;
    qint64 totalOf(const Page &page) const override { return page.total; }

private:
    void forgetEvents();
    static QCoro::Task<> afterWithdrawDecision(QPointer<MarketingViewModel> self, MarketingAction badge);

    MarketingRepository &_repository;
    bool _canRead;
    bool _canWrite;
    QPointer<MarketingWithdrawEvents> _events;
    QMetaObject::Connection _subscription;
    QMetaObject::Connection _closing;
    bool _retainData = false;
    MarketingAction _onWithdrawChanged;
    QString _keyword;
    std::optional<KolSortField> _sortField;
    bool _ascending = true;
};

} // namespace quorvine::marketing
