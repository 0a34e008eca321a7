#pragma once

#include "finance/data/finance_targets.h"
#include "finance/data/finance_trend.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>

#include <array>
#include <optional>

namespace quorvine::finance {

// The pure side of the trend plot: series, axis, line points, positions and
// texts, so the widget only draws what these functions decide.

//! One of the six lines of the trend, in legend and tooltip order.
struct TrendSeries
{
    QString label;
    QColor color;
    //! 0 cash in, 1 cash out, 2 cash in minus cash out; 3 to 5 the target
    //! lists 0 to 2.
    int source = 0;
    bool target = false;
};

const std::array<TrendSeries, 6> &trendSeries();

//! The vertical axis in fen.
struct TrendAxis
{
    qint64 minimum = 0;
    qint64 maximum = 100;
    qint64 step = 100;
    //! Labels in units of 万 (1,000,000 fen).
    bool tenThousands = false;

    //! The text of `value` under this axis: "1500", "-2万", "0".
    QString label(qint64 value) const;
    //! The values labelled on the left, from the minimum to the maximum.
    QList<qint64> ticks() const;
    //! The width the left labels take: 6.5 px per character of the longer end
    //! label, plus 12.
    qreal leftWidth() const;
};

//! The axis of values from `minimum` to `maximum` (minimum <= 0 <= maximum),
//! 1 to 5 steps of 1, 2 or 5 times a power of ten. Saturates at the 64-bit
//! range instead of overflowing.
TrendAxis trendAxis(qint64 minimum, qint64 maximum);

//! The points of one line in chart units (bucket i at x = i): every run of
//! present values extended flat by half a slot on both sides, runs separated
//! by a gap (none), no gap after the last run.
QList<std::optional<QPointF>> trendLineSpots(const QList<std::optional<qreal>> &values);

//! The pixel centre of bucket `index` for an x range `minimumX` to `maximumX`.
qreal trendSpotCenterX(qreal width, qreal leftWidth, qreal maximumX, qreal minimumX, qreal index);
//! The top of the tooltip over a chart `height` tall whose bottom 26 px are labels.
qreal trendTooltipTop(qreal height, qreal maximumY, qreal minimumY, qreal value, qreal boxHeight);
//! The left edge of a tooltip `width` wide centred at `centerX`, kept inside
//! 0 first and then the chart's right edge.
qreal trendTooltipLeft(qreal centerX, qreal width, qreal chartWidth);

//! The bucket under the pointer at pixel `x`: its x in chart units rounded
//! half away from zero, clamped to 0 ... count - 1; -1 without buckets.
int trendHoveredIndex(qreal x, qreal chartWidth, qreal leftWidth, int count);

//! Whether bucket `index` has actual values: it and the trend have begun by `today`.
bool trendObserved(const FinanceTrend &trend, qsizetype index, const QString &today);

//! The value of one series at a bucket as yuan text, or "暂无数据".
QString trendSeriesValue(qsizetype index, bool observed, const FinanceTrendPoint &point, int source,
                         const FinanceTargetSeries &targets);

//! "2026年5月" for "MONTH", else "5月3日"; an unreadable date as it came.
QString chartDate(const QString &date, const QString &granularity);
//! "5月3日（周日）" for "DAY", "4月27日当周" for "WEEK", "2026年5月" for "MONTH".
QString trendTooltipTitle(const QString &date, const QString &granularity);

} // namespace quorvine::finance
