/*
 * Builds the dashboard's cards once, in three rows inside one content widget, and from then on
 * only resizes them. The constructor and each resize event end in the same layout pass, which
 * turns the size of the scroll area into a content size and two row heights. That pass works on
 * the content widget, the rows and the profile cards, so they must all exist before it first runs.
 */
#include "analytics/ui/dashboard/dashboard_charts.h"

#include "analytics/ui/dashboard/age_distribution_view.h"
#include "analytics/ui/dashboard/dashboard_geometry.h"
#include "analytics/ui/dashboard/gender_distribution_view.h"
#include "analytics/ui/dashboard/married_distribution_view.h"
#include "analytics/ui/dashboard/user_source_detail_card.h"
#include "analytics/ui/dashboard/user_statistics_layout.h"
#include "analytics/ui/dashboard/user_transform_card.h"

#include <QBoxLayout>
#include <QResizeEvent>

namespace quorvine::analytics {

DashboardCharts::DashboardCharts(const OrvikDashboard &dashboard, const DashboardPeriod &period,
                                 const QDateTime &now, QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("dashboard-scroll"));
    setFrameShape(QFrame::NoFrame);
    // The content keeps the size that layOut() fixes; the scroll area does not stretch it to the
    // viewport.
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("dashboard-content"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(DashboardGeometry::spacing));
    column->addWidget(new UserStatisticsLayout(dashboard.kpi, period, now, content));

    const DashboardUserProfile &profile = dashboard.userProfile;
    // A starting height for the profile cards, which layOut() replaces before the constructor
    // returns.
    const double initial = DashboardGeometry::profileRowHeight(DashboardGeometry::minimumHeight);
    _profileRow = new QWidget(content);
    _profileRow->setObjectName(QStringLiteral("dashboard-profile-row"));
    auto *profileLayout = new QHBoxLayout(_profileRow);
    profileLayout->setContentsMargins(0, 0, 0, 0);
    profileLayout->setSpacing(int(DashboardGeometry::spacing));
    const DashboardGenderDistribution &gender = profile.genderDistribution;
    _gender = new GenderDistributionView(initial, gender.maleUsersPercentage, gender.femaleUsersPercentage,
                                         gender.unknownUsersPercentage, _profileRow);
    _married = new MarriedDistributionView(initial, profile.marriedDistribution, profile.rangeNewUsers, _profileRow);
    _age = new AgeDistributionView(initial, profile.ageDistribution, profile.rangeNewUsers, _profileRow);
    profileLayout->addWidget(_gender);
    profileLayout->addWidget(_married);
    // The one card here with a stretch factor, so it takes the extra width as the row grows.
    profileLayout->addWidget(_age, 1);
    column->addWidget(_profileRow);

    _bottomRow = new QWidget(content);
    _bottomRow->setObjectName(QStringLiteral("dashboard-bottom-row"));
    auto *bottomLayout = new QHBoxLayout(_bottomRow);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->setSpacing(int(DashboardGeometry::spacing));
    bottomLayout->addWidget(new UserSourceDetailCard(dashboard.userOriginAndPayment,
                                                     dashboard.conversionFunnel.rangeLoginUsers, _bottomRow),
                            1);
    bottomLayout->addWidget(new UserTransformCard(dashboard.conversionFunnel, _bottomRow), 1);
    column->addWidget(_bottomRow);
    // Hands the content to the scroll area, which owns it from here. layOut() sizes it through
    // widget(), so this has to come first.
    setWidget(content);
    layOut();
}

void DashboardCharts::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    layOut();
}

// The maximum viewport size does not change when a scroll bar appears, so showing one cannot alter
// the sizes and start another round of layout.
void DashboardCharts::layOut()
{
    // Measured without scroll bars: they show only when the box is larger.
    const QSizeF size = DashboardGeometry::contentSize(QSizeF(maximumViewportSize()));
    _profileHeight = DashboardGeometry::profileRowHeight(size.height());
    _bottomHeight = DashboardGeometry::bottomRowHeight(size.height());
    _gender->setChartHeight(_profileHeight);
    _married->setChartHeight(_profileHeight);
    _age->setChartHeight(_profileHeight);
    // Rounded in the same way as the age card's own height, so that row and card agree: 250.5
    // gives 251 for both.
    _profileRow->setFixedHeight(qRound(_profileHeight));
    _bottomRow->setFixedHeight(qRound(_bottomHeight));
    widget()->setFixedSize(size.toSize());
}

} // namespace quorvine::analytics
