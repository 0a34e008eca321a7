/*
 * Draws icons as text: a code point becomes a one-character string painted in the icon font.
 * icon() goes through paint(), and every use of the font goes through family(), which registers
 * it.
 */
#include "foundation/ui/material_icons.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPixmap>
#include <QRawFont>

namespace quorvine::foundation {

namespace {

const QString resourcePath = QStringLiteral(":/fonts/MaterialIcons-Regular.ttf");

QString toText(char32_t glyph)
{
    return QString::fromUcs4(&glyph, 1);
}

} // namespace

QString MaterialIcons::family()
{
    // A static initializer runs once, so the font is registered a single time. If that fails, the
    // usual family name is still tried.
    static const QString registered = [] {
        const int id = QFontDatabase::addApplicationFont(resourcePath);
        const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        return families.isEmpty() ? QStringLiteral("Material Icons") : families.first();
    }();
    return registered;
}

QFont MaterialIcons::font(int pixelSize)
{
    QFont result(family());
    result.setPixelSize(qMax(1, pixelSize));
    // Without this, Qt could take a missing glyph from another font.
    result.setStyleStrategy(QFont::NoFontMerging);
    result.setHintingPreference(QFont::PreferNoHinting);
    return result;
}

void MaterialIcons::paint(QPainter &painter, const QRectF &rect, char32_t glyph, const QColor &color, int size)
{
    painter.save();
    painter.setFont(font(size));
    painter.setPen(color);
    const QRectF box(rect.center().x() - size / 2.0, rect.center().y() - size / 2.0, size, size);
    painter.drawText(box, Qt::AlignCenter, toText(glyph));
    painter.restore();
}

QIcon MaterialIcons::icon(char32_t glyph, const QColor &color, int size)
{
    // Size 24 gives 48 by 48 device pixels; the ratio of 2 lets the painter work in 24 by 24
    // logical units.
    QPixmap pixmap(size * 2, size * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter, QRectF(0, 0, size, size), glyph, color, size);
    // The painter must release the pixmap before it is copied into the icon.
    painter.end();
    return QIcon(pixmap);
}

bool MaterialIcons::hasGlyph(char32_t glyph)
{
    const QRawFont raw = QRawFont::fromFont(font(24));
    return raw.isValid() && raw.supportsCharacter(glyph);
}

} // namespace quorvine::foundation
