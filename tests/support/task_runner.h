#pragma once

#include <QCoreApplication>
#include <QCoroTask>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <variant>

namespace quorvine::testing {

//! Thrown when an awaited test step does not finish in time; QtTest reports it
//! as a failure of the running test function.
class TaskTimeout : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

namespace detail {
template<typename T>
struct TaskOutcome
{
    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    std::optional<Stored> value;
    std::exception_ptr failure;
    bool done = false;
};

template<typename T>
QCoro::Task<> collect(QCoro::Task<T> task, std::shared_ptr<TaskOutcome<T>> outcome)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            outcome->value.emplace();
        } else {
            outcome->value.emplace(co_await std::move(task));
        }
    } catch (...) {
        outcome->failure = std::current_exception();
    }
    outcome->done = true;
}
} // namespace detail

//! Runs the event loop until `task` ends; answers its value or rethrows its
//! failure. Fails the test (by throwing TaskTimeout) after `timeoutMs`.
template<typename T>
T runTask(QCoro::Task<T> task, int timeoutMs = 10000)
{
    auto outcome = std::make_shared<detail::TaskOutcome<T>>();
    detail::collect(std::move(task), outcome);
    // Block in the event loop rather than sleeping between polls, so a network
    // round trip costs what it costs; the wake timer bounds each wait.
    const QDeadlineTimer deadline(timeoutMs);
    QTimer wake;
    wake.start(20);
    while (!outcome->done && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    if (!outcome->done)
        throw TaskTimeout("awaited task did not finish in time");
    if (outcome->failure)
        std::rethrow_exception(outcome->failure);
    if constexpr (!std::is_void_v<T>)
        return std::move(*outcome->value);
}

//! Runs `task` to its end and answers the failure of type E it threw.
//! Fails the test when it succeeds or throws something else.
template<typename E, typename T>
E runTaskExpectingFailure(QCoro::Task<T> task, int timeoutMs = 10000)
{
    try {
        runTask(std::move(task), timeoutMs);
    } catch (const E &failure) {
        return failure;
    }
    throw std::runtime_error("task succeeded but a failure was expected");
}

//! The task with its value dropped, so calls of any result fit one table column.
template<typename T>
QCoro::Task<> dropped(QCoro::Task<T> task)
{
    co_await std::move(task);
}

} // namespace quorvine::testing
