/*
 * Keeps the chosen dashboard period and reloads when a menu changes it. The three select methods
 * meet in select(), which checks the period against the valid range and business today, stores it
 * and calls refresh(); fetch() then reads the stored period. "Today" is taken from the clock anew
 * at each question, so the menus move on at midnight without a restart.
 */
#include "analytics/models/dashboard_view_model.h"

#include "foundation/api_failure.h"
#include "foundation/app_time.h"

#include <algorithm>
#include <utility>

namespace quorvine::analytics {

using foundation::ApiFailure;

namespace {

// A task with no work in it, so that refused calls can return something to await just like a real
// refresh.
QCoro::Task<> nothing()
{
    co_return;
}

// Gives an empty list for 0, which is how the day menu becomes empty while a whole year is
// selected.
QList<int> countDown(int from)
{
    QList<int> values;
    for (int value = from; value >= 1; --value)
        values.append(value);
    return values;
}

bool validPeriod(int year, std::optional<int> month, std::optional<int> day)
{
    if (year < DashboardViewModel::firstYear || year > DashboardViewModel::lastYear)
        return false;
    if (month && (*month < 1 || *month > 12))
        return false;
    // The month is known to be 1 to 12 by now, so daysOf gets a valid one; a day without a month
    // is refused before that call.
    if (day && (!month || *day < 1 || *day > DashboardPeriod::daysOf(year, *month)))
        return false;
    return true;
}

} // namespace

DashboardViewModel::DashboardViewModel(DashboardRepository &repository, bool canRead, const foundation::Clock &clock,
                                       QObject *parent)
    : ResourceViewModel(parent)
    , _repository(repository)
    , _canRead(canRead)
    , _clock(clock)
    , _period(std::clamp(foundation::AppTime::toDisplay(clock.now()).date().year(), firstYear, lastYear))
{
}

QCoro::Task<> DashboardViewModel::initialize()
{
    if (!_canRead)
        return nothing();
    return refresh();
}

QDate DashboardViewModel::businessToday() const
{
    return businessNow().date();
}

QDateTime DashboardViewModel::businessNow() const
{
    return foundation::AppTime::toDisplay(_clock.now());
}

int DashboardViewModel::currentYear() const
{
    // Clamped like the starting period, so that years() has at least one entry: a clock set to
    // 1970 gives just 2000.
    return std::clamp(businessToday().year(), firstYear, lastYear);
}

int DashboardViewModel::lastAvailableMonth() const
{
    const QDate today = businessToday();
    return _period.year() == today.year() ? today.month() : 12;
}

int DashboardViewModel::lastAvailableDay() const
{
    const QDate today = businessToday();
    // An empty month never equals today's, so a whole-year period falls through to daysInMonth().
    if (_period.year() == today.year() && _period.month() == today.month())
        return today.day();
    return _period.daysInMonth();
}

QList<int> DashboardViewModel::years() const
{
    QList<int> values;
    for (int year = currentYear(); year >= firstYear; --year)
        values.append(year);
    return values;
}

QList<int> DashboardViewModel::months() const
{
    return countDown(lastAvailableMonth());
}

QList<int> DashboardViewModel::days() const
{
    return countDown(lastAvailableDay());
}

QCoro::Task<> DashboardViewModel::selectYear(int year)
{
    std::optional<int> month = _period.month();
    const QDate today = businessToday();
    // With today in March 2025 and November 2024 selected, choosing 2025 gives March. Without this
    // step select() would refuse November 2025 and the year menu would seem dead.
    if (month && year == today.year() && *month > today.month())
        month = today.month();
    return select(year, month, std::nullopt);
}

QCoro::Task<> DashboardViewModel::selectMonth(std::optional<int> month)
{
    return select(_period.year(), month, std::nullopt);
}

QCoro::Task<> DashboardViewModel::selectDay(std::optional<int> day)
{
    return select(_period.year(), _period.month(), day);
}

QCoro::Task<> DashboardViewModel::select(int year, std::optional<int> month, std::optional<int> day)
{
    // The refusals return before _period is touched, so the old selection and its data stay as
    // they are.
    if (!_canRead || disposed() || !validPeriod(year, month, day))
        return nothing();
    const QDate today = businessToday();
    if (year > today.year())
        return nothing();
    if (year == today.year()) {
        if (month && *month > today.month())
            return nothing();
        // Days matter only within the current month; an earlier month of this year may use its
        // full length, which validPeriod has checked.
        if (month == today.month() && day && *day > today.day())
            return nothing();
    }
    // Must be stored before the refresh, because fetch() takes the period from this member.
    _period = DashboardPeriod(year, month, day);
    return refresh();
}

QCoro::Task<OrvikDashboard> DashboardViewModel::fetch()
{
    // Guards a refresh() called directly; initialize() and select() return earlier without the
    // permission. The repository is not reached.
    if (!_canRead) {
        ApiFailure::Details details;
        details.status = 403;
        throw ApiFailure(noReadMessage, std::move(details));
    }
    // A copy in this coroutine's frame, so that a select() during the load can replace _period
    // without changing what this load was given.
    const DashboardPeriod period = _period;
    auto load = _repository.load(period);
    co_return co_await std::move(load);
}

} // namespace quorvine::analytics
