/*
 * Measures and paints a wrapped error message through one helper, layOut, so the height a layout
 * is given and the height the lines take when painted come from the same calculation. sizeHint
 * measures without a width limit, heightForWidth and paintEvent with one, all three with the font
 * from textFont. Colour and font are looked up from the palette on each call, so a change of
 * appearance needs only a repaint.
 */
#include "foundation/components/fields/input_error_text.h"

#include "foundation/ui/app_palette.h"
#include "foundation/ui/workspace_appearance.h"

#include <QAccessible>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace quorvine::foundation {

namespace {

// Lays `text` out in lines of `width` (unbounded when negative); answers the
// height at the fixed line height and, optionally, draws it.
qreal layOut(const QString &text, const QFont &font, qreal width, QPainter *painter = nullptr,
             qreal *widest = nullptr)
{
    // Returns before `widest` is written, so a caller that passes it must set it to 0 first, as
    // sizeHint does.
    if (text.isEmpty())
        return 0;
    // 12 * 1.4 gives 16.8 px a line, whatever height the font itself reports.
    const qreal line = InputErrorText::fontSize * InputErrorText::lineHeight;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    qreal maximum = 0;
    while (true) {
        QTextLine textLine = layout.createLine();
        if (!textLine.isValid())
            break;
        // Unbounded: one line per paragraph, measured at its natural width.
        textLine.setLineWidth(width >= 0 ? width : 1.0e6);
        // The glyphs sit centred in the taller line box.
        textLine.setPosition(QPointF(0, y + (line - textLine.height()) / 2));
        maximum = std::max(maximum, textLine.naturalTextWidth());
        // Advances by the fixed line height, so three lines make 50.4, which heightForWidth rounds
        // up to 51.
        y += line;
    }
    layout.endLayout();
    if (painter)
        layout.draw(painter, QPointF(0, 0));
    if (widest)
        *widest = maximum;
    return y;
}

} // namespace

InputErrorText::InputErrorText(const QString &text, QWidget *parent)
    : QWidget(parent)
    , _text(text)
{
    setObjectName(QStringLiteral("input-error-text"));
    setAccessibleName(text);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    WorkspaceAppearance::watch(this, [this] { update(); });
}

void InputErrorText::setText(const QString &text)
{
    // The same text set again must not raise a second alert.
    if (_text == text)
        return;
    _text = text;
    setAccessibleName(text);
    // Clearing the message stays silent: only a text that is not empty is announced.
    if (QAccessible::isActive() && !text.isEmpty()) {
        QAccessibleEvent event(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&event);
    }
    // The new text may wrap to another number of lines, so the layout has to ask for the height
    // again.
    updateGeometry();
    update();
}

QColor InputErrorText::color() const
{
    return AppPalette::of(this).colors.error;
}

QFont InputErrorText::textFont() const
{
    AppTextStyle style;
    style.family = AppPalette::of(this).fontFamily;
    style.size = fontSize;
    style.weight = 400;
    return style.font(font());
}

QSize InputErrorText::sizeHint() const
{
    qreal widest = 0;
    const qreal height = layOut(_text, textFont(), -1, nullptr, &widest);
    // Rounded up, as a width cut down by a fraction could wrap the last word.
    return QSize(int(std::ceil(widest)), int(std::ceil(height)));
}

QSize InputErrorText::minimumSizeHint() const
{
    // Zero width lets a layout squeeze the text and wrap it; the height keeps room for one line,
    // 16.8 rounded up to 17.
    return QSize(0, _text.isEmpty() ? 0 : int(std::ceil(fontSize * lineHeight)));
}

int InputErrorText::heightForWidth(int width) const
{
    return int(std::ceil(layOut(_text, textFont(), width)));
}

void InputErrorText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(color());
    layOut(_text, textFont(), width(), &painter);
}

} // namespace quorvine::foundation
