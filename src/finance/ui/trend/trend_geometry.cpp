/*
 * Turns trend amounts and dates into axis ranges, line points, pixel positions and display texts
 * without touching a widget or keeping mutable state. Amounts are whole fen, and sums, differences
 * and steps are computed in 128 bits, then clamped to 64 on the way out. Horizontally, bucket i
 * sits at x = i and owns the slot from i - 0.5 to i + 0.5, a convention shared by the line points
 * and the hover lookup.
 */
#include "finance/ui/trend/trend_geometry.h"

#include "finance/models/finance_time.h"
#include "foundation/failure.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorvine::finance {

namespace {

using Wide = __int128;

// 10,000 yuan of 100 fen each.
constexpr qint64 tenThousandFen = 1'000'000;
constexpr qint64 yuanFen = 100;

qint64 saturated(Wide value)
{
    constexpr Wide lowest = std::numeric_limits<qint64>::min();
    constexpr Wide highest = std::numeric_limits<qint64>::max();
    return static_cast<qint64>(std::clamp(value, lowest, highest));
}

// C++ division truncates toward zero, so a negative inexact quotient needs one less: -150 by 100
// gives -1, then -2. `by` must not be zero.
Wide floorDiv(Wide value, Wide by)
{
    Wide quotient = value / by;
    if (value % by != 0 && (value < 0) != (by < 0))
        --quotient;
    return quotient;
}

// Only a positive inexact quotient is raised: 250 by 100 gives 3, while -150 by 100 is already
// rounded up to -1.
Wide ceilDiv(Wide value, Wide by)
{
    Wide quotient = value / by;
    if (value % by != 0 && (value < 0) == (by < 0))
        ++quotient;
    return quotient;
}

std::optional<QDate> readDate(const QString &text)
{
    try {
        return parseFinanceDate(text).date();
    } catch (const foundation::Failure &) {
        return std::nullopt;
    }
}

} // namespace

// Each target entry follows its actual one, shares its colour and has its source plus 3. The array
// is built once, so the reference stays valid.
const std::array<TrendSeries, 6> &trendSeries()
{
    static const std::array<TrendSeries, 6> series{{
        {QStringLiteral("实际收入"), QColor(0xEC4300), 0, false},
        {QStringLiteral("目标收入"), QColor(0xEC4300), 3, true},
        {QStringLiteral("实际支出"), QColor(0x0077FF), 1, false},
        {QStringLiteral("目标支出"), QColor(0x0077FF), 4, true},
        {QStringLiteral("实际利润"), QColor(0x00C89D), 2, false},
        {QStringLiteral("目标利润"), QColor(0x00C89D), 5, true},
    }};
    return series;
}

// The division drops no remainder for multiples of trendAxis()'s step, since that step is a
// multiple of the unit. Ends clamped to the 64-bit range may be cut.
QString TrendAxis::label(qint64 value) const
{
    if (tenThousands && value != 0)
        return QString::number(value / tenThousandFen) + QStringLiteral("万");
    return QString::number(value / yuanFen);
}

QList<qint64> TrendAxis::ticks() const
{
    // The wide counter cannot overflow when the last step passes the 64-bit maximum. Six values
    // suffice for five steps.
    QList<qint64> values;
    for (Wide value = minimum; value <= maximum && values.size() < 6; value += step)
        values.append(static_cast<qint64>(value));
    return values;
}

qreal TrendAxis::leftWidth() const
{
    const qsizetype longest = std::max(label(minimum).size(), label(maximum).size());
    return qreal(longest) * 6.5 + 12;
}

// For 0 to 123,400 fen the rough step is 30,850 and the power 10,000; 1 and 2 times it are too
// small, so the step is 50,000 and the axis ends at 150,000, labelled 0, 500, 1000 and 1500.
TrendAxis trendAxis(qint64 minimum, qint64 maximum)
{
    TrendAxis axis;
    const Wide low = minimum;
    const Wide high = maximum;
    // Negating in 128 bits keeps the smallest 64-bit value from overflowing.
    const Wide largest = std::max(low < 0 ? -low : low, high < 0 ? -high : high);
    axis.tenThousands = largest >= tenThousandFen;
    const Wide unit = axis.tenThousands ? tenThousandFen : yuanFen;

    const long double rough = static_cast<long double>(high - low) / 4;
    Wide step = unit;
    if (rough > static_cast<long double>(unit)) {
        // The largest power of ten not above the rough step, by multiplication,
        // so exact powers never land one decade low.
        Wide power = 1;
        while (static_cast<long double>(power * 10) <= rough)
            power *= 10;
        // The loop above stopped with 10 * power above the rough step, so a candidate always fits.
        for (const Wide candidate : {power, 2 * power, 5 * power, 10 * power}) {
            if (static_cast<long double>(candidate) >= rough) {
                step = candidate;
                break;
            }
        }
    }
    const Wide axisMinimum = floorDiv(low, step) * step;
    Wide axisMaximum = ceilDiv(high, step) * step;
    // With all values zero both ends meet; one step of height keeps divisions by the range, as in
    // trendTooltipTop(), from dividing by zero.
    if (axisMaximum == axisMinimum)
        axisMaximum = axisMinimum + step;
    axis.minimum = saturated(axisMinimum);
    axis.maximum = saturated(axisMaximum);
    axis.step = saturated(step);
    return axis;
}

