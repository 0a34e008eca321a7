/*
 * Measures a title and one text row per trend series, then paints them with legend marks in a
 * rounded box. setContent does the layout: it picks the fonts, wraps the texts to the chart's
 * width, stores their rectangles and resizes the widget. paintEvent reuses those fonts and
 * rectangles, so content has to be set before the box has anything to show or boxSize means
 * anything.
 */
#include "finance/ui/trend/trend_hover_tooltip.h"

#include "finance/ui/trend/trend_geometry.h"
#include "finance/ui/trend/trend_legend_mark.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/app_text_style.h"
#include "foundation/ui/theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace quorvine::finance {

namespace {

constexpr qreal sidePadding = 16;
constexpr qreal verticalPadding = 8;
constexpr qreal rowGap = 4;
constexpr qreal markRoom = TrendLegendMark::size + 5;
// Shared by measuring and drawing; with different flags a text could wrap differently from the
// rectangle made for it.
constexpr int textFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

QFont styled(const foundation::Theme &theme, qreal size, int weight)
{
    foundation::AppTextStyle style;
    style.size = size;
    style.weight = weight;
    return style.font(theme.font());
}

} // namespace

TrendHoverTooltip::TrendHoverTooltip(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("finance-trend-tooltip"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TrendHoverTooltip::setContent(const QString &title, const QStringList &values, qreal chartWidth)
{
    const foundation::Theme &theme = foundation::AppPalette::of(this);
    _titleFont = styled(theme, 11, 600);
    _rowFont = styled(theme, 10, 400);
    _title = title;
    _rows.clear();
    const auto &series = trendSeries();
    // value() gives an empty string past the end of the list, so a missing value leaves just the
    // label.
    for (std::size_t index = 0; index < series.size(); ++index)
        _rows.append(series[index].label + QStringLiteral("：") + values.value(qsizetype(index)));

    const QFontMetricsF titleMetrics(_titleFont);
    const QFontMetricsF rowMetrics(_rowFont);
    const qreal titleRoom = std::max<qreal>(1, chartWidth - 2 * sidePadding);
    // Rows lose another 15 to the mark and its gap. The floor of 1 keeps the wrapping width
    // positive on a very narrow chart.
    const qreal rowRoom = std::max<qreal>(1, chartWidth - 2 * sidePadding - markRoom);
    const QRectF titleBounds = titleMetrics.boundingRect(QRectF(0, 0, titleRoom, 1e6), textFlags, _title);
    _titleRect = QRectF(sidePadding, verticalPadding, titleBounds.width(), titleBounds.height());

    qreal widest = 0;
    qreal y = _titleRect.bottom();
    _rowRects.clear();
    // Stacks the rows downwards. With a title 14 high the first row starts at 8 + 14 + 4 = 26; a
    // text 12 high ends it at 38 and the next starts at 42. Six such rows end at 118, and the
    // bottom padding makes the box 126 high.
    for (const QString &row : std::as_const(_rows)) {
        const QRectF bounds = rowMetrics.boundingRect(QRectF(0, 0, rowRoom, 1e6), textFlags, row);
        y += rowGap;
        const qreal height = std::max<qreal>(bounds.height(), TrendLegendMark::size);
        _rowRects.append(QRectF(sidePadding + markRoom, y, bounds.width(), height));
        widest = std::max(widest, bounds.width());
        y += height;
    }
    const qreal width = std::max(titleBounds.width(), widest + markRoom) + 2 * sidePadding;
    _box = QSizeF(width, y - verticalPadding + 2 * verticalPadding);
    // Rounded up, as a widget has whole pixels and rounding down would cut the box's edge.
    resize(int(std::ceil(_box.width())), int(std::ceil(_box.height())));
    update();
}

void TrendHoverTooltip::paintEvent(QPaintEvent *)
{
    const foundation::Theme &theme = foundation::AppPalette::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(QPointF(0, 0), _box), 4, 4);
    painter.fillPath(box, theme.colors.surfaceContainerHighest);

    painter.setPen(theme.colors.onSurface);
    painter.setFont(_titleFont);
    painter.drawText(_titleRect, textFlags, _title);
    painter.setFont(_rowFont);
    const auto &series = trendSeries();
    for (qsizetype index = 0; index < _rowRects.size(); ++index) {
        const QRectF &text = _rowRects.at(index);
        // Centres the mark on the text's height, capped at 14 so that it stays by the first line
        // of a wrapped row: a text 12 high puts it 1 below the top, one 24 high puts it 2 below.
        const QRectF mark(text.left() - markRoom, text.top() + (std::min<qreal>(text.height(), 14) - TrendLegendMark::size) / 2,
                          TrendLegendMark::size, TrendLegendMark::size);
        // Rows were appended in series order, so a row's index also finds its colour and kind.
        const TrendSeries &line = series[std::size_t(index)];
        TrendLegendMark::paint(painter, mark, line.color, line.target);
        painter.setPen(theme.colors.onSurface);
        painter.drawText(text, textFlags, _rows.at(index));
    }
}

} // namespace quorvine::finance
