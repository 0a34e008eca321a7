/*
 * Turns callbacks into cancellable timed calls. The public methods wrap a callback in a check on
 * its context and pass it to the virtual start(), which the Qt implementation answers with one
 * heap-allocated QTimer per call. Timer and returned handle share a State, so cancelling through
 * the handle reaches the timer by the hook stored there.
 */
#include "foundation/async/scheduler.h"

#include "foundation/async/async_completion.h"

#include <QDateTime>
#include <QPointer>
#include <QTimer>

namespace quorvine::foundation {

void ScheduledCall::cancel()
{
    if (!_state || !_state->active)
        return;
    // The flag falls before the hook runs, so a second cancel, even one made from inside the hook,
    // returns at the check above.
    _state->active = false;
    if (auto hook = std::move(_state->cancelHook)) {
        _state->cancelHook = nullptr;
        hook();
    }
}

Scheduler::~Scheduler() = default;

namespace {
std::function<void()> guarded(QObject *context, std::function<void()> callback)
{
    // Without a context there is no lifetime to watch, so the callback runs unconditionally.
    if (!context)
        return callback;
    return [guard = QPointer<QObject>(context), callback = std::move(callback)] {
        if (guard)
            callback();
    };
}
} // namespace

ScheduledCall Scheduler::singleShot(std::chrono::milliseconds delay, QObject *context, std::function<void()> callback)
{
    return start(delay, false, guarded(context, std::move(callback)));
}

ScheduledCall Scheduler::periodic(std::chrono::milliseconds interval, QObject *context, std::function<void()> callback)
{
    return start(interval, true, guarded(context, std::move(callback)));
}

QCoro::Task<> Scheduler::delay(std::chrono::milliseconds delay)
{
    AsyncCompletion<void> done;
    auto call = start(delay, false, [done]() mutable { done.complete(); });
    co_await done.wait();
}

namespace {

class QtScheduler final : public Scheduler
{
protected:
    ScheduledCall start(std::chrono::milliseconds delay, bool repeating, std::function<void()> callback) override
    {
        auto state = std::make_shared<ScheduledCall::State>();
        auto *timer = new QTimer;
        timer->setSingleShot(!repeating);
        timer->setInterval(delay);
        timer->setTimerType(Qt::PreciseTimer);
        // The closure owns the state, while the state's hook holds only a QPointer to the timer,
        // so the two form no ownership cycle.
        QObject::connect(timer, &QTimer::timeout, timer, [timer, repeating, state, callback = std::move(callback)] {
            if (!state->active)
                return;
            if (!repeating) {
                // A one-shot call is retired before its callback, so its handle already reads
                // inactive there. deleteLater() keeps the timer, and with it this running closure,
                // alive until control returns to the event loop.
                state->active = false;
                state->cancelHook = nullptr;
                timer->deleteLater();
            }
            callback();
        });
        QPointer<QTimer> guard(timer);
        state->cancelHook = [guard] {
            if (guard) {
                guard->stop();
                guard->deleteLater();
            }
        };
        timer->start();
        return ScheduledCall(state);
    }
};

class SystemClock final : public Clock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
};

} // namespace

Scheduler &Scheduler::system()
{
    static QtScheduler scheduler;
    return scheduler;
}

Clock::~Clock() = default;

Clock &Clock::system()
{
    static SystemClock clock;
    return clock;
}

} // namespace quorvine::foundation
