/*
 * Draws one line of text cut on the right to the widget's current width, and keeps the tooltip in
 * step with the cut. The setters store their value, then refresh what hangs on it: the geometry
 * when the natural width may change, the tooltip when the cut or its words may change, and the
 * painting. A resize moves the cut too, so it ends in the same tooltip update. Measuring, cutting
 * and painting all use the widget's own font.
 */
#include "finance/ui/elided_text.h"

#include "foundation/components/feedback/tool_tip_text.h"

#include <QFontMetrics>
#include <QPainter>

namespace quorvine::finance {

ElidedText::ElidedText(QString text, QWidget *parent)
    : QWidget(parent)
    , _text(std::move(text))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    syncToolTip();
}

void ElidedText::setText(QString text)
{
    if (text == _text)
        return;
    _text = std::move(text);
    updateGeometry();
    syncToolTip();
    update();
}

void ElidedText::setColor(QColor color)
{
    _color = color;
    update();
}

void ElidedText::setTextFont(const QFont &font)
{
    setFont(font);
    updateGeometry();
    syncToolTip();
    update();
}

void ElidedText::setOwnToolTip(QString toolTip)
{
    _ownToolTip = std::move(toolTip);
    syncToolTip();
}

int ElidedText::naturalWidth() const
{
    return QFontMetrics(font()).horizontalAdvance(_text) + 1;
}

bool ElidedText::elided() const
{
    return naturalWidth() > width();
}

QString ElidedText::shownText() const
{
    return QFontMetrics(font()).elidedText(_text, Qt::ElideRight, width());
}

QSize ElidedText::sizeHint() const
{
    return {naturalWidth(), QFontMetrics(font()).height()};
}

QSize ElidedText::minimumSizeHint() const
{
    return {QFontMetrics(font()).horizontalAdvance(QStringLiteral("…")) + 1, QFontMetrics(font()).height()};
}

void ElidedText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(_color.isValid() ? _color : palette().color(QPalette::WindowText));
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shownText());
}

void ElidedText::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    syncToolTip();
}

void ElidedText::syncToolTip()
{
    // A tooltip of its own wins even while the text fits. With neither, the empty string clears a
    // tooltip left from a narrower width.
    if (!_ownToolTip.isEmpty())
        setToolTip(foundation::escapedToolTip(_ownToolTip));
    else
        setToolTip(elided() ? foundation::escapedToolTip(_text) : QString());
}

} // namespace quorvine::finance
