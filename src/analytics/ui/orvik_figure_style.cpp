/*
 * Assembles a fresh text style on each call and returns it by value, so a caller may alter its
 * copy freely.
 */
#include "analytics/ui/orvik_figure_style.h"

namespace quorvine::analytics {

foundation::AppTextStyle orvikFigureStyle(qreal size)
{
    foundation::AppTextStyle style;
    style.family = QStringLiteral("DIN Alternate");
    style.familyFallback = foundation::consoleFontFamilies();
    style.size = size;
    style.weight = 700;
    style.height = 1;
    return style;
}

} // namespace quorvine::analytics
