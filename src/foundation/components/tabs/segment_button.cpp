/*
 * Paints one clickable segment from a look its owner hands in and leaves clicks and keys to
 * QAbstractButton. The selected state does not touch the painting: it feeds the accessible
 * description, so the owner has to pass matching colours through setLook(). Both setters schedule
 * a repaint, setSelected() only on a change.
 */
#include "foundation/components/tabs/segment_button.h"

#include <QPainter>
#include <QPainterPath>

namespace quorvine::foundation {

SegmentButton::SegmentButton(const QString &text, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(text);
    setFocusPolicy(Qt::StrongFocus);
    setCheckable(false);
}

void SegmentButton::setLook(Look look)
{
    _look = std::move(look);
    update();
}

void SegmentButton::setSelected(bool selected)
{
    if (selected == _selected)
        return;
    _selected = selected;
    setAccessibleDescription(selected ? QStringLiteral("已选") : QString());
    update();
}

void SegmentButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    // At most half the height, so the two arcs of one side cannot overlap: at a height of 46 a
    // radius of 30 becomes 23.
    const qreal r = std::min(_look.radius, box.height() / 2);
    QPainterPath path;
    if (r <= 0) {
        path.addRect(box);
    } else {
        // Rounded only on the outer corners of the control.
        const qreal left = _look.roundLeft ? r : 0;
        const qreal right = _look.roundRight ? r : 0;
        // Clockwise from the top left; each line ends where the next arc starts. With r = 8 and
        // only the left side rounded, a 100 x 46 box runs (8, 0), (100, 0), (100, 46), (8, 46),
        // (0, 38), (0, 8) and back.
        path.moveTo(box.left() + left, box.top());
        path.lineTo(box.right() - right, box.top());
        if (right > 0)
            path.arcTo(box.right() - 2 * right, box.top(), 2 * right, 2 * right, 90, -90);
        path.lineTo(box.right(), box.bottom() - right);
        if (right > 0)
            path.arcTo(box.right() - 2 * right, box.bottom() - 2 * right, 2 * right, 2 * right, 0, -90);
        path.lineTo(box.left() + left, box.bottom());
        if (left > 0)
            path.arcTo(box.left(), box.bottom() - 2 * left, 2 * left, 2 * left, 270, -90);
        path.lineTo(box.left(), box.top() + left);
        if (left > 0)
            path.arcTo(box.left(), box.top(), 2 * left, 2 * left, 180, -90);
        path.closeSubpath();
    }
    painter.fillPath(path, _look.background);
    if (hasFocus()) {
        painter.setPen(QPen(QColor(0, 0, 0, 60), 1));
        painter.drawPath(path);
    }
    painter.setFont(_look.font);
    painter.setPen(_look.foreground);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine,
                     QFontMetrics(_look.font).elidedText(text(), Qt::ElideRight, width()));
}

} // namespace quorvine::foundation
