#include "finance/data/finance_json_fields.h"

#include "foundation/app_time.h"
#include "foundation/failure.h"
#include "foundation/json_readers.h"

namespace quorvine::finance {

using namespace foundation;

const Json &financeField(const Json &map, std::string_view key)
{
    static const Json absent;
    if (!map.is_object())
        return absent;
    for (const auto &entry : map.get_ref<const Json::object_t &>()) {
        if (entry.first == key)
            return entry.second;
    }
    return absent;
}

bool hasFinanceField(const Json &map, std::string_view key)
{
    if (!map.is_object())
        return false;
    for (const auto &entry : map.get_ref<const Json::object_t &>()) {
        if (entry.first == key)
            return true;
    }
    return false;
}

bool hasFinanceValue(const Json &map, std::string_view key)
{
    return !financeField(map, key).is_null();
}

const Json &financeObject(const Json &value)
{
    if (!value.is_object())
        throw FormatFailure(QStringLiteral("接口对象格式不正确"));
    return value;
}

const Json &financeList(const Json &value)
{
    if (!value.is_array())
        throw FormatFailure(QStringLiteral("接口列表格式不正确"));
    return value;
}

QString financeText(const Json &map, std::string_view key)
{
    return jsonOptionalString(map, key).value_or(QString());
}

std::optional<DomainId> financeOptionalId(const Json &map, std::string_view key)
{
    const Json &value = financeField(map, key);
    if (value.is_null())
        return std::nullopt;
    return DomainId::fromJson(value);
}

DomainId financeRequiredId(const Json &map, std::string_view key)
{
    return DomainId::fromJson(financeField(map, key));
}

QDateTime financeInstant(const Json &map, std::string_view key)
{
    return AppTime::parseInstant(jsonString(map, key));
}

QList<DomainId> financeIdList(const Json &map, std::string_view key, bool required)
{
    const Json &value = financeField(map, key);
    QList<DomainId> ids;
    if (value.is_null() && !required)
        return ids;
    for (const Json &element : financeList(value))
        ids.append(DomainId::fromJson(element));
    return ids;
}

bool financeFlag(const Json &map, std::string_view key)
{
    const Json &value = financeField(map, key);
    return value.is_boolean() && value.get<bool>();
}

} // namespace quorvine::finance
