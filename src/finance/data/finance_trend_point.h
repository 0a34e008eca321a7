#pragma once

#include "finance/models/finance_money.h"
#include "foundation/json.h"

#include <QString>

namespace quorvine::finance {

//! One bucket of a trend.
struct FinanceTrendPoint
{
    //! YYYY-MM-DD, the bucket's first day.
    QString bucketDate{};
    FinanceMoney cashIn{};
    FinanceMoney cashOut{};

    //! Throws FormatFailure; the net amount and the movement count are checked
    //! though not kept.
    static FinanceTrendPoint fromJson(const foundation::Json &map);

    friend bool operator==(const FinanceTrendPoint &, const FinanceTrendPoint &) = default;
};

} // namespace quorvine::finance
