#pragma once

#include "foundation/ui/theme.h"

#include <QObject>

class QApplication;

namespace quorvine::foundation {

//! The application's current theme (light or dark). Stock widgets follow it
//! through the application palette and style sheet; kit widgets repaint on
//! `themeChanged()`. One instance per application, created on first use.
class ThemeManager : public QObject
{
    Q_OBJECT

public:
    static ThemeManager &instance();

    const Theme &theme() const;
    bool isDark() const { return _dark; }
    //! Switches the application theme; emits `themeChanged()` only on a change.
    void setDark(bool dark);

    //! Fusion style, the embedded fonts, and the current theme's palette,
    //! font and style sheet on `application`. Called once at start-up; later
    //! theme changes are applied by `setDark`.
    void install(QApplication &application);

    //! Maps the design's font families onto the CJK family; the icon font
    //! compiled into the resources registers itself on first use.
    //! Safe to call more than once.
    static void loadEmbeddedFonts();

signals:
    void themeChanged();

private:
    explicit ThemeManager(QObject *parent);
    void applyToApplication();

    bool _dark = false;
    bool _installed = false;
};

} // namespace quorvine::foundation