// Values 5, none, 7, 8 give (-0.5, 5), (0, 5), (0.5, 5), a gap, then (1.5, 7), (2, 7), (3, 8),
// (3.5, 8). A lone value thus still draws a line one slot wide.
QList<std::optional<QPointF>> trendLineSpots(const QList<std::optional<qreal>> &values)
{
    QList<std::optional<QPointF>> spots;
    const qsizetype count = values.size();
    qsizetype index = 0;
    while (index < count) {
        if (!values.at(index)) {
            ++index;
            continue;
        }
        if (!spots.isEmpty())
            spots.append(std::nullopt);
        const qsizetype first = index;
        while (index < count && values.at(index))
            ++index;
        const qsizetype last = index - 1;
        spots.append(QPointF(qreal(first) - 0.5, *values.at(first)));
        for (qsizetype i = first; i <= last; ++i)
            spots.append(QPointF(qreal(i), *values.at(i)));
        spots.append(QPointF(qreal(last) + 0.5, *values.at(last)));
    }
    return spots;
}

// The maximum comes before the minimum in the parameters, and the two must differ.
qreal trendSpotCenterX(qreal width, qreal leftWidth, qreal maximumX, qreal minimumX, qreal index)
{
    return leftWidth + (index - minimumX) / (maximumX - minimumX) * std::max<qreal>(1, width - leftWidth);
}

qreal trendTooltipTop(qreal height, qreal maximumY, qreal minimumY, qreal value, qreal boxHeight)
{
    const qreal free = std::max<qreal>(1, height - 26);
    // The box's bottom sits 16 px above the point, unless that would push its top above the chart.
    return std::max<qreal>(0, free - (value - minimumY) / (maximumY - minimumY) * free - boxHeight - 16);
}

// The right edge is applied last, so a box wider than the chart gets a negative left: width 80 in
// a chart of 60 gives -20.
qreal trendTooltipLeft(qreal centerX, qreal width, qreal chartWidth)
{
    qreal left = std::max<qreal>(0, centerX - width / 2);
    if (left + width > chartWidth)
        left = chartWidth - width;
    return left;
}

int trendHoveredIndex(qreal x, qreal chartWidth, qreal leftWidth, int count)
{
    if (count <= 0)
        return -1;
    const qreal drawing = std::max<qreal>(1, chartWidth - leftWidth);
    // With 400 px for 4 buckets, 100 px past the labels gives 0.5 and so bucket 1: a slot border
    // belongs to the right-hand bucket.
    const qreal units = (x - leftWidth) * count / drawing - 0.5;
    // std::round rounds halves away from zero.
    const qreal rounded = std::round(std::clamp<qreal>(units, -1, count));
    return int(std::clamp<qreal>(rounded, 0, count - 1));
}

bool trendObserved(const FinanceTrend &trend, qsizetype index, const QString &today)
{
    if (index < 0 || index >= trend.points.size())
        return false;
    // ISO dates sort as text in calendar order, so no parsing is needed.
    return trend.points.at(index).bucketDate <= today && trend.startDate <= today;
}

QString trendSeriesValue(qsizetype index, bool observed, const FinanceTrendPoint &point, int source,
                         const FinanceTargetSeries &targets)
{
    const QString missing = QStringLiteral("暂无数据");
    if (source < 3) {
        if (!observed)
            return missing;
        // Widened first, because cash in minus cash out can leave the 64-bit range.
        const Wide in = point.cashIn.fen();
        const Wide out = point.cashOut.fen();
        const Wide value = source == 0 ? in : source == 1 ? out : in - out;
        return FinanceMoney(saturated(value)).yuan();
    }
    // Targets ignore `observed`, so future buckets show them too. Lists may be empty or short,
    // hence the bounds check.
    const auto &list = targets[std::size_t(std::clamp(source - 3, 0, 2))];
    if (index < 0 || index >= list.size() || !list.at(index))
        return missing;
    return FinanceMoney(*list.at(index)).yuan();
}

QString chartDate(const QString &date, const QString &granularity)
{
    const std::optional<QDate> day = readDate(date);
    if (!day)
        return date;
    if (granularity == QStringLiteral("MONTH"))
        return QStringLiteral("%1年%2月").arg(day->year()).arg(day->month());
    return QStringLiteral("%1月%2日").arg(day->month()).arg(day->day());
}

QString trendTooltipTitle(const QString &date, const QString &granularity)
{
    const QString base = chartDate(date, granularity);
    if (granularity == QStringLiteral("WEEK"))
        return base + QStringLiteral("当周");
    if (granularity == QStringLiteral("MONTH"))
        return base;
    const std::optional<QDate> day = readDate(date);
    if (!day)
        return base;
    static const QString weekdays = QStringLiteral("一二三四五六日");
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday, so Sunday reads index 6, the last
    // character.
    return base + QStringLiteral("（周") + weekdays.at(day->dayOfWeek() - 1) + QStringLiteral("）");
}

} // namespace quorvine::finance
