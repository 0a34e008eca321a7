/*
 * Draws a checkable button as a rounded chip and measures it with the same font and paddings that
 * it paints with. QAbstractButton holds the text and the checked state and switches it on a click;
 * the lock, the tool tip lines and the look are added here. The lock and the enabled state change
 * the width as well as the picture, so a change of either asks for a new layout and a repaint.
 */
#include "foundation/components/toggles/selectable_chip.h"

#include "foundation/components/feedback/tool_tip_text.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/material_icons.h"
#include "foundation/ui/theme.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace quorvine::foundation {

namespace {

constexpr char32_t lockGlyph = 0xe897;
constexpr int paddingX = 12;
constexpr int lockGap = 4;
constexpr qreal radius = 6;
constexpr int fontPixels = 14;

} // namespace

SelectableChip::SelectableChip(const QString &text, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(text);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // QWidget::update has several overloads; qOverload<>() picks the one without arguments.
    connect(this, &QAbstractButton::toggled, this, qOverload<>(&QWidget::update));
}

void SelectableChip::setLocked(bool locked)
{
    if (_locked == locked)
        return;
    _locked = locked;
    updateGeometry();
    update();
}

void SelectableChip::setToolTipLines(const QStringList &lines)
{
    _toolTipLines = lines;
    // Without lines the tip is cleared instead of being escaped.
    setToolTip(lines.isEmpty() ? QString() : escapedToolTip(lines.join(QLatin1Char('\n'))));
}

QFont SelectableChip::labelFont() const
{
    QFont font = this->font();
    font.setPixelSize(fontPixels);
    // The weight depends on the enabled state, so the text's width does too. Measuring and
    // painting both have to use this font, or the label is cut at its own size hint.
    font.setWeight(isEnabled() ? QFont::DemiBold : QFont::Normal);
    return font;
}

QSize SelectableChip::sizeHint() const
{
    const QFontMetrics metrics(labelFont());
    int width = 2 * paddingX + metrics.horizontalAdvance(text());
    if (_locked)
        width += lockSize + lockGap;
    // A 100 px label with a lock asks for 24 + 100 + 18 = 142; one of 300 px stops at 220 and is
    // cut in painting. The bare height is the class constant, which hides QWidget::height().
    return {qMin(width, maxWidth), height};
}

QSize SelectableChip::minimumSizeHint() const
{
    // Only the paddings and the lock are kept, 24 px or 42 with the lock; the label may shrink
    // away.
    return {2 * paddingX + (_locked ? lockSize + lockGap : 0), height};
}

void SelectableChip::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange) {
        updateGeometry();
        update();
    }
    QAbstractButton::changeEvent(event);
}

void SelectableChip::paintEvent(QPaintEvent *)
{
    const Theme &theme = AppPalette::forAppearance(this);
    const ColorScheme &colors = theme.colors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards puts the one-pixel outline on whole pixels, inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    if (isChecked())
        painter.fillPath(shape, withOpacity(colors.primary, 0.12));
    if (isEnabled()) {
        // The focus doubles the outline in the accent colour, checked or not.
        const bool focused = hasFocus();
        painter.setPen(QPen(isChecked() || focused ? colors.primary : colors.outlineVariant, focused ? 2 : 1));
        painter.drawPath(shape);
    }
    // Disabled text has the same ink whether checked or not; the tint alone then tells them apart.
    const QColor ink = isEnabled() ? (isChecked() ? colors.primary : colors.onSurface)
                                   : withOpacity(colors.onSurface, 0.5);
    int x = paddingX;
    if (_locked) {
        MaterialIcons::paint(painter, QRectF(x, (height - lockSize) / 2.0, lockSize, lockSize), lockGlyph, ink,
                             lockSize);
        x += lockSize + lockGap;
    }
    painter.setFont(labelFont());
    painter.setPen(ink);
    const QFontMetrics metrics(painter.font());
    // At the hinted 142 px with a lock, x is 30 and 100 px remain, just the label's width. A chip
    // narrower than its paddings gets 0, not a negative width.
    const int available = qMax(0, width() - x - paddingX);
    painter.drawText(QRect(x, 0, available, height), Qt::AlignVCenter | Qt::AlignLeft,
                     metrics.elidedText(text(), Qt::ElideRight, available));
}

} // namespace quorvine::foundation
