#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace quorvine::foundation {

namespace detail {
//! What a worker hands back: its value, or the exception it threw. Qt's
//! futures carry only QExceptions, so the original failure travels here and is
//! rethrown on the awaiting (UI) thread.
template<typename T>
struct BackgroundOutcome
{
    std::optional<T> value;
    std::exception_ptr failure;
};

template<>
struct BackgroundOutcome<void>
{
    std::exception_ptr failure;
};
} // namespace detail

//! Runs `work` on Qt's global thread pool and completes on the awaiting thread
//! with its result, rethrowing whatever `work` threw. `work` must hold plain
//! values only (bytes in, records out) and touch no QObject.
template<typename Work>
auto runInBackground(Work work) -> QCoro::Task<std::invoke_result_t<Work>>
{
    using Result = std::invoke_result_t<Work>;
    using Outcome = detail::BackgroundOutcome<Result>;
    QFuture<Outcome> future = QtConcurrent::run([work = std::move(work)]() mutable {
        Outcome outcome;
        try {
            if constexpr (std::is_void_v<Result>)
                work();
            else
                outcome.value.emplace(work());
        } catch (...) {
            outcome.failure = std::current_exception();
        }
        return outcome;
    });
    Outcome outcome = co_await std::move(future);
    if (outcome.failure)
        std::rethrow_exception(outcome.failure);
    if constexpr (!std::is_void_v<Result>)
        co_return std::move(*outcome.value);
}

} // namespace quorvine::foundation
