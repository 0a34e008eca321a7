#pragma once

#include <QCoroTask>

namespace quorvine::foundation {

//! The answer of a change that is not allowed to start: false, with nothing sent.
inline QCoro::Task<bool> refused()
{
    co_return false;
}

//! The step of an action that has nothing to do: done at once.
inline QCoro::Task<> nothingToDo()
{
    co_return;
}

} // namespace quorvine::foundation
