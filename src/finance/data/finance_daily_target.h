#pragma once

#include "finance/models/finance_money.h"
#include "foundation/json.h"

#include <QString>

#include <optional>

namespace quorvine::finance {

//! The income and expense targets of one business day. An absent amount sets
//! no target for that series; a day without either has no target at all.
//! Series index: 0 income, 1 expense, any other value profit.
struct FinanceDailyTarget
{
    //! YYYY-MM-DD.
    QString targetDate{};
    std::optional<FinanceMoney> targetIncome{};
    std::optional<FinanceMoney> targetExpense{};

    //! Throws FormatFailure: "接口字段 target_date 必须为字符串" for a date
    //! that is not text; absent or null amounts are none, others must be safe
    //! integers of fen.
    static FinanceDailyTarget fromJson(const foundation::Json &map);
    //! {"target_date", "target_income_cent", "target_expense_cent"}, an absent
    //! amount as null.
    foundation::Json toJson() const;

    //! The income for 0, the expense for 1, the profit for any other index.
    std::optional<FinanceMoney> value(int series) const;
    //! None without either amount; otherwise income minus expense, an absent
    //! amount counting as zero.
    std::optional<FinanceMoney> profit() const;
    //! A copy with the income (0) or the expense (1) replaced, none clearing
    //! it; any other index changes nothing.
    FinanceDailyTarget withValue(int series, std::optional<FinanceMoney> amount) const;

    friend bool operator==(const FinanceDailyTarget &, const FinanceDailyTarget &) = default;
};

} // namespace quorvine::finance
