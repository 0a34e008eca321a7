/*
 * Builds an icon record from a JSON object; the id is read before the url, so its failure surfaces
 * first.
 */
#include "finance/data/finance_icon.h"

#include "foundation/json_readers.h"
#include "foundation/record_fields.h"

namespace quorvine::finance {

using namespace foundation;

FinanceIcon FinanceIcon::fromJson(const Json &map)
{
    DomainId id = requiredId(map);
    QString url = jsonString(map, "url");
    return FinanceIcon{std::move(id), std::move(url)};
}

} // namespace quorvine::finance
