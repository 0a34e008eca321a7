#include "finance/data/finance_icon.h"

#include "finance/data/finance_json_fields.h"
#include "foundation/json_readers.h"

namespace quorvine::finance {

using namespace foundation;

FinanceIcon FinanceIcon::fromJson(const Json &map)
{
    DomainId id = financeRequiredId(map);
    QString url = jsonString(map, "url");
    return FinanceIcon{std::move(id), std::move(url)};
}

} // namespace quorvine::finance
