/*
 * Paints the box and glyph that stand in for a picture, reading the theme at each paint so that a
 * repaint after a theme change uses the new colours.
 */
#include "analytics/ui/ai/orvik_ai_missing_image.h"

#include "foundation/ui/material_icons.h"
#include "foundation/ui/theme_manager.h"

#include <QPainter>

#include <algorithm>

namespace quorvine::analytics {

namespace {
constexpr char32_t imageNotSupported = 0xf116;
constexpr char32_t brokenImage = 0xe3ad;
}

OrvikAiMissingImage::OrvikAiMissingImage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ai-missing-image"));
    setAccessibleName(QStringLiteral("图片缺失"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void OrvikAiMissingImage::paintEvent(QPaintEvent *)
{
    const foundation::Theme &theme = foundation::ThemeManager::instance().theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards on each side: at a width of 140 the frame runs from 0.5 to 139.5, so
    // the 1 px pen stays inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setBrush(theme.colors.surfaceContainerHighest);
    painter.setPen(theme.isDark() ? QPen(Qt::NoPen) : QPen(theme.colors.outlineVariant, 1));
    painter.drawRoundedRect(box, 6, 6);
    // A 140 × 140 box gives a glyph of 42; a widget of size zero still asks for 1.
    const int glyphSize = std::max(1, int(std::min(width(), height()) * 0.3));
    // Older copies of the icon font lack the glyph: the broken picture then.
    const char32_t glyph = foundation::MaterialIcons::hasGlyph(imageNotSupported) ? imageNotSupported : brokenImage;
    foundation::MaterialIcons::paint(painter, rect(), glyph, theme.colors.onSurfaceVariant, glyphSize);
}

} // namespace quorvine::analytics
