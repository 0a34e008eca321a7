/*
 * Reads one bucket of a trend, keeping the date and the two cash amounts.
 */
#include "finance/data/finance_trend_point.h"

#include "foundation/json_readers.h"
#include "foundation/record_fields.h"

namespace quorvine::finance {

using namespace foundation;

FinanceTrendPoint FinanceTrendPoint::fromJson(const Json &map)
{
    FinanceTrendPoint point;
    point.bucketDate = jsonString(map, "bucket_date");
    point.cashIn = FinanceMoney::fromJson(fieldOf(map, "cash_in_cent"));
    point.cashOut = FinanceMoney::fromJson(fieldOf(map, "cash_out_cent"));
    // This call and the next are made only for their failures; without them a point with a bad net
    // amount or count would be accepted.
    FinanceMoney::fromJson(fieldOf(map, "net_cashflow_cent"));
    jsonInt(map, "movement_count");
    return point;
}

} // namespace quorvine::finance
