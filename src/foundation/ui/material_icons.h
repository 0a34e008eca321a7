#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QRectF>

class QPainter;

namespace quorvine::foundation {

//! Code points of the material icon font used by the kit.
namespace glyphs {
inline constexpr char32_t widgets = 0xe1bd;            //!< three squares and a diamond (generic module)
inline constexpr char32_t infoOutline = 0xe88f;        //!< an i in a circle
inline constexpr char32_t checkCircleOutline = 0xe92d; //!< a check mark in a circle
inline constexpr char32_t close = 0xe5cd;
inline constexpr char32_t add = 0xe145;
inline constexpr char32_t search = 0xe8b6;
inline constexpr char32_t refresh = 0xe5d5;
inline constexpr char32_t edit = 0xe3c9;
inline constexpr char32_t deleteOutline = 0xe92b;
inline constexpr char32_t expandMore = 0xe5cf;
inline constexpr char32_t chevronLeft = 0xe5cb;
inline constexpr char32_t chevronRight = 0xe5cc;
inline constexpr char32_t check = 0xe5ca;
inline constexpr char32_t calendarToday = 0xe935; //!< a calendar page
} // namespace glyphs

//! The material icon font, compiled into the resources and drawn by code point.
class MaterialIcons
{
public:
    MaterialIcons() = delete;

    //! The font's family once registered (registers it on first use).
    static QString family();
    //! The icon font at `pixelSize`.
    static QFont font(int pixelSize);
    //! Draws `glyph` centred in `rect`, `size` pixels high, in `color`.
    static void paint(QPainter &painter, const QRectF &rect, char32_t glyph, const QColor &color, int size);
    //! A pixmap icon of `glyph` for stock widgets.
    static QIcon icon(char32_t glyph, const QColor &color, int size);
    //! Whether the embedded font has `glyph` (false when the font is missing).
    static bool hasGlyph(char32_t glyph);
};

} // namespace quorvine::foundation
