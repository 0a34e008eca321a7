#pragma once

#include "finance/data/finance_flow.h"
#include "finance/data/repositories/remote_finance_repository.h"
#include "finance/models/flows/finance_proof_previews.h"
#include "foundation/domain_id.h"
#include "foundation/view_models/resource_view_model.h"

#include <QCoroTask>
#include <QList>

namespace quorvine::finance {

//! One flow's full record for the details dialog, with the history of the
//! related records the operator stepped through so the dialog can go back.
//! Records fetched within the last 60 seconds come from a cache of 16.
class FinanceDetailViewModel final : public foundation::ResourceViewModel<FinanceFlow>
{
    Q_OBJECT

public:
    static constexpr int cachedRecords = 16;
    static constexpr std::chrono::seconds cacheAge{60};

    //! `repository` and `clock` must outlive the view model.
    FinanceDetailViewModel(RemoteFinanceRepository &repository, foundation::DomainId flowId,
                           const foundation::Clock &clock = foundation::Clock::system(), QObject *parent = nullptr);

    const foundation::DomainId &currentId() const { return _currentId; }
    //! The ids stepped through, the one opened first.
    const QList<foundation::DomainId> &history() const { return _history; }
    bool canGoBack() const { return _history.size() > 1; }

    //! Always asks the service.
    QCoro::Task<> refresh() override;
    //! Steps to a related record; stepping to the record before the current
    //! one goes back instead.
    QCoro::Task<> showRecord(foundation::DomainId id);
    QCoro::Task<> back();

    FinanceProofPreviews &previews() { return _previews; }

    void dispose() override;

protected:
    QCoro::Task<FinanceFlow> fetch() override;

private:
    RemoteFinanceRepository &_repository;
    foundation::DomainId _currentId;
    QList<foundation::DomainId> _history;
    RemoteFinanceRepository::DetailCache _cache;
    FinanceProofPreviews _previews;
};

} // namespace quorvine::finance
