/*
 * Checks the JSON type first and converts second, so a reply of the wrong shape ends in a
 * FormatFailure instead of a library exception. The field readers look the key up through
 * jsonMember, test the kind of the value found, and report a mismatch through failField, which
 * puts the key into the message.
 */
#include "foundation/json_readers.h"

#include "foundation/failure.h"

#include <cstdint>
#include <limits>

namespace quorvine::foundation {

namespace {

// Being noreturn, it lets jsonInt end on this call without a return value, and lets the readers
// dereference their pointer after the check.
[[noreturn]] void failField(std::string_view key, const char *phrase)
{
    throw FormatFailure(QStringLiteral("接口字段 ") + QString::fromUtf8(key.data(), qsizetype(key.size()))
                        + QLatin1Char(' ') + QString::fromUtf8(phrase));
}

QString text(const Json &value)
{
    // Borrows the stored string without copying it; get_ref throws for another type, so callers
    // test is_string first.
    const auto &utf8 = value.get_ref<const std::string &>();
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

} // namespace

// Records hold a handful of keys, so a scan of the ordered entries beats any
// lookup structure and needs no temporary key string.
const Json *jsonMember(const Json &map, std::string_view key)
{
    if (!map.is_object())
        return nullptr;
    for (const auto &entry : map.get_ref<const Json::object_t &>()) {
        if (entry.first == key)
            return &entry.second;
    }
    return nullptr;
}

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

Json jsonObject(Json &&value)
{
    if (!value.is_object())
        throw FormatFailure(QStringLiteral("接口对象格式不正确"));
    // The check comes before the move, so a refused value stays intact with the caller.
    return std::move(value);
}

Json jsonList(Json &&value)
{
    if (!value.is_array())
        throw FormatFailure(QStringLiteral("接口列表格式不正确"));
    return std::move(value);
}

QString jsonString(const Json &map, std::string_view key)
{
    const Json *value = jsonMember(map, key);
    if (!value || !value->is_string())
        failField(key, "必须为字符串");
    return text(*value);
}

std::optional<QString> jsonOptionalString(const Json &map, std::string_view key)
{
    const Json *value = jsonMember(map, key);
    // Only absence and null give none; an empty string is returned as text.
    if (!value || value->is_null())
        return std::nullopt;
    if (!value->is_string())
        failField(key, "必须为字符串");
    return text(*value);
}

qint64 jsonInt(const Json &map, std::string_view key)
{
    const Json *value = jsonMember(map, key);
    // The parser keeps 12.0 and 1e3 as floating-point numbers, so only the
    // two integer kinds can pass; an unsigned one only while it fits.
    if (value && value->is_number_unsigned()) {
        const auto unsignedValue = value->get<std::uint64_t>();
        // 9223372036854775807 passes; 9223372036854775808 skips the return and reaches failField.
        // The unsigned kind is tested first because is_number_integer is true for it as well.
        if (unsignedValue <= std::uint64_t(std::numeric_limits<qint64>::max()))
            return qint64(unsignedValue);
    } else if (value && value->is_number_integer()) {
        return value->get<std::int64_t>();
    }
    failField(key, "必须为整数");
}

bool jsonBool(const Json &map, std::string_view key)
{
    const Json *value = jsonMember(map, key);
    if (!value || !value->is_boolean())
        failField(key, "必须为布尔值");
    return value->get<bool>();
}

} // namespace quorvine::foundation
