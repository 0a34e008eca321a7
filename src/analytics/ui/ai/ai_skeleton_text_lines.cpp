/*
 * Draws placeholder paragraphs whose lines are as high as real text. aiTextLineHeight measures a
 * sample string, lineCount() derives the number of lines, and both sizeHint() and paintEvent() use
 * these two, so the room asked for matches the bars drawn. Nothing is cached: a new font, scale or
 * window height counts at the next call.
 */
#include "analytics/ui/ai/ai_skeleton_text_lines.h"

#include "analytics/ui/ai/ai_skeleton_block.h"
#include "foundation/ui/invalid_argument.h"
#include "foundation/ui/ui_metrics.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace quorvine::analytics {

qreal aiTextLineHeight(const QWidget *context, std::optional<int> pixelSize, std::optional<qreal> lineHeight)
{
    QFont font = context ? context->font() : QFont();
    const qreal scale = foundation::UiMetrics::scale();
    // A QFont holds its size in pixels or in points and reports -1 for the other, so the unit in
    // use is the one scaled. A pixel size must be above zero, hence the lower bound of 1.
    if (pixelSize)
        font.setPixelSize(std::max(1, int(std::lround(*pixelSize * scale))));
    else if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * scale))));
    else
        font.setPointSizeF(font.pointSizeF() * scale);
    // Latin letters, Chinese characters and digits together let the fonts of each script count
    // towards the height.
    QTextLayout layout(QStringLiteral("Ag输入0123"), font);
    layout.setTextOption(QTextOption(Qt::AlignLeft));
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(100000);
    layout.endLayout();
    const qreal height = std::max(line.height(), QFontMetricsF(font).height());
    return lineHeight ? height * *lineHeight : height;
}

AiSkeletonTextLines::AiSkeletonTextLines(QList<qreal> widths, std::optional<int> lines, std::optional<int> pixelSize,
                                         std::optional<qreal> lineHeight, QWidget *parent)
    : QWidget(parent)
    , _widths(std::move(widths))
    , _lines(lines)
    , _pixelSize(pixelSize)
    , _lineHeight(lineHeight)
{
    // paintEvent takes the line number modulo the size of this list, so an empty one would divide
    // by zero.
    if (_widths.isEmpty())
        throw foundation::InvalidArgument(QStringLiteral("widths"), QStringLiteral("[]"), QStringLiteral("不能为空"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QList<qreal> AiSkeletonTextLines::paragraphWidths()
{
    return {1.0, 0.92, 0.78, 0.96, 0.84, 0.64};
}

qreal AiSkeletonTextLines::lineHeight() const
{
    return aiTextLineHeight(this, _pixelSize, _lineHeight);
}

int AiSkeletonTextLines::lineCount() const
{
    if (_lines)
        return std::max(0, *_lines);
    const qreal height = lineHeight();
    const QWidget *top = window();
    if (height <= 0 || !top)
        return 0;
    // Rounded up to cover the whole window: 500 px at 24 px a line is 20.8, so 21 lines.
    return int(std::ceil(top->height() / height));
}

QSize AiSkeletonTextLines::sizeHint() const
{
    return QSize(100, int(std::ceil(lineCount() * lineHeight())));
}

void AiSkeletonTextLines::showEvent(QShowEvent *event)
{
    // The window is known only once shown: the count follows its height.
    QWidget::showEvent(event);
    updateGeometry();
}

void AiSkeletonTextLines::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AiSkeletonBlock::color());
    // A line of 20 px gets a bar of 12 with 4 px above and below. The widths repeat, so with six
    // of them the seventh line uses the first again.
    const qreal height = lineHeight();
    const qreal bar = height * 0.6;
    const int count = lineCount();
    for (int i = 0; i < count; ++i) {
        const qreal factor = _widths.at(i % _widths.size());
        painter.drawRoundedRect(QRectF(0, i * height + (height - bar) / 2, width() * factor, bar), 3, 3);
    }
}

} // namespace quorvine::analytics
