#pragma once

#include "foundation/ui/app_text_style.h"

#include <QColor>
#include <QMargins>
#include <QPalette>
#include <QString>

#include <memory>

namespace quorvine::foundation {

//! The colour roles of a theme. Roles not listed are derived by `Theme`.
struct ColorScheme
{
    bool dark = false;
    QColor primary;
    QColor onPrimary;
    QColor secondary;
    QColor onSecondary;
    QColor error;
    QColor onError;
    QColor errorContainer;
    QColor onErrorContainer;
    QColor surface;
    QColor onSurface;
    QColor surfaceContainerHighest;
    QColor onSurfaceVariant;
    QColor outline;
    QColor outlineVariant;
    QColor background;
    QColor onBackground;

    bool operator==(const ColorScheme &) const = default;
};

//! Text-field decoration shared by every field of the kit.
struct InputDecorationSettings
{
    bool filled = true;
    QColor fillColor;
    bool dense = true;
    QMargins contentPadding{10, 12, 10, 12}; //!< left, top, right, bottom
    bool floatingLabel = true;               //!< floats when focused or filled, aligned to the start
    bool collapsed = false;
    bool labelAlignedWithHint = false;
    QColor borderColor; //!< enabled and default border
    QColor focusedBorderColor;
    qreal borderWidth = 1;
    qreal borderRadius = 5;
    qreal labelGap = 4;
    //! Error borders are the toolkit default, drawn in the scheme's error colour.
    QColor errorBorderColor;

    bool operator==(const InputDecorationSettings &) const = default;
};

//! Switch colours by state. Shared by every theme of one brightness.
struct SwitchSettings
{
    bool dark = false;
    QColor unselectedThumb;
    QColor unselectedTrack;
    QColor unselectedTrackOutline;
    QColor selectedDisabledTrack;

    //! Thumb colour, using the toolkit's own choice where the theme sets none.
    QColor thumb(bool selected, bool enabled, const ColorScheme &scheme) const;
    QColor track(bool selected, bool enabled, const ColorScheme &scheme) const;
    QColor trackOutline(bool selected, bool enabled, const ColorScheme &scheme) const;

    bool operator==(const SwitchSettings &) const = default;
};

struct DialogSettings
{
    QColor background;
    QColor surfaceTint; //!< transparent: no tint
    qreal cornerRadius = 5;
    bool border = false;
    AppTextStyle titleText;
    AppTextStyle contentText;

    bool operator==(const DialogSettings &) const = default;
};

//! One of the console's two looks. Values of identical content compare equal.
struct Theme
{
    ColorScheme colors;
    QString fontFamily;
    QColor pageBackground;
    QColor dividerColor;
    QColor textColor;
    AppTextStyle titleLarge;
    AppTextStyle bodyMedium;
    AppTextStyle labelLarge; //!< the toolkit default in the theme's family
    DialogSettings dialog;
    InputDecorationSettings input;
    //! The same object for every theme of one brightness.
    std::shared_ptr<const SwitchSettings> switches;

    bool isDark() const { return colors.dark; }
    bool isLight() const { return !colors.dark; }

    //! The palette given to stock widgets.
    QPalette palette() const;
    //! The one style sheet given to stock widgets (fields, menus, tool tips,
    //! scroll bars); kit widgets paint themselves from the roles.
    QString styleSheet() const;
    //! The application font: the theme's family with the CJK fallback, 14 px.
    QFont font() const;

    bool operator==(const Theme &other) const;
};

//! `color` with its alpha multiplied by `opacity`.
QColor withOpacity(const QColor &color, qreal opacity);
//! `color` at `alpha` blended onto the opaque `base`, per channel, on fractional values.
QColor blendOver(const QColor &color, qreal alpha, const QColor &base);

} // namespace quorvine::foundation
