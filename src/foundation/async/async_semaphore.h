#pragma once

#include "foundation/async/async_completion.h"

#include <QCoroTask>

#include <deque>
#include <memory>

namespace quorvine::foundation {

//! A pool of permits for asynchronous work: `acquire` completes at once while
//! a permit is free, otherwise when one is released, first come first
//! served. A permit goes back when its `Permit` is released or destroyed, so
//! it returns on every path, a failure or an early return included.
class AsyncSemaphore
{
    struct State
    {
        int limit = 1;
        int active = 0;
        int peak = 0;
        bool closed = false;
        //! Completed with true when a permit passes to the waiter, with false
        //! when the pool closed.
        std::deque<AsyncCompletion<bool>> waiting;

        void release();
    };

public:
    //! One held permit; empty when the pool closed before it was granted.
    class Permit
    {
    public:
        Permit() = default;
        Permit(Permit &&other) noexcept;
        Permit &operator=(Permit &&other) noexcept;
        Permit(const Permit &) = delete;
        Permit &operator=(const Permit &) = delete;
        ~Permit();

        bool held() const { return bool(_state); }
        //! Gives the permit back now; later calls do nothing.
        void release();

    private:
        friend class AsyncSemaphore;
        explicit Permit(std::shared_ptr<State> state)
            : _state(std::move(state))
        {
        }

        std::shared_ptr<State> _state;
    };

    //! At most `permits` (at least 1) held at once.
    explicit AsyncSemaphore(int permits);
    AsyncSemaphore(const AsyncSemaphore &) = delete;
    AsyncSemaphore &operator=(const AsyncSemaphore &) = delete;
    //! Closes the pool.
    ~AsyncSemaphore();

    //! A permit, once one is free. Permits outlive the pool safely.
    QCoro::Task<Permit> acquire();
    //! Wakes every waiter with an empty permit and grants none from now on.
    void close();

    int active() const { return _state->active; }
    int waiting() const { return int(_state->waiting.size()); }
    //! The most permits held at once so far.
    int peak() const { return _state->peak; }

private:
    static QCoro::Task<Permit> acquireFrom(std::shared_ptr<State> state);

    std::shared_ptr<State> _state;
};

} // namespace quorvine::foundation
