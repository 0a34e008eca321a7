/*
 * Reads a finance category from JSON, checks category codes and derives the display label.
 */
#include "finance/data/finance_category.h"

#include "finance/models/finance_codes.h"
#include "foundation/json_readers.h"
#include "foundation/record_fields.h"

namespace quorvine::finance {

using namespace foundation;

FinanceCategory FinanceCategory::fromJson(const Json &map)
{
    DomainId id = requiredId(map);
    FinanceCategory category{.id = std::move(id)};
    category.parentId = optionalId(map, "parent_id");
    category.iconAssetId = optionalId(map, "icon_asset_id");
    // Without a code value the name stands in: only a name "Rent" gives code "Rent", which
    // validCode would refuse, as it is not applied here.
    category.code = hasValue(map, "code") ? jsonString(map, "code") : jsonString(map, "name");
    category.name = jsonString(map, "name");
    if (hasField(map, "sort"))
        category.sort = jsonInt(map, "sort");
    return category;
}

bool FinanceCategory::validCode(const QString &code)
{
    if (code.isEmpty() || code.size() > 120)
        return false;
    for (const QChar unit : code) {
        // The ranges are plain ASCII, so "RENT_A" passes while "Rent" and "RENT1" fail at their
        // first other character.
        if ((unit < u'A' || unit > u'Z') && unit != u'_')
            return false;
    }
    return true;
}

QString FinanceCategory::label() const
{
    return financeCategoryLabel(code, name);
}

} // namespace quorvine::finance
