#include "finance/data/finance_related_flow.h"

#include "finance/data/finance_json_fields.h"
#include "foundation/json_readers.h"

namespace quorvine::finance {

using namespace foundation;

FinanceRelatedFlow FinanceRelatedFlow::fromJson(const Json &map)
{
    DomainId id = financeRequiredId(map);
    FinanceRelatedFlow flow{.id = std::move(id)};
    flow.title = jsonString(map, "title");
    flow.income = jsonString(map, "finance_type") == u"INCOME";
    flow.amount = FinanceMoney::fromJson(financeField(map, "amount"));
    flow.paidAt = financeInstant(map, "paid_at");
    return flow;
}

} // namespace quorvine::finance
