/*
 * Turns a window rectangle into stored JSON text and back, and fits it to the displays present
 * now. Reading is strict about version and coordinates: text that fails a check gives no placement
 * at all. Fitting picks the valid display with the largest overlap, limits the size to that
 * display and then moves the rectangle inside it. With no overlap the position is dropped, and the
 * limited size is centred on the primary display.
 */
#include "app/window/window_placement.h"

#include "foundation/json.h"

#include <algorithm>
#include <cmath>

namespace quorvine::app {

namespace {

constexpr double minimumWidth = 600;
constexpr double minimumHeight = 480;

std::optional<double> finiteNumber(const foundation::Json &object, const char *name)
{
    const auto found = object.find(name);
    if (found == object.end() || !found->is_number())
        return std::nullopt;
    const double value = found->get<double>();
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

double overlapArea(const QRectF &a, const QRectF &b)
{
    // An axis without overlap gives a negative extent. Both are tested before multiplying, since
    // two negative extents would give a positive area. A display spanning 0 to 1920 and a window
    // spanning 1800 to 2400 share 1920 - 1800 = 120.
    const double width = std::min(a.right(), b.right()) - std::max(a.left(), b.left());
    const double height = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
    if (width <= 0 || height <= 0)
        return 0;
    return width * height;
}

QRectF centredIn(const QRectF &area, double width, double height)
{
    return QRectF(area.left() + (area.width() - width) / 2, area.top() + (area.height() - height) / 2, width, height);
}

} // namespace

bool WindowPlacement::validBounds(const QRectF &bounds)
{
    // The right and bottom edges are sums, so they can overflow to infinity even when position and
    // size are finite; they need their own test.
    return std::isfinite(bounds.x()) && std::isfinite(bounds.y()) && std::isfinite(bounds.width())
        && std::isfinite(bounds.height()) && std::isfinite(bounds.right()) && std::isfinite(bounds.bottom())
        && bounds.width() > 0 && bounds.height() > 0;
}

std::optional<WindowPlacement> WindowPlacement::decode(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    // With exceptions turned off, malformed text yields a discarded value, which the next check
    // turns into no placement.
    const foundation::Json value = foundation::Json::parse(text->toStdString(), nullptr, false);
    if (value.is_discarded() || !value.is_object())
        return std::nullopt;
    const auto version = value.find("version");
    if (version == value.end() || !version->is_number() || version->get<double>() != 1.0)
        return std::nullopt;
    const std::optional<double> x = finiteNumber(value, "x");
    const std::optional<double> y = finiteNumber(value, "y");
    const std::optional<double> width = finiteNumber(value, "width");
    const std::optional<double> height = finiteNumber(value, "height");
    if (!x || !y || !width || !height)
        return std::nullopt;
    WindowPlacement placement;
    placement.bounds = QRectF(*x, *y, *width, *height);
    if (!validBounds(placement.bounds))
        return std::nullopt;
    const auto maximized = value.find("maximized");
    // A missing or non-boolean flag reads as false and does not reject the rectangle.
    placement.maximized = maximized != value.end() && maximized->is_boolean() && maximized->get<bool>();
    return placement;
}

QString WindowPlacement::encode() const
{
    // Doubles keep their fraction in the text: 1360 is written 1360.0.
    foundation::Json stored = foundation::Json::object();
    stored["version"] = 1;
    stored["x"] = double(bounds.x());
    stored["y"] = double(bounds.y());
    stored["width"] = double(bounds.width());
    stored["height"] = double(bounds.height());
    stored["maximized"] = maximized;
    return QString::fromStdString(stored.dump());
}

WindowPlacement WindowPlacement::fitToDisplays(const QList<QRectF> &displays, const QRectF &primary) const
{
    std::optional<QRectF> winner;
    double best = 0;
    for (const QRectF &display : displays) {
        if (!validBounds(display))
            continue;
        const double area = overlapArea(display, bounds);
        // The strict comparison from 0 means a display that merely touches the window cannot win,
        // and the earlier display wins a tie.
        if (area > best) {
            best = area;
            winner = display;
        }
    }
    const QRectF target = winner.value_or(primary);
    // The lower limit shrinks with the display, because clamp needs low not above high: on a
    // display 500 wide the range is 500 to 500, so the width becomes 500.
    const double width = std::clamp(bounds.width(), std::min(minimumWidth, target.width()), target.width());
    const double height = std::clamp(bounds.height(), std::min(minimumHeight, target.height()), target.height());
    WindowPlacement fitted;
    fitted.maximized = maximized;
    if (winner) {
        const double left = std::clamp(bounds.left(), target.left(), target.right() - width);
        const double top = std::clamp(bounds.top(), target.top(), target.bottom() - height);
        fitted.bounds = QRectF(left, top, width, height);
    } else {
        fitted.bounds = centredIn(target, width, height);
    }
    return fitted;
}

WindowPlacement WindowPlacement::defaultFor(const QRectF &primary)
{
    // A 1920 × 1080 area gives 1360 × 900 at offset 280, 90; a 1024 wide one gives 992 at offset
    // 16. The lower limit of 1 keeps the size positive on a tiny area.
    const double width = std::clamp(primary.width() - 32, 1.0, 1360.0);
    const double height = std::clamp(primary.height() - 32, 1.0, 900.0);
    return WindowPlacement{centredIn(primary, width, height), false};
}

} // namespace quorvine::app
