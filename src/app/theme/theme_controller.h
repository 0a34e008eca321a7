#pragma once

#include "foundation/async/async_completion.h"
#include "foundation/change_notifier.h"

#include <QCoroTask>
#include <QPointer>

#include <optional>

namespace quorvine::app {

class LocalThemePreferences;

//! How a switch of the appearance ended.
enum class ThemeChoiceResult {
    Applied,   //!< in effect and stored
    Refused,   //!< nothing changed: disposed, or the previous switch is still being stored
    NotStored, //!< in effect for this run, but the store failed
};

//! The operator's light or dark choice for the running console. Until a
//! choice is loaded or made, `lightMode()` is none and the workspace follows
//! the desktop's appearance.
class ThemeController final : public foundation::ChangeNotifier
{
    Q_OBJECT

public:
    //! `preferences` must outlive this.
    explicit ThemeController(LocalThemePreferences &preferences, QObject *parent = nullptr);

    //! True light, false dark, none: follow the desktop.
    const std::optional<bool> &lightMode() const { return _lightMode; }
    //! A switch is being stored; the shell disables its button meanwhile.
    bool saving() const { return _saving; }

    //! Starts the one load of the stored choice on the first call; every call
    //! completes with that load. A failed load leaves the choice unchanged.
    QCoro::Task<> initialize();
    //! Applies `light` at once and stores it.
    QCoro::Task<ThemeChoiceResult> setLightMode(bool light);

private:
    static QCoro::Task<> load(QPointer<ThemeController> self, LocalThemePreferences *preferences,
                              foundation::AsyncCompletion<void> done);

    LocalThemePreferences &_preferences;
    std::optional<bool> _lightMode;
    bool _saving = false;
    bool _loadStarted = false;
    foundation::AsyncCompletion<void> _loaded;
};

//! Whether the workspace is dark for `lightMode` when the desktop prefers
//! dark (`systemDark`).
inline bool workspaceIsDark(const std::optional<bool> &lightMode, bool systemDark)
{
    return lightMode ? !*lightMode : systemDark;
}

} // namespace quorvine::app
