/*
 * Each operation awaits pass() before touching the inner preferences, so a gate that fails leaves
 * them unchanged.
 */
#include "support/gated_preferences.h"

#include "support/memory_preferences.h"

namespace quorvine::testing {

QCoro::Task<> GatedPreferences::pass()
{
    if (_gates.empty())
        co_return;
    foundation::AsyncCompletion<void> gate = _gates.front();
    // Popped before the wait, so an operation started meanwhile takes the next gate, or overtakes
    // this one if none is left.
    _gates.pop_front();
    co_await gate.wait();
}

QCoro::Task<std::optional<QString>> GatedPreferences::readText(QString key)
{
    co_await pass();
    co_return co_await _inner.readText(key);
}

QCoro::Task<> GatedPreferences::writeText(QString key, QString value)
{
    co_await pass();
    co_await _inner.writeText(key, value);
}

QCoro::Task<std::optional<bool>> GatedPreferences::readBool(QString key)
{
    co_await pass();
    co_return co_await _inner.readBool(key);
}

QCoro::Task<> GatedPreferences::writeBool(QString key, bool value)
{
    co_await pass();
    co_await _inner.writeBool(key, value);
}

// The by-value key lives in the coroutine frame, so it outlasts a held gate.
QCoro::Task<> GatedPreferences::remove(QString key)
{
    co_await pass();
    co_await _inner.remove(key);
}

} // namespace quorvine::testing
