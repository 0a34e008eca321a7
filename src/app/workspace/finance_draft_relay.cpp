/*
 * Forwards draft reads, writes and removals to the local store and hands back the store's own
 * task, so the caller waits on that task directly, without a coroutine in between.
 */
#include "app/workspace/finance_draft_relay.h"

#include "app/drafts/local_finance_draft_store.h"

namespace quorvine::app {

FinanceDraftRelay::FinanceDraftRelay(LocalFinanceDraftStore &store)
    : _store(store)
{
}

QCoro::Task<std::optional<QString>> FinanceDraftRelay::read(QString key)
{
    return _store.read(std::move(key));
}

QCoro::Task<> FinanceDraftRelay::write(QString key, QString text)
{
    return _store.write(std::move(key), std::move(text));
}

QCoro::Task<> FinanceDraftRelay::remove(QString key)
{
    return _store.remove(std::move(key));
}

} // namespace quorvine::app
