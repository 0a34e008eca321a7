#pragma once

#include "foundation/view_models/dispose_guard.h"

#include <QCoroTask>
#include <QPointer>

#include <exception>

namespace quorvine::foundation {

//! Awaits the task `run` returns, then ends `model` (see endViewModel)
//! whether that task completed or threw; a failure is thrown on afterwards.
//! For openers that own the model of the dialog they show.
template<typename Run>
QCoro::Task<> endViewModelAfter(DisposeGuard *model, Run run)
{
    const QPointer<DisposeGuard> guarded(model);
    std::exception_ptr failure;
    try {
        co_await run();
    } catch (...) {
        failure = std::current_exception();
    }
    endViewModel(guarded.data());
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace quorvine::foundation
