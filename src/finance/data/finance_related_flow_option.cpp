/*
 * Reads a candidate parent flow and joins its channel numbers into the one reference text.
 */
#include "finance/data/finance_related_flow_option.h"

#include "finance/data/finance_json_fields.h"
#include "foundation/json_readers.h"
#include "foundation/record_fields.h"

#include <QStringList>

namespace quorvine::finance {

using namespace foundation;

FinanceRelatedFlowOption FinanceRelatedFlowOption::fromJson(const Json &map)
{
    DomainId id = requiredId(map);
    FinanceRelatedFlowOption option{.id = std::move(id)};
    option.title = jsonString(map, "title");
    QStringList parts;
    // The array order puts the trade number first. "T1" and "R2" give "T1:R2"; a single number
    // stands alone without a colon, because empty parts are left out before the join.
    for (const char *key : {"channel_trans_no", "channel_refund_no"}) {
        const QString part = financeText(map, key);
        if (!part.isEmpty())
            parts.append(part);
    }
    option.reference = parts.join(QLatin1Char(':'));
    option.income = jsonString(map, "finance_type") == u"INCOME";
    option.amount = FinanceMoney::fromJson(fieldOf(map, "amount"));
    return option;
}

} // namespace quorvine::finance
