#pragma once

#include "analytics/data/dashboard_period.h"
#include "analytics/data/orvik_dashboard.h"

#include <QDateTime>
#include <QScrollArea>

namespace quorvine::analytics {

class AgeDistributionView;
class GenderDistributionView;
class MarriedDistributionView;

//! The loaded dashboard: the KPI band, the profile row and the source and
//! funnel cards in a box at least 944 × 834 that scrolls both ways where
//! the area is smaller. A resize only moves and resizes what is built.
class DashboardCharts final : public QScrollArea
{
    Q_OBJECT

public:
    //! `now` is the business wall time the band's texts are taken at.
    DashboardCharts(const OrvikDashboard &dashboard, const DashboardPeriod &period, const QDateTime &now,
                    QWidget *parent = nullptr);

    QWidget *content() const { return widget(); }
    double profileRowHeight() const { return _profileHeight; }
    double bottomRowHeight() const { return _bottomHeight; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layOut();

    GenderDistributionView *_gender;
    MarriedDistributionView *_married;
    AgeDistributionView *_age;
    QWidget *_profileRow;
    QWidget *_bottomRow;
    double _profileHeight = 0;
    double _bottomHeight = 0;
};

} // namespace quorvine::analytics
