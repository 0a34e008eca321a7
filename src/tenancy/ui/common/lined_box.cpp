/*
 * Paints a box with theme colours that are looked up at paint time. Roles are functions from a
 * theme to a colour; the setters store them and request a repaint, and paintEvent() resolves them
 * through lineColor() and fillColor(). A non-negative radius switches from separate edge lines to
 * one rounded outline.
 */
#include "tenancy/ui/common/lined_box.h"

#include "foundation/ui/app_palette.h"
#include "foundation/ui/theme.h"
#include "foundation/ui/workspace_appearance.h"

#include <QPainter>
#include <QPainterPath>

namespace quorvine::tenancy {

using foundation::Theme;

LinedBox::LinedBox(Qt::Edges edges, QWidget *parent)
    : QWidget(parent)
    , _edges(edges)
    , _line([](const Theme &theme) { return theme.colors.outlineVariant; })
{
    // Colours are not cached, so a repaint is enough to pick up a new appearance.
    foundation::WorkspaceAppearance::watch(this, [this] { update(); });
}

// The line is the box's fill at a height of 1 px; no edges are set, so the line role stays unused.
LinedBox *LinedBox::divider(QWidget *parent)
{
    auto *line = new LinedBox({}, parent);
    line->setObjectName(QStringLiteral("divider"));
    line->setFixedHeight(1);
    line->setFillRole([](const Theme &theme) { return theme.dividerColor; });
    return line;
}

void LinedBox::setEdges(Qt::Edges edges)
{
    _edges = edges;
    update();
}

void LinedBox::setLineRole(Role role)
{
    _line = std::move(role);
    update();
}

void LinedBox::setFillRole(Role role)
{
    _fill = std::move(role);
    update();
}

// Any radius from 0 up turns the frame on, 0 giving square corners; a negative one returns to edge
// lines.
void LinedBox::setFramed(qreal radius)
{
    _radius = radius;
    update();
}

QColor LinedBox::lineColor() const
{
    return _line ? _line(foundation::AppPalette::of(this)) : QColor(Qt::transparent);
}

QColor LinedBox::fillColor() const
{
    return _fill ? _fill(foundation::AppPalette::of(this)) : QColor(Qt::transparent);
}

void LinedBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor fill = fillColor();
    const QColor line = lineColor();
    if (_radius >= 0) {
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // A 1 px pen is centred on its path, so the half-pixel inset keeps it inside: a box 100 px
        // wide is outlined from 0.5 to 99.5.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), _radius, _radius);
        if (fill.alpha() > 0)
            painter.fillPath(shape, fill);
        painter.setPen(QPen(line, 1));
        painter.drawPath(shape);
        // Framed boxes ignore `_edges`.
        return;
    }
    if (fill.alpha() > 0)
        painter.fillRect(rect(), fill);
    const QRect box = rect();
    if (_edges & Qt::TopEdge)
        painter.fillRect(QRect(box.left(), box.top(), box.width(), 1), line);
    // QRect::bottom() is the last row inside the box, 39 for a height of 40 from 0, so the line is
    // not clipped.
    if (_edges & Qt::BottomEdge)
        painter.fillRect(QRect(box.left(), box.bottom(), box.width(), 1), line);
    if (_edges & Qt::LeftEdge)
        painter.fillRect(QRect(box.left(), box.top(), 1, box.height()), line);
    if (_edges & Qt::RightEdge)
        painter.fillRect(QRect(box.right(), box.top(), 1, box.height()), line);
}

} // namespace quorvine::tenancy
