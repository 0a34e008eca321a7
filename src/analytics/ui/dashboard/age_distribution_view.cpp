/*
 * Draws the share of users in seven age ranges as a card with two lines of text over a column
 * chart. The constructor turns the distribution into an ordered bucket list, picks the index to
 * highlight from it and gives the chart its own copy of both. Each paint works out its geometry
 * from the current widget size, so a resize needs no new data. A bucket is known by its position
 * in the list, which ties the highlight to its column.
 */
#include "analytics/ui/dashboard/age_distribution_view.h"

#include "analytics/ui/dashboard/dashboard_geometry.h"
#include "analytics/ui/dashboard/dashboard_texts.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace quorvine::analytics {

namespace {

const QColor accent(0x5E, 0x73, 0xFF);
const QColor plain(0xAC, 0xE5, 0xFF);
const QColor grey(0x99, 0x99, 0x99);
const QColor dark(0x22, 0x22, 0x22);
constexpr double axisWidth = 40;
constexpr double labelHeight = 20;
constexpr double topGap = 8;
constexpr double valueHeight = 16;

//! The grid, the columns with their values and the bucket labels.
class AgeChart final : public QWidget
{
public:
    AgeChart(QList<AgeBucket> buckets, qint64 knownUsers, std::optional<int> highlighted, QWidget *parent)
        : QWidget(parent)
        , _buckets(std::move(buckets))
        , _known(knownUsers)
        , _highlighted(highlighted)
    {
        // Of these 80, 44 go to the gap, the values and the labels, which leaves the columns 36.
        setMinimumHeight(80);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QFont font = painter.font();
        font.setPixelSize(11);
        painter.setFont(font);
        // Columns stand on the bottom of the bar space, under a gap of 8 and
        // above the labels; the grid lines meet the axis labels.
        const double chartLeft = axisWidth;
        const double chartWidth = std::max(0.0, width() - chartLeft);
        // The strip of valueHeight above the bar space is for the figure over a full column: that
        // column ends at 24 and its figure fills 8 to 24. At a height of 200 the bar space is 156
        // and its bottom lies at 180, with 20 left for the labels.
        const double barTop = topGap + valueHeight;
        const double barSpace = std::max(0.0, height() - topGap - labelHeight - valueHeight);
        const double barBottom = barTop + barSpace;
        for (int line = 0; line < 6; ++line) {
            const double y = barTop + barSpace * line / 5.0;
            painter.setPen(QPen(QColor(0xEE, 0xEE, 0xEE), 1));
            painter.drawLine(QPointF(chartLeft, y), QPointF(width(), y));
            painter.setPen(grey);
            painter.drawText(QRectF(0, y - 8, axisWidth - 6, 16), Qt::AlignRight | Qt::AlignVCenter,
                             QStringLiteral("%1%").arg(100 - line * 20));
        }
        // The test keeps an empty list from dividing by zero. Seven buckets over a width of 280
        // get 40 each, so the first column centres on 40 + 20 = 60.
        const double cell = _buckets.isEmpty() ? 0 : chartWidth / _buckets.size();
        for (int i = 0; i < _buckets.size(); ++i) {
            const AgeBucket &bucket = _buckets.at(i);
            // An empty optional equals no index, so without a highlight the columns are all drawn
            // plain.
            const bool lit = _highlighted == i;
            const double centre = chartLeft + cell * (i + 0.5);
            const double barH = AgeDistributionView::barHeight(bucket.percentage, _known, barSpace);
            if (barH > 0) {
                QPainterPath bar;
                const QRectF column(centre - 10, barBottom - barH, 20, barH);
                const double radius = std::min(4.0, barH / 2);
                // The path runs past the baseline by one radius and the clip cuts that part off,
                // which rounds the top corners and leaves the foot square. A column 100 high gets
                // a path of 104 and loses the last 4; one 2 high gets a radius of 1.
                bar.addRoundedRect(column.adjusted(0, 0, 0, radius), radius, radius);
                painter.save();
                painter.setClipRect(column);
                painter.fillPath(bar, lit ? accent : plain);
                // Lifts the clip, or the figure above the column and the label below it would be
                // cut away.
                painter.restore();
            }
            QFont value = font;
            value.setBold(lit);
            painter.setFont(value);
            painter.setPen(lit ? accent : grey);
            painter.drawText(QRectF(centre - cell / 2, barBottom - barH - valueHeight, cell, valueHeight),
                             Qt::AlignCenter, DashboardTexts::percentage(bucket.percentage));
            painter.setPen(lit ? dark : grey);
            painter.drawText(QRectF(centre - cell / 2, barBottom + 2, cell, labelHeight - 2), Qt::AlignCenter,
                             bucket.label);
            painter.setFont(font);
        }
    }

private:
    QList<AgeBucket> _buckets;
    qint64 _known;
    std::optional<int> _highlighted;
};

} // namespace

