#pragma once

#include "finance/data/finance_trend_point.h"
#include "foundation/json.h"

#include <QList>
#include <QString>

namespace quorvine::finance {

//! The trend of a period, bucketed by "DAY", "WEEK" or "MONTH".
struct FinanceTrend
{
    QString startDate{};
    QString endDate{};
    QString granularity{};
    //! In reply order.
    QList<FinanceTrendPoint> points{};

    //! Throws FormatFailure; one bad point fails the whole trend.
    static FinanceTrend fromJson(const foundation::Json &map);

    friend bool operator==(const FinanceTrend &, const FinanceTrend &) = default;
};

} // namespace quorvine::finance
