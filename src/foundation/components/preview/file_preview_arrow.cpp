/*
 * Draws a side arrow as a button with a single glyph whose opacity tells its state. Enter and
 * leave events keep `_hovered` and request a repaint, and painting derives the colour afresh from
 * that flag, the focus and the enabled state.
 */
#include "foundation/components/preview/file_preview_arrow.h"

#include "foundation/ui/material_icons.h"

#include <QPainter>

namespace quorvine::foundation {

namespace {
constexpr char32_t arrowBack = 0xe5e0;    // arrow_back_ios
constexpr char32_t arrowForward = 0xe5e1; // arrow_forward_ios
} // namespace

FilePreviewArrow::FilePreviewArrow(bool forward, QWidget *parent)
    : QAbstractButton(parent)
    , _forward(forward)
{
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

QColor FilePreviewArrow::iconColor() const
{
    QColor color(Qt::white);
    // Disabled wins over hover and focus.
    if (!isEnabled())
        color.setAlphaF(0.3f);
    else if (!_hovered && !hasFocus())
        color.setAlphaF(0.7f);
    return color;
}

void FilePreviewArrow::paintEvent(QPaintEvent *)
{
    const qreal side = width();
    // At width 50 the glyph is 41 pixels, and the horizontal scale of 0.52 / 0.82 narrows that to
    // 26, or 0.52 of the width. The minimum of 1 keeps the size valid at width 0.
    const int glyphSize = std::max(1, qRound(side * 0.82));
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Narrower than the font draws it, the arrow reads as a page turn.
    painter.translate(width() / 2.0, height() / 2.0);
    painter.scale(0.52 / 0.82, 1.0);
    // Centred on the translated origin, so the scaling does not shift the glyph sideways.
    const QRectF box(-side / 2, -height() / 2.0, side, height());
    MaterialIcons::paint(painter, box, _forward ? arrowForward : arrowBack, iconColor(), glyphSize);
}

void FilePreviewArrow::enterEvent(QEnterEvent *event)
{
    _hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void FilePreviewArrow::leaveEvent(QEvent *event)
{
    _hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace quorvine::foundation
