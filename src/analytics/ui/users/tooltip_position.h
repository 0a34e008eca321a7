#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <limits>
#include <optional>

namespace quorvine::analytics {

//! Where a metric's hover bubble goes in its window: beside the metric when
//! a side has room, else below it (above near the bottom edge), kept 12 from
//! the edges. Anchored bubbles are limited to the wider free side; bubbles
//! that follow the pointer take its height and have no width limit.
struct TooltipPosition
{
    static constexpr qreal margin = 12;
    static constexpr qreal anchoredGap = 8;
    static constexpr qreal pointerGap = 12;
    //! Below this the free side is too narrow to limit the bubble by.
    static constexpr qreal smallestSide = 96;
    //! Limits below this lay the bubble out in its narrow form.
    static constexpr qreal wideFormWidth = 220;

    //! The anchor rectangle in window coordinates.
    QRectF anchor;
    //! The pointer's height when following it; none when anchored.
    std::optional<qreal> pointerY;
    //! The widest the bubble may be; infinite for no limit.
    qreal sideWidth = std::numeric_limits<qreal>::infinity();

    //! The layout of a bubble beside `anchor` in a window `window` wide.
    static TooltipPosition create(const QRectF &anchor, qreal windowWidth, std::optional<qreal> pointerY);

    bool wideForm() const { return sideWidth >= wideFormWidth; }
    //! The largest bubble the window `window` allows.
    QSizeF maximumSize(const QSizeF &window) const;
    //! The bubble's top left corner.
    QPointF place(const QSizeF &window, const QSizeF &bubble) const;

    bool operator==(const TooltipPosition &) const = default;
};

} // namespace quorvine::analytics
