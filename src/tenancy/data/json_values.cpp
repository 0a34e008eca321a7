/*
 * Turns Qt strings and identifiers into JSON values for queries and bodies; an empty optional
 * becomes an explicit null, not a left-out key.
 */
#include "tenancy/data/json_values.h"

namespace quorvine::tenancy {

using namespace foundation;

Json jsonText(const QString &value)
{
    return Json(value.toStdString());
}

Json jsonTextOrNull(const std::optional<QString> &value)
{
    return value ? jsonText(*value) : Json();
}

Json jsonIdOrNull(const std::optional<DomainId> &id)
{
    return id ? id->toJson() : Json();
}

Json jsonIds(const QList<DomainId> &ids)
{
    // Starts as an array so that an empty `ids` gives `[]`; a default `Json` would be null.
    Json list = Json::array();
    for (const DomainId &id : ids)
        list.push_back(id.toJson());
    return list;
}

void addTrimmedName(Json &body, const QString &keyword)
{
    const QString trimmed = keyword.trimmed();
    if (!trimmed.isEmpty())
        body["name"] = jsonText(trimmed);
}

} // namespace quorvine::tenancy
