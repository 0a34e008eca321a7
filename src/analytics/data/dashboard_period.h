#pragma once

#include "foundation/json.h"

#include <QString>

#include <optional>

namespace quorvine::analytics {

//! The period a dashboard is read for: a whole year of 2000-2099, one month
//! of it, or one day of that month.
class DashboardPeriod
{
public:
    //! Throws ArgumentFailure "请选择 2000–2099 年内的有效日期" for a year
    //! outside 2000-2099, a month outside 1-12, a day without a month, or a
    //! day the month does not have.
    explicit DashboardPeriod(int year, std::optional<int> month = std::nullopt,
                             std::optional<int> day = std::nullopt);

    int year() const { return _year; }
    std::optional<int> month() const { return _month; }
    std::optional<int> day() const { return _day; }

    //! The query of the dashboard request: `year`, then `month` and `day`
    //! only when set, all as integers.
    foundation::Json toQuery() const;
    //! "2026 年 · 全年", "2026 年 3 月" or "2026 年 3 月 8 日".
    QString label() const;
    //! The length of the month, or 0 for a whole year.
    int daysInMonth() const;

    //! Days of `month` (1-12) in `year`, Gregorian leap years.
    static int daysOf(int year, int month);

    friend bool operator==(const DashboardPeriod &, const DashboardPeriod &) = default;

private:
    int _year;
    std::optional<int> _month;
    std::optional<int> _day;
};

} // namespace quorvine::analytics
