/*
 * Reads the cash totals of a period, refusing another currency before it looks at the amounts. The
 * net amount is taken as sent, not worked out from the other two.
 */
#include "finance/data/finance_overview.h"

#include "foundation/failure.h"
#include "foundation/json_readers.h"
#include "foundation/record_fields.h"

namespace quorvine::finance {

using namespace foundation;

FinanceOverview FinanceOverview::fromJson(const Json &map)
{
    if (jsonString(map, "currency") != u"CNY")
        throw FormatFailure(QStringLiteral("当前财务模块仅支持 CNY"));
    // Both dates are read only for their check: a bad one fails the reply, and the values are
    // dropped.
    jsonString(map, "start_date");
    jsonString(map, "end_date");
    FinanceOverview overview;
    overview.cashIn = FinanceMoney::fromJson(fieldOf(map, "cash_in_cent"));
    overview.cashOut = FinanceMoney::fromJson(fieldOf(map, "cash_out_cent"));
    overview.netCashflow = FinanceMoney::fromJson(fieldOf(map, "net_cashflow_cent"));
    return overview;
}

} // namespace quorvine::finance
