#pragma once

#include <QCoroTask>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

namespace quorvine::foundation {

//! A one-shot result that any number of callers await. The first `complete`
//! or `fail` wins; later ones are ignored. Copies share the same result.
template<typename T>
class AsyncCompletion
{
    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    struct State
    {
        std::optional<Stored> value;
        std::exception_ptr failure;
        std::vector<std::coroutine_handle<>> waiters;
        bool done() const { return value.has_value() || failure; }
    };

    struct Awaiter
    {
        std::shared_ptr<State> state;
        bool await_ready() const noexcept { return state->done(); }
        void await_suspend(std::coroutine_handle<> handle) { state->waiters.push_back(handle); }
        void await_resume() const noexcept {}
    };

public:
    AsyncCompletion()
        : _state(std::make_shared<State>())
    {
    }

    bool isCompleted() const { return _state->done(); }

    template<typename U = T>
        requires(!std::is_void_v<U>)
    void complete(U value)
    {
        if (_state->done())
            return;
        _state->value.emplace(std::move(value));
        resumeWaiters();
    }

    template<typename U = T>
        requires std::is_void_v<U>
    void complete()
    {
        if (_state->done())
            return;
        _state->value.emplace();
        resumeWaiters();
    }

    void fail(std::exception_ptr failure)
    {
        if (_state->done())
            return;
        _state->failure = std::move(failure);
        resumeWaiters();
    }

    template<typename E>
    void fail(E failure)
    {
        fail(std::make_exception_ptr(std::move(failure)));
    }

    //! Awaits the result; rethrows the failure.
    QCoro::Task<T> wait() const { return waitOn(_state); }

private:
    static QCoro::Task<T> waitOn(std::shared_ptr<State> state)
    {
        // Named first: g++ 12 frees a braced temporary inside co_await twice.
        Awaiter awaiter{state};
        co_await awaiter;
        if (state->failure)
            std::rethrow_exception(state->failure);
        if constexpr (std::is_void_v<T>) {
            co_return;
        } else {
            // Each waiter gets its own copy: QCoro's promise moves from a
            // non-const lvalue handed to co_return, which would leave the shared
            // value empty for every later waiter.
            T copy = *state->value;
            co_return copy;
        }
    }

    void resumeWaiters()
    {
        // Keep the state alive while resumed waiters may drop the last copy.
        const auto state = _state;
        auto waiters = std::move(state->waiters);
        state->waiters.clear();
        for (auto handle : waiters)
            handle.resume();
    }

    std::shared_ptr<State> _state;
};

} // namespace quorvine::foundation
