/*
 * Reads typed values out of one stored JSON object on demand. fromJson settles the id and keeps a
 * constant copy of the object; the accessors then look fields up by key, the text ones through
 * configurationText, and cache nothing. Copies of an item share that one object.
 */
#include "projects/data/orvik_configuration_item.h"

#include "foundation/failure.h"
#include "foundation/json_readers.h"
#include "foundation/record_fields.h"

namespace quorvine::projects {

using namespace foundation;

QString configurationText(const Json &map, std::string_view key)
{
    return jsonOptionalString(map, key).value_or(QString());
}

OrvikConfigurationItem::OrvikConfigurationItem(DomainId id, std::shared_ptr<const Json> raw)
    : _id(std::move(id))
    , _raw(std::move(raw))
{
}

OrvikConfigurationItem OrvikConfigurationItem::fromJson(const Json &map)
{
    // Runs before the object is copied, so a bad id fails without an item being built.
    DomainId id = requiredId(checkedObject(map), "id");
    return OrvikConfigurationItem(std::move(id), std::make_shared<const Json>(map));
}

QString OrvikConfigurationItem::text(std::string_view key) const
{
    return configurationText(*_raw, key);
}

QString OrvikConfigurationItem::name() const
{
    const QString modelName = text("model_name");
    // An absent, null or empty model_name reads as empty here, so each falls back to "name".
    return modelName.isEmpty() ? text("name") : modelName;
}

QString OrvikConfigurationItem::status() const
{
    return text("status");
}

QStringList OrvikConfigurationItem::capabilities() const
{
    const Json &list = checkedList(fieldOf(*_raw, "capabilities"));
    QStringList values;
    values.reserve(qsizetype(list.size()));
    for (const Json &value : list) {
        // One entry that is not text fails the whole call; no partial list is returned.
        if (!value.is_string())
            throw FormatFailure(QStringLiteral("接口字段 capabilities 必须为字符串"));
        values.append(QString::fromStdString(value.get_ref<const std::string &>()));
    }
    return values;
}

QList<Json> OrvikConfigurationItem::nodes() const
{
    return readObjects(checkedList(fieldOf(*_raw, "route_plan")), [](const Json &node) { return node; });
}

QString OrvikConfigurationItem::modelKey() const
{
    // With both fields absent the key is "/", so it is never empty.
    return text("provider") + QLatin1Char('/') + text("model_id");
}

Json OrvikConfigurationItem::definition() const
{
    Json definition = Json::object();
    for (const char *key :
         {"provider", "model_id", "model_name", "capabilities", "reasoning", "web_search", "attachment", "status"})
        definition[key] = fieldOf(*_raw, key);
    return definition;
}

} // namespace quorvine::projects
