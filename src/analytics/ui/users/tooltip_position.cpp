/*
 * Sizes and places a hover bubble, all in window coordinates. Creation settles the width limit,
 * that limit caps the size the bubble may be laid out in, and placement then needs the size it
 * really got.
 */
#include "analytics/ui/users/tooltip_position.h"

#include <algorithm>

namespace quorvine::analytics {

TooltipPosition TooltipPosition::create(const QRectF &anchor, qreal windowWidth, std::optional<qreal> pointerY)
{
    TooltipPosition position{anchor, pointerY};
    if (pointerY)
        return position;
    // With an anchor from 300 to 400 in a window 800 wide, the right side wins with 400, and 400 -
    // 8 - 12 leaves a limit of 380.
    const qreal freeSide = std::max(anchor.left(), windowWidth - anchor.right());
    const qreal candidate = freeSide - anchoredGap - margin;
    if (candidate >= smallestSide)
        position.sideWidth = candidate;
    return position;
}

QSizeF TooltipPosition::maximumSize(const QSizeF &window) const
{
    const qreal width = std::max<qreal>(0, window.width() - 2 * margin);
    const qreal height = std::max<qreal>(0, window.height() - 2 * margin);
    return {std::min(width, sideWidth), height};
}

QPointF TooltipPosition::place(const QSizeF &window, const QSizeF &bubble) const
{
    const qreal gap = pointerY ? pointerGap : anchoredGap;
    const qreal w = bubble.width();
    const qreal h = bubble.height();
    const bool fitsRight = w <= window.width() - anchor.right() - gap - margin;
    const bool fitsLeft = w <= anchor.left() - gap - margin;
    qreal x = 0;
    qreal y = 0;
    if (fitsRight || fitsLeft) {
        x = fitsRight ? anchor.right() + gap : anchor.left() - gap - w;
        y = pointerY.value_or(anchor.center().y()) - h / 2;
    } else {
        x = anchor.left();
        y = pointerY.value_or(anchor.bottom()) + gap;
        // Too low for the bubble, so it flips above the pointer or the anchor.
        if (y > window.height() - h - margin)
            y = pointerY.value_or(anchor.top()) - gap - h;
    }
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
    x = std::clamp<qreal>(x, 0, std::max<qreal>(0, window.width() - w - margin));
    y = std::clamp<qreal>(y, 0, std::max<qreal>(0, window.height() - h - margin));
    return {x, y};
}

} // namespace quorvine::analytics
