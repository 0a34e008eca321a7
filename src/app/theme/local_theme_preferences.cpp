/*
 * Stores the light or dark choice under a key derived from the environment. Reads and writes queue
 * static steps that hold the shared state instead of `this`; the destructor clears its `alive`
 * flag, and a step starting afterwards ends before reaching the store.
 */
#include "app/theme/local_theme_preferences.h"

#include "app/local_preference_key.h"
#include "foundation/platform/preferences.h"

namespace quorvine::app {

LocalThemePreferences::LocalThemePreferences(foundation::Preferences &preferences, const QString &environment)
    : _state(std::make_shared<State>(
          State{&preferences, localPreferenceKey(QStringLiteral("theme"), environment, QStringLiteral("light"))}))
{
}

LocalThemePreferences::~LocalThemePreferences()
{
    // Queued steps run after the one before them ends, which may be after this is gone.
    _state->alive = false;
}

QCoro::Task<std::optional<bool>> LocalThemePreferences::readLightMode()
{
    // The state is passed on by value, so the step's coroutine frame keeps it alive even after the
    // lambda and its capture are gone.
    return _queue.run<std::optional<bool>>([state = _state] { return readStep(state); });
}

QCoro::Task<> LocalThemePreferences::writeLightMode(bool light)
{
    return _queue.run<void>([state = _state, light] { return writeStep(state, light); });
}

QCoro::Task<std::optional<bool>> LocalThemePreferences::readStep(std::shared_ptr<const State> state)
{
    if (!state->alive)
        co_return std::nullopt;
    auto reading = state->preferences->readBool(state->key);
    co_return co_await std::move(reading);
}

QCoro::Task<> LocalThemePreferences::writeStep(std::shared_ptr<const State> state, bool light)
{
    // A write still waiting at destruction is dropped without an error.
    if (!state->alive)
        co_return;
    auto writing = state->preferences->writeBool(state->key, light);
    co_await std::move(writing);
}

} // namespace quorvine::app
