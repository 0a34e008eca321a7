/*
 * Loads proof pages through a request cache and original files directly. loadProof() builds a key
 * and leaves the load to fetch(), which makes thumbnails wait for a slot of the pool while full
 * pages go straight to the repository. The host's state decides whether a load may start, and
 * dispose() empties the cache and closes the pool.
 */
#include "finance/models/flows/finance_proof_previews.h"

#include "finance/data/repositories/remote_finance_repository.h"
#include "foundation/api_failure.h"

namespace quorvine::finance {

using namespace foundation;

namespace {

ApiFailure previewsClosed()
{
    return ApiFailure(QStringLiteral("凭证预览已关闭"));
}

} // namespace

FinanceProofPreviews::FinanceProofPreviews(ChangeNotifier &host, RemoteFinanceRepository &repository,
                                           const Clock &clock)
    : _host(&host)
    , _repository(repository)
    , _cache({.maxAge = maxAge, .maxEntries = maxEntries, .clock = &clock})
{
}

QCoro::Task<FinanceProofPreview> FinanceProofPreviews::loadProof(std::optional<DomainId> flowId, DomainId assetId,
                                                                 qint64 page, bool thumbnail, bool refresh)
{
    // The thumbnail flag is part of the key, so a page and its thumbnail are kept as separate
    // entries.
    Key key{std::move(flowId), std::move(assetId), page, thumbnail};
    if (refresh)
        _cache.invalidate(key);
    // The loader only starts the member coroutine: a coroutine lambda's
    // captures would die at its first suspension.
    auto load = [this, key] { return fetch(key); };
    return _cache.read(std::move(load), key);
}

QCoro::Task<PickedFile> FinanceProofPreviews::loadOriginal(std::optional<DomainId> flowId, DomainId assetId)
{
    if (!_host || _host->disposed())
        throw previewsClosed();
    // Not cached: each call asks the service again.
    auto request = _repository.proofOriginal(std::move(flowId), std::move(assetId));
    PickedFile file = co_await std::move(request);
    co_return file;
}

void FinanceProofPreviews::dispose()
{
    _cache.clear();
    _pool.close();
}

QCoro::Task<FinanceProofPreview> FinanceProofPreviews::fetch(Key key)
{
    // The host is watched through a local copy, because after a suspension the member may be gone
    // together with this loader.
    const QPointer<ChangeNotifier> host = _host;
    if (!host || host->disposed())
        throw previewsClosed();
    // Named before any suspension: this loader dies with its host.
    RemoteFinanceRepository &repository = _repository;
    auto [flowId, assetId, page, thumbnail] = std::move(key);
    // Declared outside the branch so that the slot is held until the request has ended; a fourth
    // thumbnail waits for one of three to finish.
    AsyncSemaphore::Permit permit;
    if (thumbnail) {
        auto acquiring = _pool.acquire();
        permit = co_await std::move(acquiring);
        // Resuming without a slot is treated like a closed preview, so no request goes out.
        if (!host || host->disposed() || !permit.held())
            throw previewsClosed();
    }
    auto request = repository.proofPreview(std::move(flowId), std::move(assetId), page, thumbnail);
    FinanceProofPreview preview = co_await std::move(request);
    co_return preview;
}

} // namespace quorvine::finance
