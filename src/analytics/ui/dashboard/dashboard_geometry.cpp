/*
 * Works out sizes, bar segments, icon fills, funnel outlines and rounded rates from plain numbers,
 * without widgets or stored state. Service values pass through clamps first, so a negative,
 * oversized or not-a-number input still gives something drawable. Ratios of counts share one
 * integer rounding helper.
 */
#include "analytics/ui/dashboard/dashboard_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorvine::analytics {

namespace {

//! Rounds numerator / denominator (denominator above 0) half away from zero,
//! in 128 bits so that no 64-bit count overflows.
qint64 roundedQuotient(__int128 numerator, __int128 denominator)
{
    // Rounding works on the magnitude and the sign returns at the end: 5 / 2 gives (10 + 2) / 4 =
    // 3, and -5 / 2 gives -3.
    const bool negative = numerator < 0;
    const __int128 magnitude = negative ? -numerator : numerator;
    const __int128 quotient = (2 * magnitude + denominator) / (2 * denominator);
    const __int128 limit = std::numeric_limits<qint64>::max();
    // A quotient beyond qint64 is held at its largest value before the narrowing cast.
    const qint64 bounded = qint64(std::min(quotient, limit));
    return negative ? -bounded : bounded;
}

double clampedViralIndex(double viralIndex)
{
    // The negated test also catches not-a-number, which compares false with everything.
    if (!(viralIndex > 0))
        return 0;
    return std::min(viralIndex, DashboardGeometry::largestViralIndex);
}

} // namespace

QSizeF DashboardGeometry::contentSize(QSizeF available)
{
    return {std::max(minimumWidth, available.width()), std::max(minimumHeight, available.height())};
}

double DashboardGeometry::profileRowHeight(double contentHeight)
{
    // The 360 limit is reached at a content height of 1304, since 470 * 0.3 + 219 = 360.
    return std::clamp((contentHeight - minimumHeight) * 0.3 + 219, 219.0, 360.0);
}

double DashboardGeometry::bottomRowHeight(double contentHeight)
{
    // Takes what the other two rows and the two gaps leave: 834 - 150 - 219 - 40 = 425 at the
    // smallest content.
    return contentHeight - kpiHeight - profileRowHeight(contentHeight) - 2 * spacing;
}

QList<BarSegment> DashboardGeometry::barSegments(const QList<StatisticsItem> &items)
{
    QList<BarSegment> segments;
    double sum = 0;
    for (const StatisticsItem &item : items) {
        if (item.count < 1 || !(item.percentage > 0))
            continue;
        const double left = std::clamp(sum, 0.0, 1.0);
        if (left >= 1)
            break;
        const double share = clampedFraction(item.percentage);
        // Shares of 60, 30 and 20 % give widths of about 0.6, 0.3 and 0.1: the last is cut to the
        // room left.
        const double width = std::min(share, 1 - left);
        if (width > 0)
            segments.append({left, width, item.colour});
        sum += share;
    }
    return segments;
}

int DashboardGeometry::personIconCount(double viralIndex)
{
    // K = 2.3 gives 3 + 1 = 4 icons, and K = 0 leaves just the inviter.
    return int(std::ceil(clampedViralIndex(viralIndex))) + 1;
}

double DashboardGeometry::partialIconFraction(double viralIndex)
{
    const double k = clampedViralIndex(viralIndex);
    return k - std::floor(k);
}

QPainterPath DashboardGeometry::trapezoid(double areaWidth, double topWidth, double bottomWidth, double height,
                                          double radius)
{
    const double o = (areaWidth - topWidth) / 2;
    // Both edges are centred: o is the left end of the top edge, b that of the bottom one.
    const double b = o + (topWidth - bottomWidth) / 2;
    const double r = radius;
    const double d = 2 * r;
    QPainterPath path;
    // Each corner is a quarter circle whose bounding square touches both edges.
    path.moveTo(o + r, 0);
    path.lineTo(o + topWidth - r, 0);
    // A negative sweep runs clockwise in Qt, matching the direction of the outline.
    path.arcTo(o + topWidth - d, 0, d, d, 90, -90);
    path.lineTo(b + bottomWidth, height - r);
    path.arcTo(b + bottomWidth - d, height - d, d, d, 0, -90);
    path.lineTo(b + r, height);
    path.arcTo(b, height - d, d, d, 270, -90);
    path.lineTo(o, r);
    path.arcTo(o, 0, d, d, 180, -90);
    path.closeSubpath();
    return path;
}

qint64 DashboardGeometry::funnelRate(qint64 count, qint64 base)
{
    if (base < 1)
        return 0;
    // Widening before the product keeps 100 * count from overflowing 64 bits.
    return roundedQuotient(__int128(100) * count, base);
}

qint64 DashboardGeometry::shareHundredths(qint64 count, qint64 base)
{
    if (base < 1)
        return 0;
    return roundedQuotient(__int128(10000) * count, base);
}

double DashboardGeometry::clampedFraction(double percentage)
{
    if (!(percentage > 0))
        return 0;
    return std::min(percentage, 100.0) / 100;
}

} // namespace quorvine::analytics
