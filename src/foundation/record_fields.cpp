/*
 * Reads single fields of JSON objects, mostly through fieldOf, where a missing key and a null look
 * alike. Optional readers settle that case first and then apply the same strict conversion as the
 * required ones, so a present value of the wrong kind still fails; trueFlag is the lenient
 * exception.
 */
#include "foundation/record_fields.h"

#include "foundation/app_time.h"
#include "foundation/failure.h"

namespace quorvine::foundation {

namespace {

// Static, so that the reference fieldOf hands out for a missing key stays valid after the call.
const Json &absent()
{
    static const Json none;
    return none;
}

const Json &emptyList()
{
    static const Json none = Json::array();
    return none;
}

} // namespace

const Json &fieldOf(const Json &map, std::string_view key)
{
    const Json *value = jsonMember(map, key);
    return value ? *value : absent();
}

// Asks jsonMember directly because fieldOf cannot tell the two cases apart: for key "a", {"a":
// null} gives true and {} gives false.
bool hasField(const Json &map, std::string_view key)
{
    return jsonMember(map, key) != nullptr;
}

bool hasValue(const Json &map, std::string_view key)
{
    return !fieldOf(map, key).is_null();
}

const Json &checkedObject(const Json &value)
{
    if (!value.is_object())
        throw FormatFailure(QStringLiteral("接口对象格式不正确"));
    return value;
}

const Json &checkedList(const Json &value)
{
    if (!value.is_array())
        throw FormatFailure(QStringLiteral("接口列表格式不正确"));
    return value;
}

DomainId requiredId(const Json &map, std::string_view key)
{
    return DomainId::fromJson(fieldOf(map, key));
}

std::optional<DomainId> optionalId(const Json &map, std::string_view key)
{
    const Json &value = fieldOf(map, key);
    if (value.is_null())
        return std::nullopt;
    return DomainId::fromJson(value);
}

QDateTime requiredInstant(const Json &map, std::string_view key)
{
    return AppTime::parseInstant(jsonString(map, key));
}

std::optional<QDateTime> optionalInstant(const Json &map, std::string_view key)
{
    const std::optional<QString> text = jsonOptionalString(map, key);
    if (!text)
        return std::nullopt;
    return AppTime::parseInstant(*text);
}

// The reference points into `map` or at the shared static empty list, never at a temporary.
const Json &optionalList(const Json &map, std::string_view key)
{
    const Json &value = fieldOf(map, key);
    if (value.is_null())
        return emptyList();
    return checkedList(value);
}

bool optionalBool(const Json &map, std::string_view key)
{
    return hasValue(map, key) && jsonBool(map, key);
}

bool trueFlag(const Json &map, std::string_view key)
{
    const Json &value = fieldOf(map, key);
    // The type test must come first: get<bool> throws on a value that is not a boolean.
    return value.is_boolean() && value.get<bool>();
}

} // namespace quorvine::foundation
