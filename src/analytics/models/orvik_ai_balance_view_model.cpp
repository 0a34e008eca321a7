/*
 * Keeps a list of account balances current by combining a periodic poll with events from a feed.
 * start(), the poll and the events lead to refresh(), which swaps in the new list and notifies.
 * Whether the event stream is up decides the poll's period. A generation counter lets the latest
 * refresh win, and dispose() uses the same counter to turn away replies still on their way.
 */
#include "analytics/models/orvik_ai_balance_view_model.h"

#include "analytics/data/repositories/orvik_users_repository.h"
#include "foundation/async/task.h"
#include "foundation/events/session_event_feed.h"
#include "foundation/events/sse_event.h"

#include <QPointer>

namespace quorvine::analytics {

OrvikAiBalanceViewModel::OrvikAiBalanceViewModel(std::shared_ptr<OrvikUsersRepository> repository,
                                                 OrvikAiBalanceArguments arguments, foundation::Scheduler &scheduler,
                                                 QObject *parent)
    : DisposeGuard(parent)
    , _repository(std::move(repository))
    , _scheduler(scheduler)
    , _canRead(arguments.canRead)
    , _streamConnected(arguments.eventsConnected)
{
    if (_canRead && arguments.events)
        _subscription = connect(arguments.events, &foundation::SessionEventFeed::eventReceived, this,
                                [this](const foundation::SseEvent &event) { receive(event); });
}

OrvikAiBalanceViewModel::~OrvikAiBalanceViewModel()
{
    _poll.cancel();
}

void OrvikAiBalanceViewModel::start()
{
    if (!_canRead || disposed())
        return;
    // Set up before the first read, so that polling goes on even if that read fails.
    schedule();
    foundation::detach(refresh(), "ai balances");
}

QCoro::Task<> OrvikAiBalanceViewModel::refresh()
{
    if (!_canRead || disposed())
        co_return;
    const QPointer<OrvikAiBalanceViewModel> self(this);
    const int generation = ++_generation;
    // A local share keeps the repository alive across the await, even if the view model is
    // destroyed meanwhile.
    const std::shared_ptr<OrvikUsersRepository> repository = _repository;
    QList<OrvikAiBalance> balances;
    try {
        balances = co_await repository->aiBalances();
    } catch (...) {
        // The last list stays; the next event or poll tries again.
        co_return;
    }
    // self comes first, since the other two tests read members of an object that may be gone. If
    // refresh 5 starts while 4 is waiting, the reply to 4 is dropped even when it arrives last.
    if (!self || disposed() || generation != _generation)
        co_return;
    _balances = std::move(balances);
    notifyListeners();
}

void OrvikAiBalanceViewModel::dispose()
{
    QObject::disconnect(_subscription);
    _poll.cancel();
    // Makes a refresh that is still waiting see a foreign number and leave without notifying.
    ++_generation;
    DisposeGuard::dispose();
}

void OrvikAiBalanceViewModel::receive(const foundation::SseEvent &event)
{
    if (disposed())
        return;
    if (event.type() == QLatin1String("ready")) {
        _streamConnected = true;
        schedule();
        foundation::detach(refresh(), "ai balances");
    } else if (event.type() == QLatin1String("disconnected")) {
        // Moves to the shorter period without reading at once; the next read comes from the new
        // poll.
        _streamConnected = false;
        schedule();
    } else if (event.type() == QLatin1String("ai.balance.changed")) {
        foundation::detach(refresh(), "ai balances");
    }
}

void OrvikAiBalanceViewModel::schedule()
{
    // The old poll is cancelled first, or two would run side by side. The waiting time starts
    // again from zero with each call.
    _poll.cancel();
    const std::chrono::milliseconds period = _streamConnected ? connectedPeriod : disconnectedPeriod;
    _poll = _scheduler.periodic(period, this, [this] { foundation::detach(refresh(), "ai balances"); });
}

} // namespace quorvine::analytics
