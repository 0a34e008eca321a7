/*
 * Reads a trend and its points. Dates, granularity and point order are not checked against each
 * other here, so code that needs ascending buckets has to test for them itself.
 */
#include "finance/data/finance_trend.h"

#include "foundation/json_readers.h"
#include "foundation/record_fields.h"

namespace quorvine::finance {

using namespace foundation;

FinanceTrend FinanceTrend::fromJson(const Json &map)
{
    FinanceTrend trend;
    trend.startDate = jsonString(map, "start_date");
    trend.endDate = jsonString(map, "end_date");
    trend.granularity = jsonString(map, "granularity");
    const Json &points = checkedList(fieldOf(map, "points"));
    trend.points.reserve(qsizetype(points.size()));
    for (const Json &point : points)
        trend.points.append(FinanceTrendPoint::fromJson(checkedObject(point)));
    return trend;
}

} // namespace quorvine::finance
