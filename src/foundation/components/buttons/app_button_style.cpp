/*
 * Lays one partly filled button style over another: the base is copied, then each property set
 * here replaces the copy's, while an unset one lets the base show through.
 */
#include "foundation/components/buttons/app_button_style.h"

namespace quorvine::foundation {

namespace {

template<typename T>
void take(std::optional<T> &target, const std::optional<T> &over)
{
    if (over)
        target = over;
}

} // namespace

AppButtonStyle AppButtonStyle::mergedOver(const AppButtonStyle &base) const
{
    // A property added to the style needs its own line below, or a caller's value for it would be
    // dropped silently.
    AppButtonStyle result = base;
    take(result.foreground, foreground);
    take(result.background, background);
    take(result.overlay, overlay);
    take(result.border, border);
    take(result.borderWidth, borderWidth);
    take(result.cornerRadius, cornerRadius);
    take(result.pill, pill);
    take(result.minimumSize, minimumSize);
    take(result.maximumSize, maximumSize);
    take(result.padding, padding);
    take(result.iconSize, iconSize);
    take(result.textStyle, textStyle);
    take(result.animationMs, animationMs);
    take(result.alignment, alignment);
    return result;
}

} // namespace quorvine::foundation
