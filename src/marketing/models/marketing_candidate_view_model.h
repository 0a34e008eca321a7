#pragma once

#include "foundation/admin_password.h"
#include "foundation/view_models/paged_resource_view_model.h"
#include "marketing/data/kol_candidate.h"
#include "marketing/data/marketing_page.h"

#include <optional>

namespace quorvine::marketing {

class MarketingRepository;

//! The users who may be made KOLs, one selectable, and the making of a KOL.
class MarketingCandidateViewModel final : public foundation::PagedResourceViewModel<MarketingPage<KolCandidate>>
{
    Q_OBJECT

public:
    using Page = MarketingPage<KolCandidate>;

    //! `canRead`: the operator may add KOLs ("INCREMENT_MARKETING_ORVIK.WRITE").
    //! `repository` must outlive this object.
    MarketingCandidateViewModel(MarketingRepository &repository, bool canRead, QObject *parent = nullptr);

    bool canRead() const override { return _canRead; }
    const QString &keyword() const { return _keyword; }
    const std::optional<KolCandidate> &selected() const { return _selected; }

    //! Page 1 of the nicknames matching the trimmed `keyword`; drops the selection.
    QCoro::Task<> search(QString keyword);
    //! Ignored while a load or the write runs.
    void select(KolCandidate candidate);
    //! Makes the selected candidate a KOL with the rate of `rateText`, without
    //! reloading. False, with nothing sent, without permission, without a
    //! selection or while a page loads; a bad rate fails the task.
    QCoro::Task<bool> submit(QString rateText, foundation::AdminPassword password);

protected:
    QCoro::Task<Page> fetch() override;
    qint64 totalOf(const Page &page) const override { return page.total; }
    void onPageChanged() override;

private:
    MarketingRepository &_repository;
    bool _canRead;
    QString _keyword;
    std::optional<KolCandidate> _selected;
};

} // namespace quorvine::marketing
