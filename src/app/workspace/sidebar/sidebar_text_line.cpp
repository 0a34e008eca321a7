/*
 * Measures, cuts and paints one text with the widget's own font. shownText() decides from the
 * current width what is drawn, and both the painting and the tooltip go by it, so the two agree on
 * whether the line is cut. A change of text, width or fixed tooltip therefore ends in
 * syncToolTip().
 */
#include "app/workspace/sidebar/sidebar_text_line.h"

#include "foundation/components/feedback/tool_tip_text.h"

#include <QFontMetricsF>
#include <QPainter>

namespace quorvine::app {

SidebarTextLine::SidebarTextLine(const QFont &font, QWidget *parent)
    : QWidget(parent)
{
    setFont(font);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // pixelSize() is -1 for a font sized in points, which would leave a height of 1: callers need
    // to pass a font with a pixel size.
    setFixedHeight(qMax(1, font.pixelSize()));
}

void SidebarTextLine::setText(const QString &text)
{
    if (text == _text)
        return;
    _text = text;
    setAccessibleName(text);
    updateGeometry();
    syncToolTip();
    update();
}

void SidebarTextLine::setColor(const QColor &color)
{
    _color = color;
    update();
}

void SidebarTextLine::setFixedToolTip(const QString &toolTip)
{
    _fixedToolTip = toolTip;
    syncToolTip();
}

bool SidebarTextLine::elided() const
{
    return shownText() != _text;
}

QString SidebarTextLine::shownText() const
{
    const QFontMetricsF metrics(font());
    // The half pixel absorbs rounding: at width 80, a text of 80.4 is still drawn whole.
    if (metrics.horizontalAdvance(_text) <= width() + 0.5)
        return _text;
    return metrics.elidedText(_text, Qt::ElideRight, width());
}

QSize SidebarTextLine::sizeHint() const
{
    const QFontMetricsF metrics(font());
    return {qCeil(metrics.horizontalAdvance(_text)), height()};
}

QSize SidebarTextLine::minimumSizeHint() const
{
    // The zero width lets a layout make the line narrower than its text, which is then elided.
    return {0, height()};
}

void SidebarTextLine::resizeEvent(QResizeEvent *)
{
    syncToolTip();
}

void SidebarTextLine::syncToolTip()
{
    setToolTip(!_fixedToolTip.isEmpty() ? _fixedToolTip : elided() ? foundation::escapedToolTip(_text) : QString());
}

void SidebarTextLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font());
    painter.setPen(_color);
    // The line is as tall as the font size; the glyphs are centred on it and
    // may reach slightly past it, as with a line height of 1.0.
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownText());
}

} // namespace quorvine::app
