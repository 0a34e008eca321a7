/*
 * Turns trend and target amounts into a line chart with axis labels, hover markers and a tooltip.
 * setData derives the values per series, decides which series show and fits the axis; the paths
 * wait until the next paint, which rebuilds them if data or size has changed. Mouse moves change
 * just the hovered index, so they repaint from the cached paths. toPixels is the shared mapping
 * for grid, lines, dots and markers, which keeps them aligned.
 */
#include "finance/ui/trend/trend_plot.h"

#include "finance/ui/card_surface.h"
#include "finance/ui/trend/trend_hover_tooltip.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/app_text_style.h"
#include "foundation/ui/theme.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quorvine::finance {

namespace {

constexpr qreal smoothness = 0.08;
constexpr qreal actualWidth = 1.4;
constexpr qreal targetWidth = 1.2;
constexpr qreal labelGap = 6;

//! One run of points as a cubic whose control points lie 0.08 of the span
//! between a point's neighbours before and after it; a run's ends stand in
//! for their missing neighbour.
void addSmoothRun(QPainterPath &path, const QList<QPointF> &run)
{
    // A gap at the start, or two in a row, leads to a call with no points, and first() needs one.
    if (run.isEmpty())
        return;
    path.moveTo(run.first());
    const qsizetype last = run.size() - 1;
    // For points (0,0), (100,50), (200,0) the offset is (8,4) at the first and (16,0) at the
    // second, so the first curve has the control points (8,4) and (84,50). A single point gives a
    // moveTo without a curve, which strokes nothing.
    const auto tangent = [&](qsizetype i) {
        const QPointF &before = run.at(std::max<qsizetype>(0, i - 1));
        const QPointF &after = run.at(std::min(last, i + 1));
        return (after - before) * smoothness;
    };
    for (qsizetype i = 0; i < last; ++i)
        path.cubicTo(run.at(i) + tangent(i), run.at(i + 1) - tangent(i + 1), run.at(i + 1));
}

QFont labelFont(const foundation::Theme &theme)
{
    foundation::AppTextStyle style;
    style.size = 10;
    style.weight = 400;
    return style.font(theme.font());
}

} // namespace

TrendPlot::TrendPlot(QWidget *parent)
    : QWidget(parent)
    , _tooltip(new TrendHoverTooltip(this))
    , _empty(new QLabel(emptyText, this))
{
    setObjectName(QStringLiteral("finance-trend"));
    // Qt no longer clears the background for this widget, so paintEvent must fill the full
    // rectangle, also when there is no data.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt sends moves only while a button is held, and hovering would do nothing.
    setMouseTracking(true);
    setMinimumHeight(bottomLabelHeight + 1);
    _tooltip->hide();
    _empty->setObjectName(QStringLiteral("finance-trend-empty"));
    _empty->setAlignment(Qt::AlignCenter);
    _empty->setTextFormat(Qt::PlainText);
    foundation::AppTextStyle style;
    style.size = 13;
    _empty->setFont(style.font(foundation::AppPalette::of(this).font()));
    QPalette palette = _empty->palette();
    palette.setColor(QPalette::WindowText, foundation::AppPalette::of(this).colors.onSurfaceVariant);
    _empty->setPalette(palette);
}

