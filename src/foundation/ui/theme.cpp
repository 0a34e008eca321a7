/*
 * Turns the plain values of a Theme into what Qt's stock widgets take: a palette, a font and a
 * style sheet. Each is built afresh from the theme's fields on every call, so results taken from
 * one unchanged theme agree with each other. Switch colours are picked by state, selected first
 * and enabled second, mixing the switch settings with the colour scheme. Two free functions do the
 * colour arithmetic on fractional channels.
 */
#include "foundation/ui/theme.h"

namespace quorvine::foundation {

QColor withOpacity(const QColor &color, qreal opacity)
{
    QColor result(color);
    // The colour's own alpha counts: 0.5 at opacity 0.38 gives 0.19. The clamp keeps the product
    // within the 0 to 1 that setAlphaF accepts.
    result.setAlphaF(float(qBound(0.0, color.alphaF() * opacity, 1.0)));
    return result;
}

QColor blendOver(const QColor &color, qreal alpha, const QColor &base)
{
    // Alpha 0.25 with 1.0 over 0.2 gives 0.25 + 0.15 = 0.4. Only the argument sets the mix; the
    // alpha stored in either colour is not read, and the result is opaque.
    const auto channel = [alpha](float top, float bottom) {
        return float(qBound(0.0, alpha * top + (1.0 - alpha) * bottom, 1.0));
    };
    QColor result;
    result.setRgbF(channel(color.redF(), base.redF()), channel(color.greenF(), base.greenF()),
                   channel(color.blueF(), base.blueF()), 1.0f);
    return result;
}

QColor SwitchSettings::thumb(bool selected, bool enabled, const ColorScheme &scheme) const
{
    // An unselected switch looks the same enabled or disabled, so this test comes before the one
    // on enabled.
    if (!selected)
        return unselectedThumb;
    // The toolkit's own choice for a selected switch.
    return enabled ? scheme.onPrimary : scheme.surface;
}

QColor SwitchSettings::track(bool selected, bool enabled, const ColorScheme &scheme) const
{
    if (!selected)
        return unselectedTrack;
    return enabled ? scheme.primary : selectedDisabledTrack;
}

QColor SwitchSettings::trackOutline(bool selected, bool enabled, const ColorScheme &scheme) const
{
    if (!selected)
        return unselectedTrackOutline;
    // A selected switch is told by its filled track, so its outline is invisible in both states.
    return Qt::transparent;
}

bool Theme::operator==(const Theme &other) const
{
    // The pointer test settles the shared object and the case of two nulls; contents are compared
    // only when both exist, so one null against one object is unequal.
    const bool sameSwitches = switches == other.switches
                              || (switches && other.switches && *switches == *other.switches);
    return colors == other.colors && fontFamily == other.fontFamily && pageBackground == other.pageBackground
           && dividerColor == other.dividerColor && textColor == other.textColor && titleLarge == other.titleLarge
           && bodyMedium == other.bodyMedium && labelLarge == other.labelLarge && dialog == other.dialog
           && input == other.input && sameSwitches;
}

QFont Theme::font() const
{
    QFont result;
    result.setFamilies(consoleFontFamilies(fontFamily));
    // Pixels rather than points, matching the 14px that the style sheet gives to fields.
    result.setPixelSize(14);
    return result;
}

QPalette Theme::palette() const
{
    QPalette result;
    const QColor disabledText = withOpacity(colors.onSurface, 0.38);
    // Without a colour group, setColor writes the active, inactive and disabled groups alike. The
    // disabled text colours must therefore be set after these lines, or they would be overwritten.
    result.setColor(QPalette::Window, pageBackground);
    result.setColor(QPalette::WindowText, textColor);
    result.setColor(QPalette::Base, colors.surface);
    result.setColor(QPalette::AlternateBase, colors.surfaceContainerHighest);
    result.setColor(QPalette::Text, colors.onSurface);
    result.setColor(QPalette::PlaceholderText, colors.onSurfaceVariant);
    result.setColor(QPalette::Button, colors.surface);
    result.setColor(QPalette::ButtonText, colors.onSurface);
    result.setColor(QPalette::BrightText, colors.error);
    result.setColor(QPalette::Highlight, colors.primary);
    result.setColor(QPalette::HighlightedText, colors.onPrimary);
    result.setColor(QPalette::ToolTipBase, colors.surfaceContainerHighest);
    result.setColor(QPalette::ToolTipText, colors.onSurface);
    result.setColor(QPalette::Link, QColor::fromRgba(0xFF409EFF));
    result.setColor(QPalette::Light, colors.surface);
    result.setColor(QPalette::Midlight, colors.outlineVariant);
    result.setColor(QPalette::Mid, colors.outline);
    result.setColor(QPalette::Dark, colors.outline);
    result.setColor(QPalette::Shadow, QColor(0, 0, 0, 80));
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        result.setColor(QPalette::Disabled, role, disabledText);
    return result;
}

QString Theme::styleSheet() const
{
    // The alpha byte comes first, as Qt style sheets expect: half-transparent black is #80000000.
    // The default name format would drop the alpha.
    const auto css = [](const QColor &color) { return color.name(QColor::HexArgb); };
    // The template supplies the outermost quotes, so this separator closes one family name and
    // opens the next: "A", "B".
    const QString family = consoleFontFamilies(fontFamily).join(QStringLiteral("\", \""));
    QString sheet;
    // Chained arg calls fill the lowest numbered markers left, so their order must follow the
    // numbering. Padding takes the top margin, then the left: margins of 10, 12, 10, 12 give 12px
    // 10px.
    sheet += QStringLiteral("QLineEdit, QPlainTextEdit, QTextEdit {"
                            " background: %1; color: %2; border: %3px solid %4; border-radius: %5px;"
                            " padding: %6px %7px; font-family: \"%8\"; font-size: 14px;"
                            " selection-background-color: %9; selection-color: %10; }\n")
                 .arg(css(input.fillColor), css(textColor))
                 .arg(input.borderWidth)
                 .arg(css(input.borderColor))
                 .arg(input.borderRadius)
                 .arg(input.contentPadding.top())
                 .arg(input.contentPadding.left())
                 .arg(family, css(colors.primary), css(colors.onPrimary));
    sheet += QStringLiteral("QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus"
                            " { border-color: %1; }\n")
                 .arg(css(input.focusedBorderColor));
    sheet += QStringLiteral("QLineEdit:disabled, QPlainTextEdit:disabled, QTextEdit:disabled { color: %1; }\n")
                 .arg(css(withOpacity(colors.onSurface, 0.38)));
    sheet += QStringLiteral("QToolTip { background: %1; color: %2; border: 1px solid %3; padding: 4px 8px;"
                            " font-family: \"%4\"; font-size: 12px; }\n")
                 .arg(css(colors.surfaceContainerHighest), css(colors.onSurface), css(colors.outline), family);
    return sheet;
}

} // namespace quorvine::foundation
