#include "app/theme/local_theme_preferences.h"

#include "app/local_preference_key.h"
#include "foundation/platform/preferences.h"

namespace quorvine::app {

LocalThemePreferences::LocalThemePreferences(foundation::Preferences &preferences, const QString &environment)
    : _preferences(preferences)
    , _key(localPreferenceKey(QStringLiteral("theme"), environment, QStringLiteral("light")))
{
}

QCoro::Task<std::optional<bool>> LocalThemePreferences::readLightMode()
{
    return _queue.run<std::optional<bool>>([this] { return _preferences.readBool(_key); });
}

QCoro::Task<> LocalThemePreferences::writeLightMode(bool light)
{
    return _queue.run<void>([this, light] { return _preferences.writeBool(_key, light); });
}

} // namespace quorvine::app
