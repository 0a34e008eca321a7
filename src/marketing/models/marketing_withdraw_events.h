#pragma once

#include "foundation/async/scheduler.h"

#include <QMetaObject>
#include <QObject>
#include <QStringList>

#include <chrono>

namespace quorvine::foundation {
class SessionEventFeed;
class SseEvent;
} // namespace quorvine::foundation

namespace quorvine::marketing {

//! Turns the "marketing.withdraw.changed" server events into batches of
//! changed KOL user ids on `changes`, and asks for a full refresh (an empty
//! batch) when events may have been missed: at every "ready" and on a timer,
//! every 600 s while the connection is up and every 30 s while it is down.
//! Listeners that connect late hear no earlier batch. End it with `dispose()`
//! and then `deleteLater()`.
class MarketingWithdrawEvents : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds batchWindow{100};
    static constexpr std::chrono::seconds connectedReconciliation{600};
    static constexpr std::chrono::seconds disconnectedReconciliation{30};

    //! Listens to `events` from construction, whose connection is up now when
    //! `connected`. `events` and `scheduler` must outlive this.
    MarketingWithdrawEvents(foundation::SessionEventFeed &events, bool connected,
                            foundation::Scheduler &scheduler = foundation::Scheduler::system(),
                            QObject *parent = nullptr);
    ~MarketingWithdrawEvents() override;

    bool disposed() const { return _disposed; }

    //! Stops listening and both timers, drops a pending batch and emits
    //! `closed`. Nothing is emitted afterwards.
    void dispose();

signals:
    //! KOL user ids in the order first seen since the last batch; empty: anything
    //! may have changed.
    void changes(const QStringList &kolUserIds);
    //! No batch follows.
    void closed();

private:
    void receive(const foundation::SseEvent &event);
    void scheduleReconciliation(bool connected);
    void refreshAll();
    void flush();

    foundation::Scheduler &_scheduler;
    QMetaObject::Connection _subscription;
    foundation::ScheduledCall _reconciliationTimer;
    foundation::ScheduledCall _flushTimer;
    QStringList _pendingIds;
    bool _disposed = false;
};

} // namespace quorvine::marketing
