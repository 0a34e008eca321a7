/*
 * Lends out a limited number of permits through a State that the pool, its permits and pending
 * acquisitions hold jointly, so it outlasts the pool object. acquireFrom() takes a free slot or
 * queues a completion; a released permit goes to the front waiter or lowers `active`, and close()
 * answers the queue with false.
 */
#include "foundation/async/async_semaphore.h"

#include <algorithm>
#include <utility>

namespace quorvine::foundation {

void AsyncSemaphore::State::release()
{
    if (!closed && !waiting.empty()) {
        // The permit passes straight to the oldest waiter: `active` stays.
        AsyncCompletion<bool> next = waiting.front();
        // Removed before completing, because complete() resumes the waiter inside the call and
        // that waiter may release its permit again.
        waiting.pop_front();
        next.complete(true);
        return;
    }
    --active;
}

AsyncSemaphore::Permit::Permit(Permit &&other) noexcept
    : _state(std::exchange(other._state, nullptr))
{
}

AsyncSemaphore::Permit &AsyncSemaphore::Permit::operator=(Permit &&other) noexcept
{
    if (this != &other) {
        release();
        _state = std::exchange(other._state, nullptr);
    }
    return *this;
}

AsyncSemaphore::Permit::~Permit()
{
    release();
}

void AsyncSemaphore::Permit::release()
{
    // Emptying _state first makes a second release harmless, and the local pointer keeps the State
    // alive while a waiter runs.
    if (const std::shared_ptr<State> state = std::exchange(_state, nullptr))
        state->release();
}

AsyncSemaphore::AsyncSemaphore(int permits)
    : _state(std::make_shared<State>())
{
    _state->limit = std::max(1, permits);
}

AsyncSemaphore::~AsyncSemaphore()
{
    close();
}

QCoro::Task<AsyncSemaphore::Permit> AsyncSemaphore::acquire()
{
    return acquireFrom(_state);
}

void AsyncSemaphore::close()
{
    const std::shared_ptr<State> state = _state;
    // Set before any waiter is woken, so one that acquires again at once gets an empty permit
    // instead of queueing.
    state->closed = true;
    auto waiting = std::move(state->waiting);
    state->waiting.clear();
    for (AsyncCompletion<bool> &waiter : waiting)
        waiter.complete(false);
}

QCoro::Task<AsyncSemaphore::Permit> AsyncSemaphore::acquireFrom(std::shared_ptr<State> state)
{
    if (state->closed)
        co_return Permit();
    if (state->active < state->limit) {
        ++state->active;
        state->peak = std::max(state->peak, state->active);
        co_return Permit(state);
    }
    AsyncCompletion<bool> granted;
    // The queued copy shares its result with `granted`, so completing it wakes this coroutine.
    state->waiting.push_back(granted);
    auto waiting = granted.wait();
    const bool passed = co_await std::move(waiting);
    if (!passed)
        co_return Permit();
    co_return Permit(std::move(state));
}

} // namespace quorvine::foundation