// Replaces the data and everything derived from it. The order matters: observed flags need the new
// trend and day, the values need the flags, and the axis needs the values' range. The hovered
// index is kept, so its readers limit it to the new count.
void TrendPlot::setData(FinanceTrend trend, QString today, FinanceTargetSeries targets)
{
    _trend = std::move(trend);
    _today = std::move(today);
    _targets = std::move(targets);
    const qsizetype count = _trend.points.size();
    // Gives the lists one entry per point, so the at(i) below stays in range even if a list
    // arrives shorter.
    for (auto &list : _targets)
        list.resize(count);

    _observed.clear();
    for (qsizetype i = 0; i < count; ++i)
        _observed.append(trendObserved(_trend, i, _today));

    // Starting from 0 keeps zero within the range handed to the axis: amounts from 300 to 500 give
    // 0 to 500, and a loss of 200 lowers the bottom to -200.
    qint64 low = 0;
    qint64 high = 0;
    const auto include = [&](qint64 value) {
        low = std::min(low, value);
        high = std::max(high, value);
    };
    const auto &series = trendSeries();
    for (std::size_t index = 0; index < series.size(); ++index) {
        const TrendSeries &line = series[index];
        QList<std::optional<qint64>> values(count);
        for (qsizetype i = 0; i < count; ++i) {
            // Sources from 3 up index the target lists, so 4 reads _targets[1]. They skip the
            // observed check, which lets targets run on through buckets where the actual lines
            // have no value.
            if (line.source >= 3) {
                values[i] = _targets[std::size_t(line.source - 3)].at(i);
            } else if (_observed.at(i)) {
                const FinanceTrendPoint &point = _trend.points.at(i);
                // Reply amounts stay within 2^53, so their difference fits.
                values[i] = line.source == 0 ? point.cashIn.fen()
                            : line.source == 1 ? point.cashOut.fen()
                                               : point.cashIn.fen() - point.cashOut.fen();
            }
        }
        _shown[index] = !line.target || std::any_of(values.cbegin(), values.cend(), [](const auto &v) { return v.has_value(); });
        if (_shown[index]) {
            for (const std::optional<qint64> &value : std::as_const(values)) {
                if (value)
                    include(*value);
            }
        }
        _values[index] = std::move(values);
    }
    _axis = trendAxis(low, high);
    // Marks the paths stale instead of building them, so several changes before one paint cost a
    // single rebuild.
    _pathsValid = false;
    _empty->setVisible(count == 0);
    syncTooltip();
    update();
}

// Dots stand in where a line cannot be seen, since one point strokes nothing. The shown check
// comes first, so a hidden series has no dots even with a single bucket.
bool TrendPlot::dotted(int series) const
{
    const std::size_t index = std::size_t(series);
    if (!_shown[index])
        return false;
    if (_trend.points.size() == 1)
        return true;
    if (!trendSeries()[index].target)
        return false;
    return std::count_if(_values[index].cbegin(), _values[index].cend(), [](const auto &v) { return v.has_value(); }) == 1;
}

// The plot without the tick labels at the left and the date labels below: 400 x 200 with a left
// width of 40 leaves 360 x 174. The floor of 1 keeps both sides positive in a tiny widget.
QRectF TrendPlot::chartArea() const
{
    const qreal left = leftWidth();
    return QRectF(left, 0, std::max<qreal>(1, width() - left), std::max<qreal>(1, height() - bottomLabelHeight));
}

// Maps (bucket index, amount) to widget pixels. The 0.5 puts a bucket in the middle of its slot:
// with 4 buckets on 360 pixels from x = 40, index 0 lands at 85 and index 1 at 175. The y axis is
// flipped, as pixels count downwards. The axis maximum must differ from its minimum, because the
// span is a divisor.
QPointF TrendPlot::toPixels(QPointF spot) const
{
    const QRectF area = chartArea();
    const qreal count = std::max<qreal>(1, qreal(_trend.points.size()));
    const qreal span = qreal(_axis.maximum) - qreal(_axis.minimum);
    const qreal x = area.left() + (spot.x() + 0.5) / count * area.width();
    const qreal y = area.bottom() - (spot.y() - qreal(_axis.minimum)) / span * area.height();
    return {x, y};
}

