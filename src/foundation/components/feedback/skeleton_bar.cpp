/*
 * Paints one rounded bar centred vertically in a line box of fixed height. The static lineHeight()
 * measures a height that can be passed to the constructor, which fixes the widget to it, while
 * barRect() works out the bar from the current size at each paint. The colour is also read from
 * the palette at each paint.
 */
#include "foundation/components/feedback/skeleton_bar.h"

#include "foundation/ui/app_palette.h"
#include "foundation/ui/theme.h"
#include "foundation/ui/ui_metrics.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace quorvine::foundation {

SkeletonBar::SkeletonBar(qreal widthFactor, qreal lineHeight, QWidget *parent)
    : QWidget(parent)
    , _widthFactor(std::clamp<qreal>(widthFactor, 0, 1))
    , _lineHeight(lineHeight)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(static_cast<int>(std::ceil(lineHeight)));
}

QRectF SkeletonBar::barRect() const
{
    // A line height of 20 gives a bar 14 high starting at 3; a width of 200 with factor 0.6 makes
    // it 120 wide.
    const qreal height = _lineHeight * 0.7;
    return QRectF(0, (this->height() - height) / 2, width() * _widthFactor, height);
}

QSize SkeletonBar::sizeHint() const
{
    return QSize(100, static_cast<int>(std::ceil(_lineHeight)));
}

qreal SkeletonBar::lineHeight(const QWidget *context)
{
    QFont font = AppPalette::of(context).font();
    // A font sized in points reports -1 here, so 14 stands in. At scale 1.25 that is 17.5, rounded
    // to 18; the floor of 1 keeps the size valid for Qt.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(font.pixelSize() > 0 ? font.pixelSize() * UiMetrics::scale()
                                                                                    : 14 * UiMetrics::scale()))));
    QTextLayout layout(QStringLiteral("Ag收支0123"), font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    return line.isValid() ? line.height() : QFontMetricsF(font).height();
}

void SkeletonBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(AppPalette::of(this).colors.onSurface, 0.09));
    painter.drawRoundedRect(barRect(), 3, 3);
}

} // namespace quorvine::foundation
