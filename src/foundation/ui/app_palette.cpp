/*
 * Builds the light and dark themes from one routine in which a brightness flag picks each colour,
 * and hands them out either as fresh values or as references to two long-lived copies. Lookups by
 * widget only decide the flag, from a theme scope, the theme manager or the workspace appearance,
 * and then return one of those copies. Switch settings sit behind shared pointers, so copying a
 * theme doesn't duplicate them.
 */
#include "foundation/ui/app_palette.h"

#include "foundation/ui/theme_manager.h"
#include "foundation/ui/theme_scope.h"
#include "foundation/ui/workspace_appearance.h"

namespace quorvine::foundation {

namespace {

QColor argb(quint32 value)
{
    // fromRgba keeps the top byte as alpha, where QColor's QRgb constructor would make the colour
    // opaque: 0x99FFFFFF is white at 153/255, or 60%.
    return QColor::fromRgba(value);
}

const QString family = QStringLiteral("PingFang SC");

// An empty weight or spacing stays unset in the style, so merging it over another style keeps the
// inherited value.
AppTextStyle textStyle(qreal size, std::optional<int> weight, const QColor &color,
                       std::optional<qreal> letterSpacing = std::nullopt)
{
    AppTextStyle style;
    style.family = family;
    style.size = size;
    style.weight = weight;
    style.color = color;
    style.letterSpacing = letterSpacing;
    return style;
}

} // namespace

Theme AppPalette::theme()
{
    return build(false);
}

Theme AppPalette::darkTheme()
{
    return build(true);
}

const Theme &AppPalette::shared(bool dark)
{
    // The first call builds both themes, whichever is asked for; the references then stay valid
    // until static destruction at exit.
    static const Theme light = build(false);
    static const Theme darkValue = build(true);
    return dark ? darkValue : light;
}

const Theme &AppPalette::of(const QWidget *widget)
{
    if (const ThemeScope *scope = ThemeScope::of(widget))
        return shared(scope->dark());
    // The reference is to a fixed theme, so a caller that keeps it across a brightness change
    // still reads the old colours; ask again when painting.
    return shared(ThemeManager::instance().isDark());
}

const Theme &AppPalette::forAppearance(const QWidget *widget)
{
    // Negated because shared() takes "dark" while the appearance answers "light".
    return shared(!WorkspaceAppearance::isLight(widget));
}

std::shared_ptr<const SwitchSettings> AppPalette::switchSettings(bool dark)
{
    // Built on first use, then shared by every theme of the same brightness.
    static const auto build = [](bool isDark) {
        auto settings = std::make_shared<SwitchSettings>();
        settings->dark = isDark;
        settings->unselectedThumb = isDark ? argb(0x99FFFFFF) : argb(0x80222222);
        settings->unselectedTrack = isDark ? argb(0xFF444444) : argb(0xFFDDDDDD);
        settings->unselectedTrackOutline = settings->unselectedTrack;
        settings->selectedDisabledTrack = withOpacity(textColor(isDark), 0.32);
        return std::shared_ptr<const SwitchSettings>(std::move(settings));
    };
    if (dark) {
        // One static per branch: a brightness is built only when first requested, and later calls
        // return the same pointer.
        static const std::shared_ptr<const SwitchSettings> darkSwitches = build(true);
        return darkSwitches;
    }
    static const std::shared_ptr<const SwitchSettings> lightSwitches = build(false);
    return lightSwitches;
}

Theme AppPalette::build(bool dark)
{
    Theme theme;
    ColorScheme &c = theme.colors;
    const QColor white = argb(0xFFFFFFFF);
    const QColor black = argb(0xFF000000);
    c.dark = dark;
    c.primary = dark ? white : argb(0xFF222222);
    c.onPrimary = dark ? argb(0xFF222222) : white;
    c.secondary = argb(0xFF54FF9A);
    c.onSecondary = black;
    c.error = dark ? argb(0xFFFF8A80) : argb(0xFF853B3B);
    c.onError = dark ? black : white;
    c.errorContainer = dark ? argb(0xFF4A2424) : argb(0xFFFFF0F2);
    c.onErrorContainer = dark ? argb(0xFFFFB4AB) : argb(0xFF853B3B);
    c.surface = dark ? argb(0xFF2A2A2A) : white;
    c.onSurface = dark ? white : argb(0xFF222222);
    c.surfaceContainerHighest = dark ? argb(0xFF333333) : argb(0xFFEEEEEE);
    // Translucent in both themes, so the visible shade depends on what is painted beneath it.
    c.onSurfaceVariant = dark ? argb(0x99FFFFFF) : argb(0x80222222);
    c.outline = dark ? argb(0xFF444444) : argb(0xFFDDDDDD);
    c.outlineVariant = dark ? argb(0xFF3D3D3D) : argb(0xFFE2E2E2);
    c.background = dark ? argb(0xFF121212) : white;
    c.onBackground = dark ? white : black;

    theme.fontFamily = family;
    // Set before the text styles and input borders below, which copy these colours by value; a
    // later change here wouldn't reach them.
    theme.textColor = textColor(dark);
    theme.dividerColor = dividerColor(dark);
    theme.pageBackground = dark ? argb(0xFF181818) : argb(0xFFE8E8E8);

    theme.titleLarge = textStyle(18, 500, theme.textColor);
    theme.bodyMedium = textStyle(14, std::nullopt, theme.textColor);
    // The toolkit's default large label: 14 px, weight 500, spacing 0.1.
    theme.labelLarge = textStyle(14, 500, theme.textColor, 0.1);

    theme.dialog.background = dark ? argb(0xFF2A2A2A) : white;
    theme.dialog.surfaceTint = Qt::transparent;
    theme.dialog.cornerRadius = 5;
    theme.dialog.border = false;
    theme.dialog.titleText = textStyle(18, 500, theme.textColor);
    theme.dialog.contentText = textStyle(14, std::nullopt, theme.textColor);

    InputDecorationSettings &input = theme.input;
    input.filled = true;
    input.fillColor = dark ? argb(0xFF333333) : white;
    input.dense = true;
    input.contentPadding = QMargins(10, 12, 10, 12);
    input.floatingLabel = true;
    input.collapsed = false;
    input.labelAlignedWithHint = false;
    input.borderColor = theme.dividerColor;
    input.focusedBorderColor = theme.textColor;
    input.borderWidth = 1;
    input.borderRadius = 5;
    input.labelGap = 4;
    input.errorBorderColor = c.error;

    theme.switches = switchSettings(dark);
    return theme;
}

} // namespace quorvine::foundation
