#pragma once

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QSizeF>
#include <QString>
#include <QtGlobal>

namespace quorvine::analytics {

//! One part of a stacked percentage bar.
struct StatisticsItem
{
    QString label;
    qint64 count = 0;
    double percentage = 0;
    QColor colour;
};

//! A drawn part of a stacked bar, as fractions of the bar's width.
struct BarSegment
{
    double left = 0;
    double width = 0;
    QColor colour;
};

//! The measures of the dashboard's charts, kept apart from the widgets so
//! that each rule reads on its own.
class DashboardGeometry
{
public:
    DashboardGeometry() = delete;

    static constexpr double minimumWidth = 944;
    static constexpr double minimumHeight = 834;
    static constexpr double kpiHeight = 150;
    static constexpr double spacing = 20;
    static constexpr double trapezoidRadius = 5;
    //! The icon row stops here; the texts still print the service's K.
    static constexpr double largestViralIndex = 50;

    //! At least 944 × 834: a smaller area scrolls instead of squeezing.
    static QSizeF contentSize(QSizeF available);
    //! 219 at the smallest content, growing by 0.3 per pixel up to 360.
    static double profileRowHeight(double contentHeight);
    static double bottomRowHeight(double contentHeight);

    //! The items' shares side by side from the left, in item order, cut at
    //! the right end; items without count or share take no room.
    static QList<BarSegment> barSegments(const QList<StatisticsItem> &items);

    //! The inviter and one icon per started invited user, K kept to 0..50.
    static int personIconCount(double viralIndex);
    //! How much of the last icon is filled: 0 for a whole K.
    static double partialIconFraction(double viralIndex);

    //! The rounded funnel stage on an area `areaWidth` wide.
    static QPainterPath trapezoid(double areaWidth, double topWidth, double bottomWidth, double height,
                                  double radius = trapezoidRadius);
    //! Whole percent of `count` over `base`, half away from zero; 0 for a base below 1.
    static qint64 funnelRate(qint64 count, qint64 base);
    //! Hundredths of a percent of `count` over `base`, half away from zero;
    //! 0 for a base below 1.
    static qint64 shareHundredths(qint64 count, qint64 base);
    //! A service percentage as a fraction, kept to 0..1 (0 for not-a-number).
    static double clampedFraction(double percentage);
};

} // namespace quorvine::analytics
