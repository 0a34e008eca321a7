/*
 * Loads one flow at a time and keeps a trail of visited ids whose last entry is the current
 * record. Navigation changes the trail and _currentId together, then reloads through the base
 * class, which obtains the record from fetch.
 */
#include "finance/models/flows/finance_detail_view_model.h"

#include "foundation/async/refused.h"
namespace quorvine::finance {

using namespace foundation;

namespace {

} // namespace

// _currentId is declared before _history, so it copies flowId before the list moves it away.
FinanceDetailViewModel::FinanceDetailViewModel(RemoteFinanceRepository &repository, DomainId flowId,
                                               const Clock &clock, QObject *parent)
    : ResourceViewModel<FinanceFlow>(parent)
    , _repository(repository)
    , _currentId(flowId)
    , _history{std::move(flowId)}
    , _cache({.maxAge = cacheAge, .maxEntries = cachedRecords, .clock = &clock})
    , _previews(*this, repository, clock)
{
}

QCoro::Task<> FinanceDetailViewModel::refresh()
{
    // With the cache emptied, the fetch that follows cannot be answered from it.
    _cache.clear();
    return ResourceViewModel::refresh();
}

QCoro::Task<> FinanceDetailViewModel::showRecord(DomainId id)
{
    if (id == _currentId || disposed())
        return foundation::nothingToDo();
    // From the trail A, B a step to A leaves A, instead of growing to A, B, A.
    if (_history.size() >= 2 && _history.at(_history.size() - 2) == id)
        _history.removeLast();
    else
        _history.append(id);
    _currentId = std::move(id);
    return ResourceViewModel::refresh();
}

QCoro::Task<> FinanceDetailViewModel::back()
{
    // The first id stays, so _history.last() below has an entry to read.
    if (_history.size() <= 1 || disposed())
        return foundation::nothingToDo();
    _history.removeLast();
    _currentId = _history.last();
    return ResourceViewModel::refresh();
}

QCoro::Task<FinanceFlow> FinanceDetailViewModel::fetch()
{
    // The repository reads through the cache before it returns the task.
    return _repository.detail(_currentId, _cache);
}

void FinanceDetailViewModel::dispose()
{
    _cache.clear();
    _previews.dispose();
    ResourceViewModel::dispose();
}

} // namespace quorvine::finance
