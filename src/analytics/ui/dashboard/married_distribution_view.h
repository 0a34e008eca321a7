#pragma once

#include "analytics/data/orvik_dashboard.h"

#include <QColor>
#include <QFrame>
#include <QList>
#include <QString>

namespace quorvine::analytics {

//! One marital status of the bars.
struct MarriageItem
{
    QString label;
    qint64 count = 0;
    double percentage = 0;
    QColor colour;
    QColor labelColour;
};

//! How one status bar is filled: the fill follows the counts, the printed
//! number the service's percentage.
struct MarriageFill
{
    double width = 0;
    //! Rounded at both ends: the status holds every known user.
    bool full = false;
};

//! The marital-status bars of the period's new users, 172/220 of its height
//! wide: the known share, "known/new用户", then four bars.
class MarriedDistributionView final : public QFrame
{
    Q_OBJECT

public:
    MarriedDistributionView(double height, const DashboardMarriedDistribution &distribution, qint64 newUsers,
                            QWidget *parent = nullptr);

    //! Resizes the card for a row `height` high; builds nothing.
    void setChartHeight(double height);

    static QList<MarriageItem> items(const DashboardMarriedDistribution &distribution);
    static MarriageFill fill(qint64 count, qint64 knownUsers, double width);
    //! The label on a bar: dark whenever the status has no user.
    static QColor labelColour(const MarriageItem &item);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace quorvine::analytics
