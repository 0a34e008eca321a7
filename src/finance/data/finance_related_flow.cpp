/*
 * Reads one child flow of a full flow; the first field that does not read fails the record.
 */
#include "finance/data/finance_related_flow.h"

#include "foundation/json_readers.h"
#include "foundation/record_fields.h"

namespace quorvine::finance {

using namespace foundation;

FinanceRelatedFlow FinanceRelatedFlow::fromJson(const Json &map)
{
    DomainId id = requiredId(map);
    FinanceRelatedFlow flow{.id = std::move(id)};
    flow.title = jsonString(map, "title");
    // Any text other than exactly "INCOME" gives false without failing, but a missing type still
    // throws.
    flow.income = jsonString(map, "finance_type") == u"INCOME";
    flow.amount = FinanceMoney::fromJson(fieldOf(map, "amount"));
    flow.paidAt = requiredInstant(map, "paid_at");
    return flow;
}

} // namespace quorvine::finance
