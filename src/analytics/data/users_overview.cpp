/*
 * Reads the summary numbers from two levels of one JSON object: the reply itself and its nested
 * "project_costs". Integers go through count(), other numbers through optionalNumber(), and the
 * launch date through its own strict reader. A missing value leaves its field empty, while a
 * malformed one throws, so the caller gets a whole overview or none.
 */
#include "analytics/data/users_overview.h"

#include "foundation/failure.h"
#include "foundation/json_readers.h"
#include "foundation/record_fields.h"

namespace quorvine::analytics {

using namespace foundation;

namespace {

// Asks for presence first, so that a missing count becomes none while a value that is there must
// still pass jsonInt.
std::optional<qint64> count(const Json &map, std::string_view key)
{
    if (!hasValue(map, key))
        return std::nullopt;
    return jsonInt(map, key);
}

// Takes ASCII digits only. Empty text passes too, so the caller has to check the length itself.
bool isDigits(QStringView text)
{
    for (const QChar unit : text) {
        if (unit < QLatin1Char('0') || unit > QLatin1Char('9'))
            return false;
    }
    return true;
}

// "YYYY-MM-DD", alone or followed by "T" or a blank and a time; the date is
// taken as written, never moved through a time zone.
std::optional<QDate> readLaunchDate(const Json &map)
{
    const Json &value = fieldOf(map, "launch_date");
    if (value.is_null())
        return std::nullopt;
    const QString failure = QStringLiteral("接口字段 launch_date 必须为日期");
    if (!value.is_string())
        throw FormatFailure(failure);
    const QString text = QString::fromStdString(value.get_ref<const std::string &>());
    const QStringView view(text);
    // The length test must stay first: at(4) and at(7) need those characters to exist, and &&
    // stops before them on short text.
    const bool shaped = text.size() >= 10 && isDigits(view.mid(0, 4)) && text.at(4) == QLatin1Char('-')
                        && isDigits(view.mid(5, 2)) && text.at(7) == QLatin1Char('-') && isDigits(view.mid(8, 2));
    const bool dateOnly = text.size() == 10;
    // More than 11 characters, because at(11) is read: "2024-05-01T" is refused,
    // "2024-05-01T08:00" passes. Of the time, just its first character is looked at.
    const bool dateTime = text.size() > 11 && (text.at(10) == QLatin1Char('T') || text.at(10) == QLatin1Char(' '))
                          && text.at(11).isDigit();
    if (!shaped || !(dateOnly || dateTime))
        throw FormatFailure(failure, text);
    const QDate date(view.mid(0, 4).toInt(), view.mid(5, 2).toInt(), view.mid(8, 2).toInt());
    // The shape alone lets "2024-02-30" through; the calendar check refuses it here.
    if (!date.isValid())
        throw FormatFailure(failure, text);
    return date;
}

} // namespace

UsersOverview UsersOverview::fromJson(const Json &map)
{
    // Takes the place of a null "project_costs", so that the reads from costs below need no null
    // check. A value that is neither null nor an object goes to checkedObject instead.
    static const Json noCosts = Json::object();
    const Json &costsValue = fieldOf(map, "project_costs");
    const Json &costs = costsValue.is_null() ? noCosts : checkedObject(costsValue);

    UsersOverview overview;
    overview.totalUsers = count(map, "total_users");
    overview.promotionEnabledUsers = count(map, "promotion_enabled_users");
    overview.promotionEnabledPercent = optionalNumber(map, "promotion_enabled_percent");
    overview.promotionCommissionCent = optionalNumber(map, "promotion_commission_cent");
    overview.commissionUsers = count(map, "commission_users");
    overview.netCommissionPerUserCent = optionalNumber(map, "net_commission_per_user_cent");
    // Checked so that a broken value fails the whole overview; not shown.
    optionalNumber(map, "ai_cost_cent");
    overview.technologyCostCent = optionalNumber(costs, "technology_cost_cent");
    overview.technologyCostPerUserCent = optionalNumber(costs, "technology_cost_per_user_cent");
    overview.teamCostCent = optionalNumber(costs, "team_cost_cent");
    overview.teamCostPerUserCent = optionalNumber(costs, "team_cost_per_user_cent");
    overview.teamMembers = count(costs, "team_members");
    overview.teamHours = optionalNumber(costs, "team_hours");
    overview.netRevenueCent = optionalNumber(map, "net_revenue_cent");
    // Comes from costs, unlike the net revenue and the monthly gross profit around it, which sit
    // at the top level; the same key looked up in the wrong object would just seem missing.
    overview.grossProfitCent = optionalNumber(costs, "gross_profit_cent");
    overview.monthlyGrossProfitCent = optionalNumber(map, "monthly_gross_profit_cent");
    overview.launchDate = readLaunchDate(costs);
    overview.operatingMonths = optionalNumber(costs, "operating_months");
    overview.teamDividendCent = optionalNumber(map, "team_dividend_cent");
    overview.teamDividendPerUserCent = optionalNumber(map, "team_dividend_per_user_cent");
    return overview;
}

} // namespace quorvine::analytics