void TrendPlot::rebuildPaths()
{
    _labelFont = labelFont(foundation::AppPalette::of(this));
    for (std::size_t index = 0; index < _paths.size(); ++index) {
        QPainterPath path;
        if (_shown[index]) {
            QList<std::optional<qreal>> values;
            values.reserve(_values[index].size());
            for (const std::optional<qint64> &value : _values[index])
                values.append(value ? std::optional<qreal>(qreal(*value)) : std::nullopt);
            QList<QPointF> run;
            // An empty spot ends the current run, so the line breaks there instead of bridging the
            // gap.
            for (const std::optional<QPointF> &spot : trendLineSpots(values)) {
                if (!spot) {
                    addSmoothRun(path, run);
                    run.clear();
                } else {
                    run.append(toPixels(*spot));
                }
            }
            // The last run has no gap after it to flush it.
            addSmoothRun(path, run);
        }
        // Also stores the empty path of a hidden series, which removes the one from earlier data.
        _paths[index] = std::move(path);
    }
    _bottomLabels.clear();
    for (const FinanceTrendPoint &point : std::as_const(_trend.points))
        _bottomLabels.append(chartDate(point.bucketDate, _trend.granularity));
    _pathsValid = true;
}

// Paints from back to front: background, grid, labels, lines, hover. The background comes before
// the early return because an empty plot still has to cover its area.
void TrendPlot::paintEvent(QPaintEvent *)
{
    const foundation::Theme &theme = foundation::AppPalette::of(this);
    QPainter painter(this);
    painter.fillRect(rect(), CardSurface::fill(this));
    const QColor secondary = theme.colors.onSurfaceVariant;
    const qsizetype count = _trend.points.size();
    if (count == 0)
        return;
    if (!_pathsValid)
        rebuildPaths();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = chartArea();

    painter.setPen(QPen(foundation::withOpacity(theme.colors.outline, 0.35), 0.6));
    for (qsizetype i = 0; i < count; ++i) {
        const qreal x = toPixels(QPointF(qreal(i), 0)).x();
        painter.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
    }

    painter.setFont(_labelFont);
    painter.setPen(secondary);
    const QFontMetricsF metrics(_labelFont);
    const qreal lineHeight = metrics.height();
    for (const qint64 tick : _axis.ticks()) {
        const qreal y = toPixels(QPointF(0, qreal(tick))).y();
        const qreal top = std::clamp(y - lineHeight / 2, 0.0, std::max(0.0, area.bottom() - lineHeight));
        painter.drawText(QRectF(0, top, area.left() - labelGap, lineHeight), Qt::AlignRight | Qt::AlignVCenter,
                         _axis.label(tick));
    }
    const qreal slot = area.width() / qreal(count);
    const qreal room = std::max<qreal>(1, slot - 4);
    for (qsizetype i = 0; i < count; ++i) {
        const QString &text = _bottomLabels.at(i);
        const qreal textWidth = metrics.horizontalAdvance(text);
        // Shrinks a date label that is wider than its slot less 4: 12 buckets on 360 pixels leave
        // 26, so a label 39 wide is scaled to two thirds.
        const qreal scale = textWidth > room ? room / textWidth : 1;
        const qreal centre = toPixels(QPointF(qreal(i), 0)).x();
        painter.save();
        // Moving the origin to the label's centre before scaling makes it shrink in place instead
        // of sliding sideways.
        painter.translate(centre, area.bottom() + bottomLabelHeight / 2.0);
        painter.scale(scale, scale);
        painter.drawText(QRectF(-textWidth / 2 - 1, -lineHeight / 2, textWidth + 2, lineHeight), Qt::AlignCenter, text);
        painter.restore();
    }

    const auto &series = trendSeries();
    // Actual lines first, then the targets, each kind in table order.
    for (const bool targets : {false, true}) {
        for (std::size_t index = 0; index < series.size(); ++index) {
            const TrendSeries &line = series[index];
            if (line.target != targets || !_shown[index])
                continue;
            QPen pen(line.color, line.target ? targetWidth : actualWidth);
            // Dash lengths count in pen widths, so dividing by the width gives 4 pixels on and 3
            // off.
            if (line.target)
                pen.setDashPattern({4 / targetWidth, 3 / targetWidth});
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(_paths[index]);
            if (dotted(int(index))) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(line.color);
                for (qsizetype i = 0; i < count; ++i) {
                    if (_values[index].at(i))
                        painter.drawEllipse(toPixels(QPointF(qreal(i), qreal(*_values[index].at(i)))), 4, 4);
                }
            }
        }
    }

    if (_hovered >= 0) {
        // New data may have fewer buckets than the kept index, and at() below needs a valid one.
        const qsizetype hovered = std::min<qsizetype>(_hovered, count - 1);
        const qreal x = toPixels(QPointF(qreal(hovered), 0)).x();
        painter.setPen(QPen(theme.colors.outline, 1));
        painter.drawLine(QPointF(x, area.bottom()), QPointF(x, area.top()));
        for (std::size_t index = 0; index < series.size(); ++index) {
            const std::optional<qint64> &value = _values[index].at(hovered);
            if (!_shown[index] || !value)
                continue;
            painter.setPen(QPen(series[index].color, 1.4));
            painter.setBrush(theme.colors.surface);
            painter.drawEllipse(toPixels(QPointF(qreal(hovered), qreal(*value))), 3, 3);
        }
    }
}

