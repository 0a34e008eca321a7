/*
 * Converts a day's targets from and to JSON and gives access to them by series index. Only income
 * and expense are stored; profit is worked out from them on request, so it can be read by index
 * but not set. Absent and zero stay distinct in both JSON directions, and only profit() counts an
 * absent amount as zero.
 */
#include "finance/data/finance_daily_target.h"

#include "foundation/json_readers.h"
#include "foundation/record_fields.h"

namespace quorvine::finance {

using namespace foundation;

namespace {

std::optional<FinanceMoney> optionalAmount(const Json &map, std::string_view key)
{
    const Json &value = fieldOf(map, key);
    if (value.is_null())
        return std::nullopt;
    return FinanceMoney::fromJson(value);
}

Json amountJson(const std::optional<FinanceMoney> &amount)
{
    // None becomes a JSON null while a target of zero is written as a number, so optionalAmount
    // can tell the two apart when the object is read back.
    return amount ? Json(amount->fen()) : Json();
}

} // namespace

FinanceDailyTarget FinanceDailyTarget::fromJson(const Json &map)
{
    FinanceDailyTarget target;
    target.targetDate = jsonString(map, "target_date");
    target.targetIncome = optionalAmount(map, "target_income_cent");
    target.targetExpense = optionalAmount(map, "target_expense_cent");
    return target;
}

Json FinanceDailyTarget::toJson() const
{
    Json object = Json::object();
    object["target_date"] = targetDate.toStdString();
    object["target_income_cent"] = amountJson(targetIncome);
    object["target_expense_cent"] = amountJson(targetExpense);
    return object;
}

std::optional<FinanceMoney> FinanceDailyTarget::value(int series) const
{
    switch (series) {
    case 0: return targetIncome;
    case 1: return targetExpense;
    default: return profit();
    }
}

std::optional<FinanceMoney> FinanceDailyTarget::profit() const
{
    if (!targetIncome && !targetExpense)
        return std::nullopt;
    // At least one amount is set here: an expense of 300 fen alone gives a profit of -300 fen.
    return targetIncome.value_or(FinanceMoney::zero) - targetExpense.value_or(FinanceMoney::zero);
}

FinanceDailyTarget FinanceDailyTarget::withValue(int series, std::optional<FinanceMoney> amount) const
{
    FinanceDailyTarget copy = *this;
    if (series == 0)
        copy.targetIncome = amount;
    else if (series == 1)
        copy.targetExpense = amount;
    return copy;
}

} // namespace quorvine::finance
