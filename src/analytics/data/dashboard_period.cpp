/*
 * Validates a year, month or day period and derives its query, label and month length. The
 * constructor rejects impossible combinations, so the other methods can rely on a day always
 * coming with a valid month.
 */
#include "analytics/data/dashboard_period.h"

#include "foundation/failure.h"

namespace quorvine::analytics {

DashboardPeriod::DashboardPeriod(int year, std::optional<int> month, std::optional<int> day)
    : _year(year)
    , _month(month)
    , _day(day)
{
    // The order of the tests matters: the month is checked before it is used to look up the day
    // limit. For 2023-02-29 daysOf gives 28, so the day is refused; 2024-02-29 passes. A day
    // without a month fails before the month is dereferenced.
    const bool valid = year >= 2000 && year <= 2099 && (!month || (*month >= 1 && *month <= 12))
        && (!day || (month && *day >= 1 && *day <= daysOf(year, *month)));
    if (!valid)
        throw foundation::ArgumentFailure(QStringLiteral("请选择 2000–2099 年内的有效日期"));
}

foundation::Json DashboardPeriod::toQuery() const
{
    foundation::Json query = foundation::Json::object();
    query["year"] = _year;
    if (_month)
        query["month"] = *_month;
    if (_day)
        query["day"] = *_day;
    return query;
}

QString DashboardPeriod::label() const
{
    QString text = QString::number(_year) + QStringLiteral(" 年");
    if (!_month)
        return text + QStringLiteral(" · 全年");
    text += QLatin1Char(' ') + QString::number(*_month) + QStringLiteral(" 月");
    if (_day)
        text += QLatin1Char(' ') + QString::number(*_day) + QStringLiteral(" 日");
    return text;
}

int DashboardPeriod::daysInMonth() const
{
    return _month ? daysOf(_year, *_month) : 0;
}

int DashboardPeriod::daysOf(int year, int month)
{
    static constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // This function is public, so the month is checked here as well to keep the table index in
    // range.
    if (month < 1 || month > 12)
        return 0;
    // Century years are leap only when divisible by 400: 2000 has a 29 February, 2100 does not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : lengths[month - 1];
}

} // namespace quorvine::analytics
