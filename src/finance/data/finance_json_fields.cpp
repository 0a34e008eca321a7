/*
 * Field readers for the finance records that treat an absent field and a null one alike.
 */
#include "finance/data/finance_json_fields.h"

#include "foundation/json_readers.h"
#include "foundation/record_fields.h"

namespace quorvine::finance {

using namespace foundation;

QString financeText(const Json &map, std::string_view key)
{
    return jsonOptionalString(map, key).value_or(QString());
}

QList<DomainId> financeIdList(const Json &map, std::string_view key, bool required)
{
    const Json &value = fieldOf(map, key);
    QList<DomainId> ids;
    // A required null is let through to checkedList, which throws. One unreadable id likewise
    // fails the whole list.
    if (value.is_null() && !required)
        return ids;
    for (const Json &element : checkedList(value))
        ids.append(DomainId::fromJson(element));
    return ids;
}

} // namespace quorvine::finance
