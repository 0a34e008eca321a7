#pragma once

#include <QColor>
#include <QWidget>

namespace quorvine::foundation {

//! One glyph of the material icon font as a small widget.
class GlyphIcon : public QWidget
{
    Q_OBJECT

public:
    GlyphIcon(char32_t glyph, int size, const QColor &color, QWidget *parent = nullptr);

    char32_t glyph() const { return _glyph; }
    void setGlyph(char32_t glyph);
    QColor color() const { return _color; }
    void setColor(const QColor &color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    char32_t _glyph;
    int _size;
    QColor _color;
};

} // namespace quorvine::foundation