QList<AgeBucket> AgeDistributionView::buckets(const DashboardAgeDistribution &d)
{
    // Youngest first: this is the order of the columns from left to right, and the index from
    // highlighted() counts in it. The percentages are taken as given, not worked out from the
    // counts.
    return {
        {QStringLiteral("<16岁"), d.under16Users, d.under16UsersPercentage},
        {QStringLiteral("16-17岁"), d.between16And17Users, d.between16And17UsersPercentage},
        {QStringLiteral("18-21岁"), d.between18And21Users, d.between18And21UsersPercentage},
        {QStringLiteral("22-30岁"), d.between22And30Users, d.between22And30UsersPercentage},
        {QStringLiteral("31-40岁"), d.between31And40Users, d.between31And40UsersPercentage},
        {QStringLiteral("41-50岁"), d.between41And50Users, d.between41And50UsersPercentage},
        {QStringLiteral(">50岁"), d.over50Users, d.over50UsersPercentage},
    };
}

std::optional<int> AgeDistributionView::highlighted(const QList<AgeBucket> &buckets)
{
    std::optional<int> best;
    qint64 largest = 0;
    for (int i = 0; i < buckets.size(); ++i) {
        // Strictly greater, so the earlier of two equal buckets wins: counts of 3, 7, 7 give index
        // 1, and all zeros give no index.
        if (buckets.at(i).count >= 1 && buckets.at(i).count > largest) {
            largest = buckets.at(i).count;
            best = i;
        }
    }
    return best;
}

double AgeDistributionView::barHeight(double percentage, qint64 knownUsers, double barSpace)
{
    // The negated test also catches NaN, which `barSpace <= 0` would let through.
    if (knownUsers < 1 || !(barSpace > 0))
        return 0;
    const double height = barSpace * DashboardGeometry::clampedFraction(percentage);
    return std::isfinite(height) && height >= 0 ? height : 0;
}

AgeDistributionView::AgeDistributionView(double height, const DashboardAgeDistribution &distribution,
                                         qint64 newUsers, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("dashboard-age"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QFrame#dashboard-age { background: white; border-radius: 8px; }"));
    setFixedHeight(qRound(height));
    setMinimumWidth(300);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    const QList<AgeBucket> all = buckets(distribution);
    _highlighted = highlighted(all);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 10);
    layout->setSpacing(0);
    auto *headline = new QLabel(DashboardTexts::share(distribution.knownUsers, newUsers)
                                    + QStringLiteral("用户已知年龄"),
                                this);
    headline->setObjectName(QStringLiteral("dashboard-age-headline"));
    headline->setTextFormat(Qt::PlainText);
    headline->setAlignment(Qt::AlignRight);
    headline->setStyleSheet(QStringLiteral("color: #222222; font-size: 13px; font-weight: bold;"));
    layout->addWidget(headline);
    auto *sub = new QLabel(QStringLiteral("%1/%2用户").arg(distribution.knownUsers).arg(newUsers), this);
    sub->setObjectName(QStringLiteral("dashboard-age-sub"));
    sub->setTextFormat(Qt::PlainText);
    sub->setAlignment(Qt::AlignRight);
    sub->setStyleSheet(QStringLiteral("color: #999999; font-size: 11px;"));
    layout->addWidget(sub);
    auto *chart = new AgeChart(all, distribution.knownUsers, _highlighted, this);
    chart->setObjectName(QStringLiteral("dashboard-age-chart"));
    // The only stretch in this layout, so the chart takes the height that the two labels and the
    // margins leave.
    layout->addWidget(chart, 1);
}

} // namespace quorvine::analytics
