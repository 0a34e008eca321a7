#pragma once

#include "foundation/ui/theme.h"

class QWidget;

namespace quorvine::foundation {

//! The console's two themes. Every read of `theme()` or `darkTheme()` builds
//! a fresh value of identical content; the switch settings are built once per
//! brightness and shared by every later build.
class AppPalette
{
public:
    AppPalette() = delete;

    static Theme theme();
    static Theme darkTheme();

    //! Shared immutable copies for painting code that reads roles often.
    static const Theme &shared(bool dark);
    //! The theme in effect at `widget`: an override found above it (for
    //! example the always-dark file viewer), else the application's current theme.
    static const Theme &of(const QWidget *widget);
    //! The theme matching the workspace appearance at `widget`
    //! (`WorkspaceAppearance::isLight`).
    static const Theme &forAppearance(const QWidget *widget);

    //! Named colours of both themes.
    static QColor textColor(bool dark) { return QColor::fromRgba(dark ? 0xFFFFFFFFu : 0xFF222222u); }
    static QColor dividerColor(bool dark) { return QColor::fromRgba(dark ? 0xFF444444u : 0xFFDDDDDDu); }

private:
    static Theme build(bool dark);
    static std::shared_ptr<const SwitchSettings> switchSettings(bool dark);
};

} // namespace quorvine::foundation
