#pragma once

#include "foundation/async/scheduler.h"
#include "foundation/view_models/dispose_guard.h"

#include <QCoroTask>

#include <chrono>

namespace quorvine::foundation {

//! A count shown as a sidebar badge, read from the service: it starts at 0,
//! changes only when the newest read answers another value, and never shows a
//! failure (a failed read keeps the count); a negative read counts as 0. Subclasses say where the count
//! comes from and when it is read again.
class CountBadge : public DisposeGuard
{
    Q_OBJECT

public:
    qint64 count() const { return _count; }

    //! Reads the count once. Does nothing once disposed; a read overtaken by a
    //! later one, or finishing after disposal, changes nothing. Never fails.
    QCoro::Task<> refresh();

    //! Stops the periodic reads, then disposes as a DisposeGuard.
    void dispose() override;

protected:
    explicit CountBadge(QObject *parent = nullptr);

    //! One read of the count; failures are swallowed by `refresh`.
    virtual QCoro::Task<qint64> readCount() = 0;

    //! Reads the count every `interval` from now on; later calls do nothing.
    void startPolling(Scheduler &scheduler, std::chrono::milliseconds interval);
    //! Runs `refresh` without an awaiter.
    void refreshDetached();

private:
    ScheduledCall _polling;
    qint64 _count = 0;
    int _generation = 0;
};

} // namespace quorvine::foundation
