/*
 * Draws a small white edit glyph from two vector paths laid out on a 12-unit grid, which is scaled
 * to the widget's size.
 */
#include "app/workspace/rail/avatar_edit_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace quorvine::app {

AvatarEditIcon::AvatarEditIcon(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("avatar-edit-icon"));
    setFixedSize(12, 12);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void AvatarEditIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(width() / 12.0, height() / 12.0);
    // The ring leaves its upper right open for the pencil.
    QPainterPath ring;
    // Angles are in degrees, counter-clockwise from three o'clock: 80 plus 280 ends at 360,
    // leaving 0 to 80 open. Without `arcMoveTo`, `arcTo` would first draw a line from the origin.
    ring.arcMoveTo(QRectF(1, 1, 10, 10), 80);
    ring.arcTo(QRectF(1, 1, 10, 10), 80, 280);
    painter.setPen(QPen(Qt::white, 1.2, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(ring);
    QPainterPath pencil;
    pencil.moveTo(5.2, 6.8);
    pencil.lineTo(10.2, 1.8);
    pencil.lineTo(11.4, 3.0);
    pencil.lineTo(6.4, 8.0);
    pencil.lineTo(4.8, 8.4);
    pencil.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPath(pencil);
}

} // namespace quorvine::app
