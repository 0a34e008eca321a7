#include "foundation/json_readers.h"

#include "foundation/failure.h"

namespace quorvine::foundation {

namespace {

[[noreturn]] void failField(const char *key, const char *phrase)
{
    throw FormatFailure(QStringLiteral("接口字段 ") + QString::fromUtf8(key) + QLatin1Char(' ')
                        + QString::fromUtf8(phrase));
}

const Json *lookup(const Json &map, const char *key)
{
    if (!map.is_object())
        return nullptr;
    const auto found = map.find(key);
    return found == map.end() ? nullptr : &*found;
}

} // namespace

Json jsonObject(const Json &value)
{
    if (!value.is_object())
        throw FormatFailure(QStringLiteral("接口对象格式不正确"));
    return value;
}

Json jsonList(const Json &value)
{
    if (!value.is_array())
        throw FormatFailure(QStringLiteral("接口列表格式不正确"));
    return value;
}

QString jsonString(const Json &map, const char *key)
{
    const Json *value = lookup(map, key);
    if (!value || !value->is_string())
        failField(key, "必须为字符串");
    return QString::fromStdString(value->get_ref<const std::string &>());
}

std::optional<QString> jsonOptionalString(const Json &map, const char *key)
{
    const Json *value = lookup(map, key);
    if (!value || value->is_null())
        return std::nullopt;
    if (!value->is_string())
        failField(key, "必须为字符串");
    return QString::fromStdString(value->get_ref<const std::string &>());
}

qint64 jsonInt(const Json &map, const char *key)
{
    const Json *value = lookup(map, key);
    if (value && value->is_number_integer()) {
        if (value->is_number_unsigned()) {
            const auto unsignedValue = value->get<std::uint64_t>();
            if (unsignedValue <= std::uint64_t(std::numeric_limits<qint64>::max()))
                return qint64(unsignedValue);
        } else {
            return value->get<std::int64_t>();
        }
    }
    failField(key, "必须为整数");
}

bool jsonBool(const Json &map, const char *key)
{
    const Json *value = lookup(map, key);
    if (!value || !value->is_boolean())
        failField(key, "必须为布尔值");
    return value->get<bool>();
}

} // namespace quorvine::foundation
