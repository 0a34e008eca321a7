/*
 * Draws a link-like button by hand: paintEvent() puts the glyph at the left and the label after
 * it, using the same constants and font that sizeHint() measures with, so the fixed size leaves
 * just the room the painting needs. A click travels from the base class's clicked signal through
 * runWorkspaceAction() to the stored action.
 */
#include "app/workspace/sidebar/sidebar_refresh_button.h"

#include "app/workspace/workspace_action.h"
#include "app/workspace/workspace_fonts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace quorvine::app {

namespace {

constexpr int glyphSize = 16;
constexpr int glyphGap = 5;
const QColor grey = QColor::fromRgba(0xFF666666);

} // namespace

SidebarRefreshButton::SidebarRefreshButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("sidebar-refresh"));
    setText(QStringLiteral("刷新"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The lambda reads _action when clicked, so setOnPressed() may set or replace it later without
    // reconnecting.
    connect(this, &QAbstractButton::clicked, this, [this] { runWorkspaceAction(_action, "refreshing the page"); });
}

void SidebarRefreshButton::setOnPressed(std::function<void()> action)
{
    _action = std::move(action);
}

QFont SidebarRefreshButton::labelFont() const
{
    return workspaceFont(QString(), 14, 400);
}

QSize SidebarRefreshButton::sizeHint() const
{
    const QFontMetricsF metrics(labelFont());
    // Rounding up keeps a fractional advance from cutting the label: 28.3 gives a width of 16 + 5
    // + 29 = 50.
    return {glyphSize + glyphGap + qCeil(metrics.horizontalAdvance(text())), qMax(glyphSize, 14)};
}

void SidebarRefreshButton::paintGlyph(QPainter &painter, const QRectF &box, const QColor &color)
{
    painter.save();
    painter.translate(box.topLeft());
    // The paths below use a 16-unit square; a box 32 wide doubles them, pen width included.
    painter.scale(box.width() / 16.0, box.height() / 16.0);
    // An open ring from the upper right round to the top, then the head.
    QPainterPath ring;
    // Starts the path on the arc itself; otherwise arcTo() would first draw a line from the
    // origin.
    ring.arcMoveTo(QRectF(2, 2, 12, 12), 40);
    ring.arcTo(QRectF(2, 2, 12, 12), 40, 300);
    QPen pen(color, 1.8, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(ring);
    QPainterPath head;
    head.moveTo(14.6, 1.6);
    head.lineTo(14.6, 6.6);
    head.lineTo(9.6, 6.6);
    head.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(head);
    painter.restore();
}

void SidebarRefreshButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintGlyph(painter, QRectF(0, (height() - glyphSize) / 2.0, glyphSize, glyphSize), grey);
    painter.setFont(labelFont());
    painter.setPen(grey);
    painter.drawText(QRectF(glyphSize + glyphGap, 0, width() - glyphSize - glyphGap, height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text());
    if (hasFocus()) {
        // Reached by Tab only: a thin frame around glyph and label.
        painter.setPen(QPen(grey, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // Half a pixel inward, the one-wide pen lies wholly inside the widget and is not clipped.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    }
}

} // namespace quorvine::app
