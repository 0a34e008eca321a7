#pragma once

#include "analytics/data/dashboard_period.h"
#include "analytics/data/orvik_dashboard.h"

#include <QDateTime>
#include <QFrame>
#include <QList>
#include <QString>

namespace quorvine::analytics {

//! The six tiles of the band, in their order on it.
enum class UserCountType { totalUsers, rangeNewUsers, todayActiveUsers, rangeSharedUsers, rangePaidUsers, rangePaidAmount };

//! What one tile shows and explains.
struct UserCountInfo
{
    UserCountType type = UserCountType::totalUsers;
    QString label;
    QString value;
    //! A short label followed by the formatted companion number.
    QString badge;
    QString valueTitle;
    QString valueHint;
    QString badgeTitle;
    QString badgeHint;

    //! The six tiles of `kpi` for `period`; `now` is business wall time.
    static QList<UserCountInfo> fromKpi(const DashboardKpi &kpi, const DashboardPeriod &period, const QDateTime &now);
};

//! The band of the six headline numbers, 150 high; each tile explains its
//! figure and its badge in a bubble that follows the pointer. The texts are
//! taken when the band is built.
class UserStatisticsLayout final : public QFrame
{
    Q_OBJECT

public:
    static constexpr int bandHeight = 150;

    UserStatisticsLayout(const DashboardKpi &kpi, const DashboardPeriod &period, const QDateTime &now,
                         QWidget *parent = nullptr);

private:
    void restyle();

    QList<UserCountInfo> _infos;
};

} // namespace quorvine::analytics
