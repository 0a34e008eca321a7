/*
 * Holds the light or dark choice in memory and keeps it in step with the stored preference.
 * initialize() starts one load and lets each caller wait for its completion, while setLightMode()
 * changes the choice, notifies and then writes it. The controller may be destroyed while either is
 * suspended, so both check a QPointer before touching members again.
 */
#include "app/theme/theme_controller.h"

#include "app/theme/local_theme_preferences.h"
#include "foundation/async/task.h"

#include <QPointer>

namespace quorvine::app {

ThemeController::ThemeController(LocalThemePreferences &preferences, QObject *parent)
    : ChangeNotifier(parent)
    , _preferences(preferences)
{
}

QCoro::Task<> ThemeController::initialize()
{
    if (!_loadStarted) {
        // Set first, because the task runs at once up to its first suspension.
        _loadStarted = true;
        foundation::detach(load(QPointer<ThemeController>(this), &_preferences, _loaded), "theme load");
    }
    return _loaded.wait();
}

QCoro::Task<> ThemeController::load(QPointer<ThemeController> self, LocalThemePreferences *preferences,
                                    foundation::AsyncCompletion<void> done)
{
    std::optional<bool> stored;
    bool read = false;
    try {
        stored = co_await preferences->readLightMode();
        read = true;
    } catch (...) {
        // Unreadable: the workspace keeps following the desktop.
    }
    if (read && self && !self->disposed() && !self->_lightMode) {
        // A choice made while the load ran stays.
        self->_lightMode = stored;
        self->notifyListeners();
    }
    // Also reached after a failed read or the controller's destruction, so waiters are released.
    done.complete();
}

QCoro::Task<ThemeChoiceResult> ThemeController::setLightMode(bool light)
{
    if (disposed() || _saving)
        co_return ThemeChoiceResult::Refused;
    const QPointer<ThemeController> self(this);
    _lightMode = light;
    _saving = true;
    notifyListeners();
    // A listener may have destroyed the controller, so this comes before _preferences is used.
    if (!self)
        co_return ThemeChoiceResult::Refused;
    bool stored = false;
    try {
        co_await _preferences.writeLightMode(light);
        stored = true;
    } catch (...) {
    }
    if (!self || self->disposed())
        co_return stored ? ThemeChoiceResult::Applied : ThemeChoiceResult::NotStored;
    _saving = false;
    notifyListeners();
    co_return stored ? ThemeChoiceResult::Applied : ThemeChoiceResult::NotStored;
}

} // namespace quorvine::app
