/*
 * Keeps the rows of one finance query as a growing list: a refresh reads it again from the first
 * page, while loading more appends the next page. Each load remembers the generation number and
 * gives up after a wait or a notification if that number has moved on, so a late reply can't
 * overwrite newer state. Replies must pass one consistency check before their rows join the list.
 * A misfit page while loading more asks for a reload through a callback, whereas in a refresh it
 * becomes the error shown. An account change first rebuilds the channel filter, then reloads in
 * place.
 */
#include "finance/models/flows/finance_flows_view_model.h"

#include "finance/data/repositories/remote_finance_repository.h"
#include "finance/models/finance_trim.h"
#include "foundation/async/task.h"
#include "foundation/failure.h"
#include "foundation/failure_message.h"
#include "foundation/json_readers.h"

#include <QHash>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <exception>

namespace quorvine::finance {

using namespace foundation;

namespace {

QString pagesChanged()
{
    return QStringLiteral("列表分页数据已变化，请重新加载");
}

//! A reply or page the console could not understand (the text an operator
//! sees for it is "请联系管理员").
bool isFormatFailure(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const FormatFailure &) {
        return true;
    } catch (const Json::exception &) {
        // Errors of the JSON library count too, so a reply of the wrong shape is treated like a
        // misfit page.
        return true;
    } catch (...) {
        return false;
    }
}

//! Pages of 10 that `rows` rows fill, at least one.
qint64 pagesOf(qint64 rows)
{
    // Rounds up: 0 rows give 1 page, 10 give 1 and 11 give 2.
    return std::max<qint64>(1, (rows + FinanceFlowsViewModel::pageSize - 1) / FinanceFlowsViewModel::pageSize);
}

} // namespace

FinanceFlowsViewModel::FinanceFlowsViewModel(RemoteFinanceRepository &repository, FinanceQuery query, bool canRead,
                                             PageRefresh refreshPage, CloseDetail closeDetail, QObject *parent)
    : DisposeGuard(parent)
    , _repository(repository)
    , _query(std::move(query))
    , _canRead(canRead)
    , _refreshPage(std::move(refreshPage))
    , _closeDetail(std::move(closeDetail))
{
}

bool FinanceFlowsViewModel::hasMore() const
{
    // False until a first page is held, so callers that pass this check may dereference _page.
    return _page && qint64(_page->items.size()) < _page->total;
}

// Throws unless the reply continues the collected rows exactly. A page shorter than `size` is
// accepted only as the last: with 20 rows held and a total of 25, page 3 must bring 5 rows, and 4
// would be refused. An empty list passes, as 0 held plus 0 arrived equals a total of 0.
void FinanceFlowsViewModel::validatePage(const Page &reply, qint64 pageNo, const QList<FinanceFlowSummary> &collected,
                                         std::optional<qint64> expectedTotal, qint64 size)
{
    const qint64 held = collected.size();
    const qint64 arrived = reply.items.size();
    // Every count here is a list size, far below 2^62, so the sums cannot
    // overflow whatever total the service claims; a negative total fails the
    // room check.
    const bool fits = (!expectedTotal || reply.total == *expectedTotal) && reply.pageNo == pageNo
        && reply.pageSize == size && reply.total >= held + arrived && arrived <= size
        && (arrived == size || held + arrived == reply.total);
    if (!fits)
        throw FormatFailure(pagesChanged());
    // The collected rows passed this check when they came, so they hold no
    // id twice: one pass over them against the reply's ids finds a repeat.
    QSet<DomainId> arrivedIds;
    arrivedIds.reserve(arrived);
    for (const FinanceFlowSummary &row : reply.items)
        arrivedIds.insert(row.id);
    // A set smaller than the reply means that the reply itself repeats an id.
    if (arrivedIds.size() != arrived)
        throw FormatFailure(pagesChanged());
    // When one flow is added and another deleted between two requests, the total still matches but
    // a row can slide onto the next page; this pass catches it.
    for (const FinanceFlowSummary &row : collected) {
        if (arrivedIds.contains(row.id))
            throw FormatFailure(pagesChanged());
    }
}

QCoro::Task<> FinanceFlowsViewModel::refresh(bool preservePosition)
{
    return runRefresh(preservePosition);
}

