/*
 * Turns a light-or-dark flag and one label text style into the colours, panel values, button
 * styles, item sizes and style sheet of menus. The colour getters are the base from which the
 * styles and the sheet are built, so a shared colour is changed in its getter. Item text passes
 * through naturalTextStyle before it is styled or measured. Nothing is cached or updated later: to
 * follow a switch between light and dark, a caller builds a new AppMenuStyle and asks again.
 */
#include "foundation/components/menus/app_menu_style.h"

#include "foundation/ui/app_palette.h"
#include "foundation/ui/workspace_appearance.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QMenu>
#include <QtMath>

namespace quorvine::foundation {

namespace {

QColor argb(quint32 value)
{
    return QColor::fromRgba(value);
}

const QColor white = argb(0xFFFFFFFF);
const QColor black = argb(0xFF000000);

} // namespace

AppMenuStyle::AppMenuStyle(bool light, AppTextStyle labelStyle)
    : _light(light)
    , _labelStyle(std::move(labelStyle))
{
}

AppMenuStyle AppMenuStyle::of(const QWidget *position)
{
    return AppMenuStyle(WorkspaceAppearance::isLight(position), AppPalette::of(position).labelLarge);
}

QColor AppMenuStyle::menuBackground() const
{
    return _light ? argb(0xFFE8E8E8) : argb(0xFF181818);
}

QColor AppMenuStyle::borderColor() const
{
    return _light ? withOpacity(black, 0.12) : withOpacity(white, 0.14);
}

QColor AppMenuStyle::itemTextColor() const
{
    return _light ? argb(0xFF222222) : white;
}

QColor AppMenuStyle::triggerBackground() const
{
    return _light ? white : argb(0x80000000);
}

QColor AppMenuStyle::shadow()
{
    return withOpacity(black, 0.32);
}

MenuShape AppMenuStyle::shape() const
{
    return MenuShape{10, borderColor(), 1};
}

MenuPanelStyle AppMenuStyle::menuStyle() const
{
    MenuPanelStyle style;
    style.background = menuBackground();
    style.shadow = shadow();
    style.surfaceTint = Qt::transparent;
    style.elevation = 12;
    style.padding = QMargins(4, 4, 4, 4);
    style.shape = shape();
    return style;
}

// The first matching state wins: disabled, then pressed, then focused or hovered. A dark item that
// is pressed while hovered gets 0.18, not 0.12, and itemStyle takes 0 as no highlight.
qreal AppMenuStyle::interactionOpacity(const InteractionStates &states) const
{
    if (states.disabled)
        return 0;
    if (states.pressed)
        return _light ? 0.7 : 0.18;
    if (states.focused || states.hovered)
        return _light ? 0.5 : 0.12;
    return 0;
}

QColor AppMenuStyle::selectedBackground() const
{
    return blendOver(white, _light ? 0.3 : 0.06, menuBackground());
}

QColor AppMenuStyle::hoverBackground() const
{
    return blendOver(white, _light ? 0.5 : 0.12, menuBackground());
}

QColor AppMenuStyle::chevronColor(bool enabled) const
{
    const QColor chevron = _light ? argb(0xFF444444) : white;
    return enabled ? chevron : withOpacity(chevron, 0.3);
}

// Size falls back from fontSize to the base, the label style and at last 14, so it is set in every
// result: fontSize 12 beats a base of 16. Weight comes from the base alone and may stay unset,
// which leaves the default to itemStyle.
AppTextStyle AppMenuStyle::naturalTextStyle(std::optional<AppTextStyle> base, std::optional<qreal> fontSize) const
{
    const AppTextStyle given = base.value_or(AppTextStyle{});
    AppTextStyle result;
    result.family = given.family ? given.family : _labelStyle.family;
    result.familyFallback = given.familyFallback ? given.familyFallback : _labelStyle.familyFallback;
    if (fontSize)
        result.size = fontSize;
    else if (given.size)
        result.size = given.size;
    else if (_labelStyle.size)
        result.size = _labelStyle.size;
    else
        result.size = 14;
    result.weight = given.weight;
    result.letterSpacing = given.letterSpacing ? given.letterSpacing : _labelStyle.letterSpacing;
    result.wordSpacing = given.wordSpacing;
    return result;
}

AppButtonStyle AppMenuStyle::itemStyle(bool selected, std::optional<AppTextStyle> textStyle) const
{
    AppTextStyle text = naturalTextStyle(textStyle);
    // Selection overrides the caller's weight: 500 becomes 700 when selected and stays 500
    // otherwise.
    text.weight = selected ? 700 : text.weight.value_or(400);

    const QColor itemText = itemTextColor();
    const QColor menu = menuBackground();
    const QColor selectedBg = selectedBackground();
    // The background closure outlives this call inside the returned style, so it holds a copy; a
    // captured this could point to a destroyed temporary from of().
    const AppMenuStyle self = *this;

    AppButtonStyle style;
    style.textStyle = text;
    style.foreground = StateColor([=](const InteractionStates &s) {
        return withOpacity(itemText, s.disabled ? 0.38 : selected ? 1.0 : 0.8);
    });
    style.background = StateColor([=](const InteractionStates &s) -> QColor {
        if (s.disabled)
            return Qt::transparent;
        const QColor base = selected ? selectedBg : menu;
        const qreal opacity = self.interactionOpacity(s);
        if (opacity > 0)
            return blendOver(white, opacity, base);
        return selected ? selectedBg : QColor(Qt::transparent);
    });
    style.overlay = StateColor(QColor(Qt::transparent));
    style.border = StateColor(QColor(Qt::transparent));
    style.borderWidth = 0;
    style.cornerRadius = 0;
    style.pill = false;
    // measureItem counts this padding as 22 and 10, and the style sheet repeats it, so the three
    // have to change together.
    style.padding = QMargins(11, 5, 11, 5);
    style.minimumSize = QSize(0, 32);
    style.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    return style;
}

AppButtonStyle AppMenuStyle::tableItemStyle(const QColor &background, bool selected,
                                            std::optional<AppTextStyle> textStyle) const
{
    AppButtonStyle style = itemStyle(false, std::move(textStyle));
    style.foreground = StateColor(itemTextColor());
    const QColor shade = blendOver(black, _light ? 0.08 : 0.35, background);
    style.background = StateColor([=](const InteractionStates &s) -> QColor {
        // Disabled comes before selected, so a disabled row shows the plain background even when
        // selected. Selection, hover, focus and press share one shade.
        if (s.disabled)
            return background;
        if (!selected && !s.hovered && !s.focused && !s.pressed)
            return background;
        return shade;
    });
    return style;
}

AppButtonStyle AppMenuStyle::triggerStyle() const
{
    const AppMenuStyle self = *this;
    AppButtonStyle style;
    style.foreground = StateColor(itemTextColor());
    style.background = StateColor(triggerBackground());
    style.padding = QMargins(15, 0, 15, 0);
    style.cornerRadius = 8;
    style.pill = false;
    style.border = StateColor(QColor(Qt::transparent));
    style.borderWidth = 0;
    style.overlay = StateColor([=](const InteractionStates &s) -> QColor {
        // Hover and focus leave the trigger as it is; a press on an enabled trigger whitens it by
        // 0.7 in light mode and 0.18 in dark.
        return s.pressed ? withOpacity(white, self.interactionOpacity(s)) : QColor(Qt::transparent);
    });
    return style;
}

QSize AppMenuStyle::measureItem(const QWidget *position, const QString &text,
                                std::optional<AppTextStyle> textStyle) const
{
    const AppTextStyle style = naturalTextStyle(std::move(textStyle));
    const QFont inherited = position ? position->font() : QApplication::font();
    qreal width = 0;
    qreal height = 32;
    // itemStyle draws a selected item at 700, so the larger of both sizes is kept and a row need
    // not grow when it is selected.
    for (const int weight : {400, 700}) {
        AppTextStyle weighted = style;
        weighted.weight = weight;
        const QFontMetricsF metrics(weighted.font(inherited));
        const qreal lineWidth = text.isEmpty() ? 0 : metrics.horizontalAdvance(text);
        // An advance of 50.3 gives 92.3 and rounds up to 93, so no fraction of the text is lost;
        // empty text still gets 42.
        width = qMax(width, qCeil(lineWidth + 22 + 8 + 12) * 1.0);
        height = qMax(height, qCeil(metrics.height() + 10) * 1.0);
    }
    return QSize(int(width), int(height));
}

QString AppMenuStyle::menuStyleSheet() const
{
    // HexArgb keeps the alpha, without which the border and the dimmed text would turn opaque.
    const auto css = [](const QColor &color) { return color.name(QColor::HexArgb); };
    const AppTextStyle text = naturalTextStyle();
    // The template puts one pair of quotes around %3, so the separator closes and reopens them
    // between families.
    const QString family = consoleFontFamilies(text.family.value_or(QStringLiteral("PingFang SC")))
                               .join(QStringLiteral("\", \""));
    // A minimum height of 22 plus 5 above and below matches the 32-pixel row of itemStyle.
    return QStringLiteral("QMenu { background: %1; border: 1px solid %2; border-radius: 10px; padding: 4px;"
                          " font-family: \"%3\"; font-size: %4px; }\n"
                          "QMenu::item { padding: 5px 11px; min-height: 22px; color: %5; background: transparent; }\n"
                          "QMenu::item:selected { background: %6; color: %7; }\n"
                          "QMenu::item:disabled { color: %8; background: transparent; }\n"
                          "QMenu::separator { height: 1px; background: %2; margin: 4px 0; }\n")
        .arg(css(menuBackground()), css(borderColor()), family)
        .arg(text.size.value_or(14))
        .arg(css(withOpacity(itemTextColor(), 0.8)), css(hoverBackground()), css(itemTextColor()),
             css(withOpacity(itemTextColor(), 0.38)));
}

void AppMenuStyle::applyTo(QMenu *menu) const
{
    if (!menu)
        return;
    // Changing a window flag hides a visible widget, so a menu is styled before it is shown.
    menu->setWindowFlag(Qt::FramelessWindowHint);
    menu->setWindowFlag(Qt::NoDropShadowWindowHint, false);
    // The window must be translucent for the area outside the rounded corners to stay see-through.
    menu->setAttribute(Qt::WA_TranslucentBackground);
    menu->setStyleSheet(menuStyleSheet());
}

} // namespace quorvine::foundation
