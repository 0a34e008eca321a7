#pragma once

#include "analytics/data/dashboard_period.h"
#include "analytics/data/orvik_dashboard.h"
#include "analytics/data/repositories/dashboard_repository.h"
#include "foundation/async/scheduler.h"
#include "foundation/view_models/resource_view_model.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace quorvine::analytics {

//! The dashboard of one period, chosen through year, month and day menus that
//! never offer a period after business today ("Asia/Shanghai" wall time).
//! Read-only: without the read permission nothing is ever requested.
class DashboardViewModel final : public foundation::ResourceViewModel<OrvikDashboard>
{
    Q_OBJECT

public:
    static inline const QString noReadMessage = QStringLiteral("当前角色没有Orvik看板查看权限");
    static constexpr int firstYear = 2000;
    static constexpr int lastYear = 2099;

    //! `repository` and `clock` must outlive the view model. The period starts
    //! as the whole business year of today, kept within 2000-2099 so that a
    //! wrong system clock still gives a valid period.
    DashboardViewModel(DashboardRepository &repository, bool canRead,
                       const foundation::Clock &clock = foundation::Clock::system(), QObject *parent = nullptr);

    bool canRead() const { return _canRead; }
    const DashboardPeriod &period() const { return _period; }

    //! Loads once when the operator may read; sends nothing otherwise.
    QCoro::Task<> initialize();

    QDate businessToday() const;
    //! The current wall time in "Asia/Shanghai".
    QDateTime businessNow() const;
    //! 12 unless the selected year is this business year, then this month.
    int lastAvailableMonth() const;
    //! Today's day within this business month, otherwise the length of the
    //! selected month; 0 for a whole year.
    int lastAvailableDay() const;

    //! The menus' choices, newest first.
    QList<int> years() const;
    QList<int> months() const;
    QList<int> days() const;

    //! Keeps the month, pulled back to this month where the year is this
    //! year and the month lies ahead; drops the day.
    QCoro::Task<> selectYear(int year);
    //! None selects the whole year; the day is always dropped.
    QCoro::Task<> selectMonth(std::optional<int> month);
    //! None selects the whole month.
    QCoro::Task<> selectDay(std::optional<int> day);

protected:
    QCoro::Task<OrvikDashboard> fetch() override;

private:
    //! Reloads `period`, also when it is the current one; ignores a period
    //! ahead of business today or outside the valid range.
    QCoro::Task<> select(int year, std::optional<int> month, std::optional<int> day);
    int currentYear() const;

    DashboardRepository &_repository;
    bool _canRead;
    const foundation::Clock &_clock;
    DashboardPeriod _period;
};

} // namespace quorvine::analytics
