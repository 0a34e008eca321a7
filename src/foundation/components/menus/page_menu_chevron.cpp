#include "foundation/components/menus/page_menu_chevron.h"

#include <QPainter>
#include <QPainterPath>

namespace quorvine::foundation {

PageMenuChevron::PageMenuChevron(QColor color, QWidget *parent)
    : QWidget(parent)
    , _color(std::move(color))
{
    setObjectName(QStringLiteral("page-menu-chevron"));
    setFixedSize(10, 8);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PageMenuChevron::setColor(const QColor &color)
{
    if (color == _color)
        return;
    _color = color;
    update();
}

void PageMenuChevron::setTurned(bool turned)
{
    if (turned == _turned)
        return;
    _turned = turned;
    update();
}

void PageMenuChevron::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(rect());
    paint(painter, rect(), _color, _turned);
}

void PageMenuChevron::paint(QPainter &painter, const QRectF &box, const QColor &color, bool turned)
{
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.moveTo(4.20171, 6.93333);
    path.cubicTo(4.60171, 7.46667, 5.40171, 7.46667, 5.80171, 6.93333);
    path.lineTo(9.80171, 1.6);
    path.cubicTo(10.2961, 0.940763, 9.82575, 0, 9.00171, 0);
    path.lineTo(1.00171, 0);
    path.cubicTo(0.177664, 0, -0.292718, 0.940764, 0.201709, 1.6);
    path.closeSubpath();
    painter.save();
    painter.translate(box.topLeft());
    painter.scale(box.width() / 10, box.height() / 8);
    if (turned) {
        painter.translate(10, 8);
        painter.rotate(180);
    }
    painter.fillPath(path, color);
    painter.restore();
}

} // namespace quorvine::foundation