// Moves within the same bucket end at the comparison, so they cost neither a tooltip layout nor a
// repaint.
bool TrendPlot::hoverAt(QPointF position)
{
    const int count = int(_trend.points.size());
    if (count == 0)
        return false;
    const int index = trendHoveredIndex(position.x(), width(), leftWidth(), count);
    if (index == _hovered)
        return false;
    _hovered = index;
    syncTooltip();
    update();
    return true;
}

void TrendPlot::clearHover()
{
    if (_hovered < 0)
        return;
    _hovered = -1;
    syncTooltip();
    update();
}

void TrendPlot::mouseMoveEvent(QMouseEvent *event)
{
    hoverAt(event->position());
    // QWidget's handler ignores the event, so the move also reaches the parent.
    QWidget::mouseMoveEvent(event);
}

void TrendPlot::leaveEvent(QEvent *event)
{
    clearHover();
    QWidget::leaveEvent(event);
}

// Paths are stored in pixels, so a new size makes them stale. The tooltip is laid out again too,
// because its wrapping and position depend on the width.
void TrendPlot::resizeEvent(QResizeEvent *event)
{
    _pathsValid = false;
    _empty->setGeometry(rect());
    syncTooltip();
    QWidget::resizeEvent(event);
}

// Brings the tooltip in line with the hovered bucket, after a change of hover, data or size. It
// lists a value for every series, including targets whose line is hidden.
void TrendPlot::syncTooltip()
{
    const qsizetype count = _trend.points.size();
    if (_hovered < 0 || count == 0) {
        _tooltip->hide();
        return;
    }
    // A newer trend may have fewer buckets than the hovered index.
    const qsizetype index = std::min<qsizetype>(_hovered, count - 1);
    const FinanceTrendPoint &point = _trend.points.at(index);
    QStringList values;
    for (const TrendSeries &line : trendSeries())
        values.append(trendSeriesValue(index, _observed.at(index), point, line.source, _targets));
    const qreal chartWidth = width();
    // Has to come before boxSize, since the box's width decides where its left edge goes.
    _tooltip->setContent(trendTooltipTitle(point.bucketDate, _trend.granularity), values, chartWidth);
    const QSizeF box = _tooltip->boxSize();
    // The range from -0.5 to count - 0.5 matches the half-bucket offset in toPixels, so the box is
    // centred on the hover line.
    const qreal centre = trendSpotCenterX(chartWidth, leftWidth(), qreal(count) - 0.5, -0.5, qreal(index));
    const qreal left = trendTooltipLeft(centre, box.width(), chartWidth);
    // None of these arguments depends on the bucket, so the box keeps its height on the chart
    // while the pointer moves sideways.
    const qreal top = trendTooltipTop(height(), qreal(_axis.maximum), qreal(_axis.minimum), qreal(_axis.maximum), 0);
    _tooltip->move(int(std::round(left)), int(std::round(top)));
    _tooltip->show();
    _tooltip->raise();
}

} // namespace quorvine::finance
