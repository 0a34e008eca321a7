#pragma once

#include "foundation/async/async_completion.h"

#include <QCoroTask>

#include <functional>
#include <memory>

namespace quorvine::foundation {

//! Runs asynchronous operations one after another: each waits for the one
//! before it, ignores how that one ended, and answers its own result.
class SerialQueue
{
public:
    SerialQueue();

    template<typename T>
    QCoro::Task<T> run(std::function<QCoro::Task<T>()> operation)
    {
        auto previous = _tail;
        AsyncCompletion<void> mine;
        _tail = mine;
        return runAfter<T>(std::move(previous), std::move(mine), std::move(operation));
    }

private:
    template<typename T>
    static QCoro::Task<T> runAfter(AsyncCompletion<void> previous, AsyncCompletion<void> mine,
                                   std::function<QCoro::Task<T>()> operation)
    {
        co_await previous.wait();
        try {
            if constexpr (std::is_void_v<T>) {
                co_await operation();
                mine.complete();
                co_return;
            } else {
                T result = co_await operation();
                mine.complete();
                co_return result;
            }
        } catch (...) {
            mine.complete();
            throw;
        }
    }

    AsyncCompletion<void> _tail;
};

} // namespace quorvine::foundation
