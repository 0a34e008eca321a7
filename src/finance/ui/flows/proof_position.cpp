/*
 * Adapts a proof to the generic file viewer: its position supplies the names, and its page loader
 * is wrapped so that each result becomes a page the viewer can show.
 */
#include "finance/ui/flows/proof_position.h"

#include <algorithm>
#include <limits>

namespace quorvine::finance {

namespace {

// Takes the loader by value, so what it captured stays alive while the coroutine is suspended.
QCoro::Task<foundation::FilePreviewPage> proofPage(ProofPageLoad load, int page, bool thumbnail, bool refresh)
{
    auto pending = load(page, thumbnail, refresh);
    const FinanceProofPreview preview = co_await std::move(pending);
    foundation::FilePreviewPage shown;
    // Bytes win over an address; with neither, the source is an empty address.
    shown.image = preview.image ? foundation::ImageSource::fromBytes(*preview.image)
                                : foundation::ImageSource::fromUrl(preview.url.value_or(QString()));
    // A reported count of 0 becomes 1, and one too large for int is capped.
    shown.pages = static_cast<int>(std::clamp<qint64>(preview.pages, 1, std::numeric_limits<int>::max()));
    co_return shown;
}

} // namespace

foundation::FilePreviewItem proofItem(const ProofPosition &position,
                                      std::function<QCoro::Task<foundation::PickedFile>()> download,
                                      ProofPageLoad load)
{
    foundation::FilePreviewItem item;
    item.name = position.label();
    item.stem = position.stem();
    item.download = std::move(download);
    // Left unset otherwise; ProofPreviewTile::load tests for that and shows its failure view.
    if (load) {
        item.load = [load = std::move(load)](int page, bool thumbnail, bool refresh) {
            return proofPage(load, page, thumbnail, refresh);
        };
    }
    return item;
}

} // namespace quorvine::finance
