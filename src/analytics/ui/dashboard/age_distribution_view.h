#pragma once

#include "analytics/data/orvik_dashboard.h"

#include <QFrame>
#include <QList>
#include <QString>

#include <optional>

namespace quorvine::analytics {

//! One age bucket of the columns.
struct AgeBucket
{
    QString label;
    qint64 count = 0;
    double percentage = 0;
};

//! The age columns of the period's new users over a 0–100 % grid, the
//! largest bucket highlighted; it takes the width the row leaves.
class AgeDistributionView final : public QFrame
{
    Q_OBJECT

public:
    AgeDistributionView(double height, const DashboardAgeDistribution &distribution, qint64 newUsers,
                        QWidget *parent = nullptr);

    //! Resizes the card for a row `height` high; builds nothing.
    void setChartHeight(double height) { setFixedHeight(qRound(height)); }

    static QList<AgeBucket> buckets(const DashboardAgeDistribution &distribution);
    //! The first bucket holding the largest count, when that count is at least 1.
    static std::optional<int> highlighted(const QList<AgeBucket> &buckets);
    //! The height of a column in `barSpace`; 0 without known users.
    static double barHeight(double percentage, qint64 knownUsers, double barSpace);

    std::optional<int> highlightedBucket() const { return _highlighted; }

private:
    std::optional<int> _highlighted;
};

} // namespace quorvine::analytics
