#pragma once

#include "finance/models/finance_money.h"
#include "foundation/json.h"

namespace quorvine::finance {

//! The totals of a period, in CNY.
struct FinanceOverview
{
    FinanceMoney cashIn{};
    FinanceMoney cashOut{};
    FinanceMoney netCashflow{};

    //! Throws FormatFailure; a currency other than "CNY" is
    //! "当前财务模块仅支持 CNY", checked before the amounts.
    static FinanceOverview fromJson(const foundation::Json &map);

    friend bool operator==(const FinanceOverview &, const FinanceOverview &) = default;
};

} // namespace quorvine::finance
