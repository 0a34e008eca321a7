/*
 * Field lookups for the tenancy record readers. `fieldOf` folds a missing key, an explicit null
 * and a non-object `map` into one null value, and the id and list readers build on it to tell
 * absent from malformed.
 */
#include "tenancy/data/record_fields.h"

#include "foundation/app_time.h"
#include "foundation/json_readers.h"

namespace quorvine::tenancy {

using namespace foundation;

const Json &fieldOf(const Json &map, const char *key)
{
    // Static because a reference to it is returned. For a key that is found the reference points
    // into `map` instead, so the result must not be used after `map` is gone.
    static const Json absent;
    if (!map.is_object())
        return absent;
    const auto found = map.find(key);
    return found == map.end() ? absent : *found;
}

bool hasValue(const Json &map, const char *key)
{
    return !fieldOf(map, key).is_null();
}

DomainId requiredId(const Json &map, const char *key)
{
    return DomainId::fromJson(fieldOf(map, key));
}

std::optional<DomainId> optionalId(const Json &map, const char *key)
{
    const Json &value = fieldOf(map, key);
    if (value.is_null())
        return std::nullopt;
    return DomainId::fromJson(value);
}

std::optional<QDateTime> optionalInstant(const Json &map, const char *key)
{
    const std::optional<QString> text = jsonOptionalString(map, key);
    if (!text)
        return std::nullopt;
    return AppTime::parseInstant(*text);
}

Json optionalList(const Json &map, const char *key)
{
    const Json &value = fieldOf(map, key);
    if (value.is_null())
        return Json::array();
    return jsonList(value);
}

bool optionalBool(const Json &map, const char *key)
{
    // The `&&` keeps a missing key or null away from `jsonBool`; a present value of the wrong type
    // still reaches it and fails.
    return hasValue(map, key) && jsonBool(map, key);
}

} // namespace quorvine::tenancy
