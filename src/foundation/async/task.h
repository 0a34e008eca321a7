#pragma once

#include <QCoroTask>

#include <exception>

namespace quorvine::foundation {

namespace detail {
void logDetachedFailure(const char *what, const std::exception *failure);

template<typename T>
QCoro::Task<> runDetached(QCoro::Task<T> task, const char *what)
{
    try {
        co_await std::move(task);
    } catch (const std::exception &failure) {
        logDetachedFailure(what, &failure);
    } catch (...) {
        logDetachedFailure(what, nullptr);
    }
}
} // namespace detail

//! Lets a started task run on without an awaiter; a failure it throws is
//! logged under `what` instead of vanishing.
template<typename T>
void detach(QCoro::Task<T> task, const char *what)
{
    detail::runDetached(std::move(task), what);
}

} // namespace quorvine::foundation
