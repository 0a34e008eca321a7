/*
 * Draws a compact button that shows a text summary followed by a funnel, both in one colour.
 * setSummary() stores the text and colour; sizeHint() and paintEvent() then measure the text with
 * the same font and cap, so the room asked for matches what is painted. When the layout gives less
 * width, the text is cut and the funnel keeps its size.
 */
#include "finance/ui/flows/flow_filter_button.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace quorvine::finance {

namespace {

QFont summaryFont(const QWidget *widget)
{
    QFont font = widget->font();
    font.setPixelSize(13);
    return font;
}

} // namespace

FlowFilterButton::FlowFilterButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setMinimumHeight(28);
}

void FlowFilterButton::setSummary(const QString &summary, const QColor &color)
{
    setText(summary);
    _color = color;
    updateGeometry();
    update();
}

QSize FlowFilterButton::sizeHint() const
{
    // The width is left margin, text, gap, funnel and right margin. A text 60 px wide counts as 61
    // and gives 87 in all; a text of 200 is capped at 104 and gives 130.
    const int text = std::min(maxTextWidth, QFontMetrics(summaryFont(this)).horizontalAdvance(this->text()) + 1);
    return {8 + text + 2 + 14 + 2, 28};
}

void FlowFilterButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (hasFocus() || underMouse()) {
        QColor hover = _color;
        hover.setAlphaF(0.08);
        painter.fillRect(rect(), hover);
    }
    const QFont font = summaryFont(this);
    painter.setFont(font);
    painter.setPen(_color);
    const int available = std::max(0, width() - 8 - 2 - 14 - 2);
    const int textWidth = std::min({maxTextWidth, available, QFontMetrics(font).horizontalAdvance(text()) + 1});
    // QRect::right() is the last pixel inside the box, so the + 3 below leaves a gap of 2.
    const QRect textBox(8, 0, textWidth, height());
    painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     QFontMetrics(font).elidedText(text(), Qt::ElideRight, textWidth));

    // A funnel whose stem has two short bars beside it.
    const QRectF icon(textBox.right() + 3, (height() - 14) / 2.0, 14, 14);
    QPainterPath funnel;
    funnel.moveTo(icon.left() + 1, icon.top() + 2);
    funnel.lineTo(icon.left() + 10, icon.top() + 2);
    funnel.lineTo(icon.left() + 6.5, icon.top() + 7);
    funnel.lineTo(icon.left() + 6.5, icon.top() + 12);
    funnel.lineTo(icon.left() + 4.5, icon.top() + 11);
    funnel.lineTo(icon.left() + 4.5, icon.top() + 7);
    funnel.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(_color);
    painter.drawPath(funnel);
    painter.drawRect(QRectF(icon.left() + 9, icon.top() + 7.5, 4, 1.4));
    painter.drawRect(QRectF(icon.left() + 9, icon.top() + 10.5, 4, 1.4));
}

} // namespace quorvine::finance
