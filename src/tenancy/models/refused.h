#pragma once

#include <QCoroTask>

namespace quorvine::tenancy {

//! The answer of a change that is not allowed to start: false, with nothing sent.
inline QCoro::Task<bool> refused()
{
    co_return false;
}

} // namespace quorvine::tenancy
