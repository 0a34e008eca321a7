/*
 * Paints a still placeholder bar, reading the theme's colour anew at each paint.
 */
#include "analytics/ui/ai/ai_skeleton_block.h"

#include "foundation/ui/theme_manager.h"

#include <QPainter>

#include <algorithm>

namespace quorvine::analytics {

// A factor outside 0 to 1 is clamped, so 1.2 fills the width. The widget itself takes the full
// width on offer; only the bar is shortened, to 180 px of 300 at 0.6.
AiSkeletonBlock::AiSkeletonBlock(qreal widthFactor, int height, QWidget *parent)
    : QWidget(parent)
    , _widthFactor(std::clamp(widthFactor, 0.0, 1.0))
{
    setFixedHeight(height);
    setMinimumWidth(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QColor AiSkeletonBlock::color()
{
    QColor color = foundation::ThemeManager::instance().theme().colors.onSurface;
    color.setAlphaF(0.09f);
    return color;
}

void AiSkeletonBlock::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color());
    painter.drawRoundedRect(QRectF(0, 0, width() * _widthFactor, height()), 3, 3);
}

} // namespace quorvine::analytics
