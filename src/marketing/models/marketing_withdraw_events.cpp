/*
 * Collects changed KOL ids from the session's server events and publishes them in batches.
 * receive() sorts the events by type: an id waits in _pendingIds until flush(), while "ready" and
 * the periodic timer go through refreshAll(), which publishes an empty list. Every "ready" or
 * "disconnected" restarts the periodic timer with the period for that state.
 */
#include "marketing/models/marketing_withdraw_events.h"

#include "foundation/events/session_event_feed.h"
#include "foundation/events/sse_event.h"
#include "foundation/json.h"

namespace quorvine::marketing {

MarketingWithdrawEvents::MarketingWithdrawEvents(foundation::SessionEventFeed &events, bool connected,
                                                 foundation::Scheduler &scheduler, QObject *parent)
    : QObject(parent)
    , _scheduler(scheduler)
{
    scheduleReconciliation(connected);
    _subscription = connect(&events, &foundation::SessionEventFeed::eventReceived, this,
                            &MarketingWithdrawEvents::receive);
}

// Only stops the timers. `closed` comes from dispose() alone.
MarketingWithdrawEvents::~MarketingWithdrawEvents()
{
    _reconciliationTimer.cancel();
    _flushTimer.cancel();
}

void MarketingWithdrawEvents::dispose()
{
    if (_disposed)
        return;
    // Set first, so a second call returns early and `closed` is emitted once, after everything has
    // stopped.
    _disposed = true;
    disconnect(_subscription);
    _flushTimer.cancel();
    _reconciliationTimer.cancel();
    _pendingIds.clear();
    emit closed();
}

void MarketingWithdrawEvents::receive(const foundation::SseEvent &event)
{
    if (_disposed)
        return;
    const QString &type = event.type();
    if (type == QLatin1String("ready")) {
        scheduleReconciliation(true);
        refreshAll();
    } else if (type == QLatin1String("disconnected")) {
        scheduleReconciliation(false);
    } else if (type == QLatin1String("marketing.withdraw.changed")) {
        const foundation::Json &data = event.data();
        if (!data.is_object())
            return;
        const auto found = data.find("kolUserId");
        if (found == data.end() || !found->is_string())
            return;
        const QString id = QString::fromStdString(found->get<std::string>());
        if (id.isEmpty())
            return;
        // Ids a, b, a within one window give a single batch of a, b.
        if (!_pendingIds.contains(id))
            _pendingIds.append(id);
        // The window counts from the first id of a batch; later ids do not extend it.
        if (!_flushTimer.active())
            _flushTimer = _scheduler.singleShot(batchWindow, this, [this] { flush(); });
    }
}

void MarketingWithdrawEvents::scheduleReconciliation(bool connected)
{
    // The old timer must end first, or both periods would run. The new period counts from now.
    _reconciliationTimer.cancel();
    const std::chrono::milliseconds period = connected ? std::chrono::milliseconds(connectedReconciliation)
                                                       : std::chrono::milliseconds(disconnectedReconciliation);
    _reconciliationTimer = _scheduler.periodic(period, this, [this] { refreshAll(); });
}

void MarketingWithdrawEvents::refreshAll()
{
    // A full refresh covers the ids still waiting for their batch.
    _flushTimer.cancel();
    _pendingIds.clear();
    emit changes({});
}

void MarketingWithdrawEvents::flush()
{
    _flushTimer = {};
    // The list is emptied before the signal, so an id that arrives while listeners run starts a
    // new batch.
    const QStringList ids = std::exchange(_pendingIds, {});
    emit changes(ids);
}

} // namespace quorvine::marketing
