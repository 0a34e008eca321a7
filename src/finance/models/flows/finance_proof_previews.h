#pragma once

#include "finance/data/finance_proof_preview.h"
#include "foundation/async/async_semaphore.h"
#include "foundation/async/scheduler.h"
#include "foundation/change_notifier.h"
#include "foundation/domain_id.h"
#include "foundation/picked_file.h"
#include "foundation/request_cache.h"

#include <QCoroTask>
#include <QPointer>

#include <optional>
#include <tuple>

namespace quorvine::finance {

class RemoteFinanceRepository;

//! The previews and original files of proofs, for a view model that shows
//! them (the flow editor, the flow detail). Pages are kept 60 seconds, 12 at
//! most; thumbnails load at most 3 at a time. Once the host is gone or
//! disposed every load fails with "凭证预览已关闭".
class FinanceProofPreviews
{
public:
    static constexpr int maxEntries = 12;
    static constexpr std::chrono::seconds maxAge{60};
    static constexpr int thumbnailLoads = 3;

    //! `host` owns this loader; `repository` and `clock` outlive it.
    FinanceProofPreviews(foundation::ChangeNotifier &host, RemoteFinanceRepository &repository,
                         const foundation::Clock &clock);

    //! A page of the proof `assetId`, of flow `flowId` or (without one) of a
    //! plain upload. `refresh` forgets the kept page and a running load first.
    QCoro::Task<FinanceProofPreview> loadProof(std::optional<foundation::DomainId> flowId,
                                               foundation::DomainId assetId, qint64 page, bool thumbnail,
                                               bool refresh = false);
    //! The proof's file, named "凭证-" and the asset id.
    QCoro::Task<foundation::PickedFile> loadOriginal(std::optional<foundation::DomainId> flowId,
                                                     foundation::DomainId assetId);
    //! Forgets every kept page; later loads fail.
    void dispose();

private:
    using Key = std::tuple<std::optional<foundation::DomainId>, foundation::DomainId, qint64, bool>;

    QCoro::Task<FinanceProofPreview> fetch(Key key);

    QPointer<foundation::ChangeNotifier> _host;
    RemoteFinanceRepository &_repository;
    foundation::RequestCache<Key, FinanceProofPreview> _cache;
    foundation::AsyncSemaphore _pool{thumbnailLoads};
};

} // namespace quorvine::finance
