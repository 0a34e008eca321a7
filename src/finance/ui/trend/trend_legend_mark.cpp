/*
 * Draws a series mark as a filled circle or a dashed ring, through one static function shared by
 * the widget and callers that have just a painter. The setters repaint when the value really
 * changes.
 */
#include "finance/ui/trend/trend_legend_mark.h"

#include <QPainter>

#include <algorithm>

namespace quorvine::finance {

TrendLegendMark::TrendLegendMark(QColor color, bool target, QWidget *parent)
    : QWidget(parent)
    , _color(color)
    , _target(target)
{
    setFixedSize(size, size);
}

void TrendLegendMark::setColor(QColor color)
{
    if (color == _color)
        return;
    _color = color;
    update();
}

void TrendLegendMark::setTarget(bool target)
{
    if (target == _target)
        return;
    _target = target;
    update();
}

void TrendLegendMark::paint(QPainter &painter, const QRectF &box, const QColor &color, bool target)
{
    // Pen, brush and render hint are restored at the end, so a caller can go on drawing with its
    // own.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (!target) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(box);
    } else {
        // Half the pen lies outside the radius: in a 10 x 10 box, 4.5 + 0.5 reaches the edge
        // without being cut.
        const qreal radius = std::min(box.width(), box.height()) / 2 - 0.5;
        QPen pen(color, 1);
        // Dash lengths are in pen widths: 2 px on, 2 px off, from the start.
        pen.setDashPattern({2, 2});
        // QPen's default square cap would lengthen a dash by half a pen width at both ends,
        // turning 2 on, 2 off into 3 on, 1 off.
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(box.center(), radius, radius);
    }
    painter.restore();
}

void TrendLegendMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), _color, _target);
}

} // namespace quorvine::finance
