#pragma once

#include "analytics/data/orvik_user_formats.h"
#include "foundation/json.h"

#include <QDate>

#include <optional>

namespace quorvine::analytics {

//! The numbers above the users list. Some sit in the nested object
//! "project_costs"; every value may be missing. Amounts are cents, sent as
//! numbers of either kind.
struct UsersOverview
{
    std::optional<qint64> totalUsers;
    std::optional<qint64> promotionEnabledUsers;
    std::optional<qint64> commissionUsers;
    std::optional<qint64> teamMembers;
    //! A percentage.
    std::optional<OrvikNumber> promotionEnabledPercent;
    std::optional<OrvikNumber> promotionCommissionCent;
    std::optional<OrvikNumber> netCommissionPerUserCent;
    std::optional<OrvikNumber> technologyCostCent;
    std::optional<OrvikNumber> technologyCostPerUserCent;
    std::optional<OrvikNumber> teamHours;
    std::optional<OrvikNumber> teamCostCent;
    std::optional<OrvikNumber> teamCostPerUserCent;
    std::optional<OrvikNumber> netRevenueCent;
    std::optional<OrvikNumber> grossProfitCent;
    std::optional<OrvikNumber> monthlyGrossProfitCent;
    std::optional<OrvikNumber> operatingMonths;
    //! A calendar date, no zone: "2024-05-01" or the date of a date-time
    //! text beginning so.
    std::optional<QDate> launchDate;
    std::optional<OrvikNumber> teamDividendCent;
    std::optional<OrvikNumber> teamDividendPerUserCent;

    //! Throws FormatFailure.
    static UsersOverview fromJson(const foundation::Json &map);

    friend bool operator==(const UsersOverview &, const UsersOverview &) = default;
};

} // namespace quorvine::analytics
