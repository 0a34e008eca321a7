#include "finance/data/finance_trend_point.h"

#include "finance/data/finance_json_fields.h"
#include "foundation/json_readers.h"

namespace quorvine::finance {

using namespace foundation;

FinanceTrendPoint FinanceTrendPoint::fromJson(const Json &map)
{
    FinanceTrendPoint point;
    point.bucketDate = jsonString(map, "bucket_date");
    point.cashIn = FinanceMoney::fromJson(financeField(map, "cash_in_cent"));
    point.cashOut = FinanceMoney::fromJson(financeField(map, "cash_out_cent"));
    FinanceMoney::fromJson(financeField(map, "net_cashflow_cent"));
    jsonInt(map, "movement_count");
    return point;
}

} // namespace quorvine::finance
