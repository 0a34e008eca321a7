#pragma once

#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

namespace quorvine::app {

//! Where the main window stands: its normal (not maximised) rectangle in
//! logical pixels, kept as real numbers, and whether it was maximised.
struct WindowPlacement
{
    QRectF bounds;
    bool maximized = false;

    //! Left, top, width, height, right and bottom all finite; width and
    //! height above 0.
    static bool validBounds(const QRectF &bounds);

    //! The stored form, or none for anything else: not JSON, not an object,
    //! another version, a coordinate missing, not a number or not finite, or
    //! bounds that are not valid.
    static std::optional<WindowPlacement> decode(const std::optional<QString> &text);
    //! {"version":1,"x":…,"y":…,"width":…,"height":…,"maximized":…}, the
    //! numbers always with a fraction ("1360.0").
    QString encode() const;

    //! This placement moved onto the display it overlaps most, clamped into
    //! it at least 600 × 480 (or the display's size when smaller), or centred
    //! on `primary` when it overlaps none. Invalid displays are skipped.
    WindowPlacement fitToDisplays(const QList<QRectF> &displays, const QRectF &primary) const;

    //! The first-start placement: up to 1360 × 900, 16 clear of each edge of
    //! the primary display's visible area, centred in it.
    static WindowPlacement defaultFor(const QRectF &primary);

    friend bool operator==(const WindowPlacement &, const WindowPlacement &) = default;
};

} // namespace quorvine::app
