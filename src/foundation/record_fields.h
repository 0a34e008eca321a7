#pragma once

#include "foundation/domain_id.h"
#include "foundation/json.h"
#include "foundation/json_readers.h"

#include <QDateTime>
#include <QList>

#include <optional>
#include <string_view>
#include <type_traits>

namespace quorvine::foundation {

// Field reads that the record readers of every area share, beside the strict
// readers of json_readers.h. A missing key and null are one case unless a
// read says otherwise; every failure is a FormatFailure that names what
// failed. Reads that hand back a value of the reply refer into it: it must
// outlive their result.

//! The value under `key`, or null when the key is absent or `map` is no object.
const Json &fieldOf(const Json &map, std::string_view key);
//! Whether `map` carries `key`, whatever its value (null included).
bool hasField(const Json &map, std::string_view key);
//! Whether `key` is present with a value other than null.
bool hasValue(const Json &map, std::string_view key);

//! `value` itself when it is an object: "接口对象格式不正确" otherwise.
//! Unlike jsonObject it copies nothing.
const Json &checkedObject(const Json &value);
//! `value` itself when it is a list: "接口列表格式不正确" otherwise.
const Json &checkedList(const Json &value);

//! A required identifier: "后端 ID 必须字符串化" for an absent key, null or a
//! value other than text, then the id's own check of the text.
DomainId requiredId(const Json &map, std::string_view key = "id");
//! None for an absent key or null, otherwise as requiredId.
std::optional<DomainId> optionalId(const Json &map, std::string_view key);

//! A required instant: the text under `key` (jsonString's failure) read by
//! AppTime::parseInstant.
QDateTime requiredInstant(const Json &map, std::string_view key);
//! None for an absent key or null; otherwise as requiredInstant.
std::optional<QDateTime> optionalInstant(const Json &map, std::string_view key);

//! The list under `key`, or an empty list for an absent key or null;
//! anything else fails with "接口列表格式不正确".
const Json &optionalList(const Json &map, std::string_view key);

//! A truth value that reads false for an absent key or null; any other
//! value than a truth value fails as jsonBool does.
bool optionalBool(const Json &map, std::string_view key);
//! True only for the JSON value true: absent, null, false and values of any
//! other type ("true", 1) read false and never fail.
bool trueFlag(const Json &map, std::string_view key);

//! Every element of `list` checked to be an object ("接口对象格式不正确") and
//! read by `read`, in order; the first failure fails the whole list. `list`
//! must already be a list (checkedList, jsonList).
template<typename Reader>
auto readObjects(const Json &list, Reader &&read) -> QList<std::decay_t<decltype(read(list))>>
{
    QList<std::decay_t<decltype(read(list))>> items;
    items.reserve(qsizetype(list.size()));
    for (const Json &element : list)
        items.append(read(checkedObject(element)));
    return items;
}

//! As above with T::fromJson as the reader.
template<typename T>
QList<T> readObjects(const Json &list)
{
    return readObjects(list, [](const Json &element) { return T::fromJson(element); });
}

} // namespace quorvine::foundation
