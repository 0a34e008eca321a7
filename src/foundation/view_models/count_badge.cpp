#include "foundation/view_models/count_badge.h"

#include "foundation/async/task.h"

#include <QPointer>

#include <algorithm>

namespace quorvine::foundation {

CountBadge::CountBadge(QObject *parent)
    : DisposeGuard(parent)
{
}

QCoro::Task<> CountBadge::refresh()
{
    if (disposed())
        co_return;
    const QPointer<CountBadge> self(this);
    const int generation = ++_generation;
    qint64 value = 0;
    try {
        auto read = readCount();
        value = co_await std::move(read);
    } catch (...) {
        // The badge is a hint: a failed read keeps the last count.
        co_return;
    }
    if (!self || disposed() || generation != _generation)
        co_return;
    // A negative count from the service means nothing to do; taken as it is, it would cancel the counts it is
    // summed with.
    value = std::max<qint64>(value, 0);
    if (value == _count)
        co_return;
    _count = value;
    notifyListeners();
}

void CountBadge::dispose()
{
    _polling.cancel();
    DisposeGuard::dispose();
}

void CountBadge::startPolling(Scheduler &scheduler, std::chrono::milliseconds interval)
{
    if (_polling.active() || disposed())
        return;
    _polling = scheduler.periodic(interval, this, [this] { refreshDetached(); });
}

void CountBadge::refreshDetached()
{
    detach(refresh(), "count badge refresh");
}

} // namespace quorvine::foundation
