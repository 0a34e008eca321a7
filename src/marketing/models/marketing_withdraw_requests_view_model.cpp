/*
 * Lists the withdrawal requests of one KOL and sends the decisions on them. start() follows the
 * events and loads; each batch that concerns this KOL loads again. load() numbers its runs, so
 * that only the latest one may change the state. decide() sends one decision at a time, remembers
 * it in _decisions and then calls sync(), which reloads the list and runs the owner's callback.
 * statusOf() combines the loaded status with the remembered decision.
 */
#include "marketing/models/marketing_withdraw_requests_view_model.h"

#include "foundation/async/task.h"
#include "foundation/failure_message.h"
#include "marketing/data/repositories/marketing_repository.h"
#include "marketing/models/marketing_withdraw_events.h"

#include <exception>
#include <utility>

namespace quorvine::marketing {

namespace {

foundation::RequestCache<foundation::DomainId, KolWithdrawalDetail>::Options detailOptions(
    const foundation::Clock *clock)
{
    foundation::RequestCache<foundation::DomainId, KolWithdrawalDetail>::Options options;
    options.maxAge = MarketingWithdrawRequestsViewModel::detailAge;
    options.maxEntries = MarketingWithdrawRequestsViewModel::detailEntries;
    options.clock = clock;
    return options;
}

// Runs the owner's callback so that it cannot fail the decision. An empty action ends at once.
QCoro::Task<> settled(MarketingAction action)
{
    if (!action)
        co_return;
    try {
        auto running = action();
        co_await std::move(running);
    } catch (...) {
        // The owner's refresh reports its own failures; a decision is done either way.
    }
}

} // namespace

// Events already disposed are treated as none: the list then loads on start() and after decisions,
// but not on changes.
MarketingWithdrawRequestsViewModel::MarketingWithdrawRequestsViewModel(MarketingRepository &repository, Kol kol,
                                                                       MarketingAction onChanged,
                                                                       MarketingWithdrawEvents *events,
                                                                       const foundation::Clock *clock,
                                                                       QObject *parent)
    : DisposeGuard(parent)
    , _repository(repository)
    , _kol(std::move(kol))
    , _onChanged(std::move(onChanged))
    , _events(events && !events->disposed() ? events : nullptr)
    , _details(detailOptions(clock))
{
    if (_events)
        _closing = connect(_events, &MarketingWithdrawEvents::closed, this, [this] { forgetEvents(); });
}

MarketingWithdrawRequestsViewModel::~MarketingWithdrawRequestsViewModel()
{
    forgetEvents();
}

QCoro::Task<> MarketingWithdrawRequestsViewModel::start()
{
    // Subscribed before the load, and once only, so a change during the first load is not missed.
    if (!_subscription && _events && !disposed())
        _subscription = connect(_events, &MarketingWithdrawEvents::changes, this,
                                [this](const QStringList &ids) { changed(ids); });
    return load();
}

void MarketingWithdrawRequestsViewModel::changed(const QStringList &kolUserIds)
{
    if (disposed())
        return;
    // An empty batch means that anything may have changed, so it reloads too; a batch with only
    // other KOLs' ids is ignored.
    if (kolUserIds.isEmpty() || kolUserIds.contains(_kol.userId.value()))
        foundation::detach(load(), "withdraw requests reload");
}

void MarketingWithdrawRequestsViewModel::forgetEvents()
{
    // The events may be deleted right after they close: nothing of them is
    // reached again.
    disconnect(_subscription);
    disconnect(_closing);
    _subscription = {};
    _closing = {};
    _events = nullptr;
}

QCoro::Task<> MarketingWithdrawRequestsViewModel::load()
{
    if (disposed())
        co_return;
    const QPointer<MarketingWithdrawRequestsViewModel> self(this);
    // Details are dropped with every load, since a change of the list may have made them stale.
    _details.clear();
    // If load 2 starts while load 1 waits, load 1 finds _generation at 2 when it resumes and
    // leaves without touching rows, error or _loading. Load 2 then settles all three.
    const quint64 generation = ++_generation;
    _loading = true;
    _error.reset();
    notifyListeners();
    // A listener may have deleted or disposed this model, or started another load. `self` is
    // tested first, because the other tests read members.
    if (!self || disposed() || generation != _generation)
        co_return;

    std::optional<QList<KolWithdrawRequest>> loaded;
    std::optional<QString> failure;
    try {
        auto reading = _repository.withdrawRequests(_kol.userId);
        loaded = co_await std::move(reading);
    } catch (...) {
        failure = foundation::failureMessage(std::current_exception());
    }
    if (!self || disposed() || generation != _generation)
        co_return;
    // A failed load sets the error and keeps the earlier rows.
    if (loaded) {
        _requests = std::move(*loaded);
        for (const KolWithdrawRequest &request : std::as_const(_requests)) {
            // A remembered decision is dropped once the service reports a status other than
            // Pending. While it still says Pending, the decision stays, so the row does not fall
            // back to undecided.
            if (request.status != WithdrawRequestStatus::Pending)
                _decisions.remove(request.id.value());
        }
    } else {
        _error = std::move(failure);
    }
    _loading = false;
    notifyListeners();
}

WithdrawRequestStatus MarketingWithdrawRequestsViewModel::statusOf(const KolWithdrawRequest &request) const
{
    // The service's word wins once it is no longer Pending. Before that, a request approved here
    // shows as Paying and a rejected one as Rejected.
    if (request.status != WithdrawRequestStatus::Pending)
        return request.status;
    return _decisions.value(request.id.value(), WithdrawRequestStatus::Pending);
}

bool MarketingWithdrawRequestsViewModel::canApprove(const KolWithdrawRequest &request) const
{
    // Only approving depends on this; decide() lets a rejection through for any channel.
    return _kol.withdrawable() && request.paymentChannel == QLatin1String("ALIPAY");
}

QCoro::Task<std::optional<QString>> MarketingWithdrawRequestsViewModel::decide(KolWithdrawRequest request,
                                                                             bool approve,
                                                                             foundation::AdminPassword password,
                                                                             std::optional<QString> reason)
{
    // A refused call returns no failure text, just as an accepted decision does, so the caller has
    // to check statusOf() and canApprove() beforehand to tell them apart.
    if (disposed() || _deciding || statusOf(request) != WithdrawRequestStatus::Pending)
        co_return std::nullopt;
    if (approve && !canApprove(request))
        co_return std::nullopt;
    // The model may be deleted during any notification or wait below, so `self` is tested after
    // each before a member is used.
    const QPointer<MarketingWithdrawRequestsViewModel> self(this);
    _deciding = true;
    notifyListeners();
    if (!self)
        co_return std::nullopt;

    std::optional<QString> failure;
    try {
        auto sending = _repository.decideWithdrawal(request.id, approve, std::move(password), std::move(reason));
        co_await std::move(sending);
    } catch (...) {
        failure = foundation::failureMessage(std::current_exception());
    }
    if (!self)
        co_return failure;
    // Recorded before sync(), because the reload may still bring the request as Pending. After a
    // failure nothing is recorded, so the request can be decided again.
    if (!failure && !disposed())
        _decisions.insert(request.id.value(), approve ? WithdrawRequestStatus::Paying : WithdrawRequestStatus::Rejected);
    // Runs after a failure too, so the rows follow what the service holds. _deciding stays true
    // until it ends, which keeps a second decision out.
    auto syncing = sync();
    co_await std::move(syncing);
    if (!self)
        co_return failure;
    _deciding = false;
    notifyListeners();
    co_return failure;
}

QCoro::Task<> MarketingWithdrawRequestsViewModel::sync()
{
    // Both start at once (tasks run eagerly up to their first suspension),
    // then each is awaited.
    auto reloading = load();
    auto refreshing = settled(_onChanged);
    co_await std::move(reloading);
    co_await std::move(refreshing);
}

QCoro::Task<KolWithdrawalDetail> MarketingWithdrawRequestsViewModel::withdrawalDetail(
    const KolWithdrawRequest &request)
{
    MarketingRepository *repository = &_repository;
    const foundation::DomainId id = request.id;
    // Repeated reads of one id can be answered from the cache until it expires or a load clears
    // it. The lambda captures the repository and the id, not this model.
    return _details.read([repository, id] { return repository->withdrawalDetail(id); }, id);
}

void MarketingWithdrawRequestsViewModel::dispose()
{
    // Details and events are let go before the base is disposed. A load still waiting then finds
    // disposed() true and changes nothing.
    _details.clear();
    forgetEvents();
    DisposeGuard::dispose();
}

} // namespace quorvine::marketing
