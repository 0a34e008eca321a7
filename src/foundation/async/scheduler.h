#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

namespace quorvine::foundation {

//! A scheduled call. Copies refer to the same call; `cancel` stops it for all
//! of them. A default-constructed handle refers to nothing.
class ScheduledCall
{
public:
    struct State
    {
        bool active = true;
        std::function<void()> cancelHook;
    };

    ScheduledCall() = default;
    explicit ScheduledCall(std::shared_ptr<State> state)
        : _state(std::move(state))
    {
    }

    bool active() const { return _state && _state->active; }
    void cancel();

private:
    std::shared_ptr<State> _state;
};

//! Source of timers. The product uses Qt timers; tests advance a fake by hand,
//! so waits of seconds or days run in microseconds.
class Scheduler
{
public:
    virtual ~Scheduler();

    //! Calls `callback` once after `delay`, unless cancelled or `context` is
    //! gone by then.
    ScheduledCall singleShot(std::chrono::milliseconds delay, QObject *context, std::function<void()> callback);
    //! Calls `callback` every `interval` until cancelled or `context` is gone.
    ScheduledCall periodic(std::chrono::milliseconds interval, QObject *context, std::function<void()> callback);
    //! Completes after `delay`.
    QCoro::Task<> delay(std::chrono::milliseconds delay);

    //! The process-wide scheduler over Qt timers.
    static Scheduler &system();

protected:
    virtual ScheduledCall start(std::chrono::milliseconds delay, bool repeating, std::function<void()> callback) = 0;
};

//! Wall-clock time source.
class Clock
{
public:
    virtual ~Clock();
    //! The current instant in UTC.
    virtual QDateTime now() const = 0;

    static Clock &system();
};

} // namespace quorvine::foundation
