#include "finance/data/finance_category.h"

#include "finance/data/finance_json_fields.h"
#include "finance/models/finance_codes.h"
#include "foundation/json_readers.h"

namespace quorvine::finance {

using namespace foundation;

FinanceCategory FinanceCategory::fromJson(const Json &map)
{
    DomainId id = financeRequiredId(map);
    FinanceCategory category{.id = std::move(id)};
    category.parentId = financeOptionalId(map, "parent_id");
    category.iconAssetId = financeOptionalId(map, "icon_asset_id");
    category.code = hasFinanceValue(map, "code") ? jsonString(map, "code") : jsonString(map, "name");
    category.name = jsonString(map, "name");
    if (hasFinanceField(map, "sort"))
        category.sort = jsonInt(map, "sort");
    return category;
}

bool FinanceCategory::validCode(const QString &code)
{
    if (code.isEmpty() || code.size() > 120)
        return false;
    for (const QChar unit : code) {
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
