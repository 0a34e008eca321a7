/*
 * Paints a single icon glyph in a fixed square and lets mouse events pass to what lies beneath.
 * The size is set once at construction, while glyph and colour can change later and need only a
 * repaint.
 */
#include "foundation/components/media/glyph_icon.h"

#include "foundation/ui/material_icons.h"

#include <QPainter>

namespace quorvine::foundation {

GlyphIcon::GlyphIcon(char32_t glyph, int size, const QColor &color, QWidget *parent)
    : QWidget(parent)
    , _glyph(glyph)
    , _size(size)
    , _color(color)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GlyphIcon::setGlyph(char32_t glyph)
{
    _glyph = glyph;
    update();
}

void GlyphIcon::setColor(const QColor &color)
{
    if (_color == color)
        return;
    _color = color;
    update();
}

QSize GlyphIcon::sizeHint() const
{
    return {_size, _size};
}

void GlyphIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The glyph size equals the widget's side, so it fills the box.
    MaterialIcons::paint(painter, QRectF(rect()), _glyph, _color, _size);
}

} // namespace quorvine::foundation