QCoro::Task<> FinanceFlowsViewModel::runRefresh(bool preservePosition)
{
    if (disposed() || !_canRead)
        co_return;
    // The coroutine can resume after the view model is destroyed, so `self` is tested before any
    // member is touched.
    const QPointer<FinanceFlowsViewModel> self(this);
    // Taking a new number supersedes every running refresh or load of more rows.
    const quint64 generation = ++_generation;
    // With no page held there is no position to keep, so a first load always starts clean.
    if (!preservePosition || !_page) {
        _positionVersion = generation;
        _page.reset();
        _pages = 0;
    }
    _loading = true;
    // A superseded runLoadMore returns without clearing its flag, so it is cleared here.
    _loadingMore = false;
    _error.reset();
    _loadMoreError.reset();
    notifyListeners();
    if (!self || !current(generation))
        co_return;

    // Asks for as many rows as are on show: 3 held pages make a target of 30, none a target of 10.
    const qint64 target = pageSize * std::max<qint64>(_pages, 1);
    // A target above the cap is read in several requests. Were the cap 100, a target of 120 would
    // take two pages of 100, the second cut to its first 20 rows.
    const qint64 size = std::min(target, maxReloadPageSize);
    QList<FinanceFlowSummary> collected;
    std::optional<qint64> firstTotal;
    qint64 lastTotal = 0;
    std::exception_ptr failure;
    try {
        for (qint64 pageNo = 1;; ++pageNo) {
            FinanceQuery query = _query;
            auto request = _repository.flows(std::move(query), pageNo, size);
            const Page reply = co_await std::move(request);
            if (!self || !current(generation))
                co_return;
            // The first round has no expected total; later rounds must repeat the first one.
            validatePage(reply, pageNo, collected, firstTotal, size);
            if (!firstTotal)
                firstTotal = reply.total;
            lastTotal = reply.total;
            const qint64 room = target - qint64(collected.size());
            collected.append(reply.items.mid(0, qsizetype(std::min<qint64>(room, reply.items.size()))));
            // The second condition ends a list that has shrunk below the target, and an empty one
            // after a single request.
            if (qint64(collected.size()) >= target || qint64(collected.size()) == reply.total)
                break;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !current(generation))
        co_return;
    if (failure) {
        // Held rows of a preserved position stay as they were.
        _error = failureMessage(failure);
    } else {
        // Requests may have used a larger page size, so the count is restated in ordinary pages:
        // 30 rows make 3, and runLoadMore then asks for page 4. It must be taken before
        // `collected` is moved away.
        _pages = pagesOf(collected.size());
        _page = Page{std::move(collected), lastTotal, _pages, pageSize};
    }
    _loading = false;
    notifyListeners();
}

QCoro::Task<> FinanceFlowsViewModel::loadMore()
{
    return runLoadMore();
}

QCoro::Task<> FinanceFlowsViewModel::runLoadMore()
{
    // A failed refresh also blocks this: its kept rows have to be reloaded before another page may
    // be joined to them.
    if (disposed() || !_canRead || _loading || _loadingMore || _error || !hasMore())
        co_return;
    const QPointer<FinanceFlowsViewModel> self(this);
    // The number is read, not raised: a refresh cancels this load, but this load never cancels a
    // refresh.
    const quint64 generation = _generation;
    _loadingMore = true;
    _loadMoreError.reset();
    notifyListeners();
    if (!self || !current(generation))
        co_return;

    const qint64 pageNo = _pages + 1;
    bool reloadPage = false;
    try {
        FinanceQuery query = _query;
        auto request = _repository.flows(std::move(query), pageNo, pageSize);
        const Page reply = co_await std::move(request);
        if (!self || !current(generation))
            co_return;
        // _page is still set here, because the code that resets it also raises the generation.
        // Nothing is appended until the check has passed.
        validatePage(reply, pageNo, _page->items, _page->total, pageSize);
        _page->items.append(reply.items);
        _page->total = reply.total;
        ++_pages;
        _page->pageNo = _pages;
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (!self || !current(generation))
            co_return;
        if (isFormatFailure(failure))
            reloadPage = true;
        else
            _loadMoreError = failureMessage(failure);
    }
    _loadingMore = false;
    notifyListeners();
    if (!self || disposed())
        co_return;
    // Pages that no longer fit together: both lists start again from the top.
    if (reloadPage && _refreshPage)
        detach(_refreshPage(), "finance page reload after a misfit page");
}

QCoro::Task<> FinanceFlowsViewModel::retryLoadMore()
{
    // After a failed refresh loadMore would return at once, so the retry reloads the rows in place
    // instead.
    if (_error)
        return refresh(true);
    return loadMore();
}

QCoro::Task<> FinanceFlowsViewModel::search(QString text)
{
    // The query stays untouched here, and refresh ends at once under the same conditions.
    if (!_canRead || disposed())
        return refresh();
    if (_closeDetail)
        _closeDetail();
    _query.keyword = financeTrim(text);
    return refresh();
}

QCoro::Task<> FinanceFlowsViewModel::filter(QList<DomainId> categoryIds, QStringList categoryLabels,
                                            QList<FinanceChannelFilterOption> channelAccounts,
                                            std::optional<QString> invoiceStatus,
                                            std::optional<QString> reimbursementStatus,
                                            std::optional<QString> taxStatus, bool uncategorized)
{
    if (!_canRead || disposed())
        return refresh();
    if (_closeDetail)
        _closeDetail();
    FinanceQueryChanges changes;
    changes.uncategorized = uncategorized;
    changes.categoryIds = std::move(categoryIds);
    changes.categoryLabels = std::move(categoryLabels);
    changes.channelAccounts = std::move(channelAccounts);
    _query = _query.copyWith(changes).withStatuses(std::move(invoiceStatus), std::move(reimbursementStatus),
                                                   std::move(taxStatus));
    return refresh();
}

// Takes only the two dates and drops the rows. It requests nothing and notifies no one, so a
// refresh has to follow.
void FinanceFlowsViewModel::setPeriod(const FinanceQuery &period)
{
    _query.startDate = period.startDate;
    _query.endDate = period.endDate;
    // The position version moves only when the held rows are dropped, not on a reload in place.
    _positionVersion = ++_generation;
    _page.reset();
    _pages = 0;
    _loadingMore = false;
    _loadMoreError.reset();
}

QCoro::Task<> FinanceFlowsViewModel::refreshAfterAccountChange(OptionsLoader loadOptions,
                                                               std::optional<FinanceFlowSummary> flow,
                                                               std::optional<DomainId> accountId,
                                                               std::optional<Json> accountFields)
{
    return runAccountChange(std::move(loadOptions), std::move(flow), std::move(accountId), std::move(accountFields));
}

QCoro::Task<> FinanceFlowsViewModel::runAccountChange(OptionsLoader loadOptions, std::optional<FinanceFlowSummary> flow,
                                                      std::optional<DomainId> accountId,
                                                      std::optional<Json> accountFields)
{
    if (!_query.channelAccounts.isEmpty() && loadOptions) {
        const QPointer<FinanceFlowsViewModel> self(this);
        const QString side = _query.side;
        // Tells a failed load from one that returned no options; after a failure the old filter is
        // kept and the refresh still runs.
        bool loaded = false;
        QList<FinanceChannelFilterOption> fresh;
        try {
            auto request = loadOptions(side);
            fresh = co_await std::move(request);
            loaded = true;
        } catch (...) {
        }
        if (!self || disposed())
            co_return;
        if (loaded) {
            try {
                // Reads the selection as it stands now, so accounts chosen during the wait are the
                // ones rebuilt.
                _query.channelAccounts = rebuiltAccounts(fresh, flow, accountId, accountFields);
            } catch (...) {
                // The filter stays as it was.
            }
        }
    }
    co_await refresh(true);
}

// Carries the selected accounts over to the fresh options. With A and B selected and B changed
// into C, fresh options A and C give A, C; if B is still offered too, the result is A, C, B.
QList<FinanceChannelFilterOption> FinanceFlowsViewModel::rebuiltAccounts(
    const QList<FinanceChannelFilterOption> &fresh, const std::optional<FinanceFlowSummary> &flow,
    const std::optional<DomainId> &accountId, const std::optional<Json> &accountFields) const
{
    std::optional<QString> fieldChannel;
    std::optional<QString> fieldNumber;
    if (accountFields) {
        const Json fields = jsonObject(*accountFields);
        fieldChannel = jsonString(fields, "channel_type");
        fieldNumber = jsonString(fields, "account_no");
    }
    std::optional<FinanceChannelFilterOption> created;
    QHash<QString, FinanceChannelFilterOption> freshByKey;
    for (const FinanceChannelFilterOption &option : fresh) {
        freshByKey.insert(option.accountKey, option);
        if (accountId && !created && option.channelAccountId == accountId)
            created = option;
    }

    QList<FinanceChannelFilterOption> rebuilt;
    // Two selected options can lead to the same fresh one; the first keeps its place and repeats
    // are dropped.
    QSet<QString> keys;
    const auto put = [&](const FinanceChannelFilterOption &option) {
        if (!keys.contains(option.accountKey)) {
            keys.insert(option.accountKey);
            rebuilt.append(option);
        }
    };
    for (const FinanceChannelFilterOption &option : _query.channelAccounts) {
        const bool matchesFields
            = fieldChannel && option.channelType == *fieldChannel && option.accountNo == *fieldNumber;
        const bool matchesFlow = flow && flow->recordType == _query.side && option.channelType == flow->channel
            && option.partyName == financeTrim(flow->ownName) && option.accountNo == financeTrim(flow->ownNumber);
        const bool matched = matchesFields || matchesFlow;
        if (matched && created)
            put(*created);
        // A selected option takes its fresh copy when its key still exists. One whose key is gone
        // is left out only if the changed account replaced it; otherwise it stays as it was.
        const auto stays = freshByKey.constFind(option.accountKey);
        if (stays == freshByKey.cend() && matched && created)
            continue;
        put(stays == freshByKey.cend() ? option : *stays);
    }
    return rebuilt;
}

void FinanceFlowsViewModel::dispose()
{
    // Raised first, so that loads still waiting find their number outdated when they resume.
    ++_generation;
    DisposeGuard::dispose();
}

} // namespace quorvine::finance
