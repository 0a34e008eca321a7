#pragma once

#include "foundation/json.h"

#include <QString>

#include <optional>
#include <string_view>

namespace quorvine::foundation {

// Strict readers of reply values. Each fails with a FormatFailure whose
// message names the field; none of them converts between JSON types.
// `map` is an object already read by jsonObject; a key of any other value is
// treated as absent.

//! A copy of `value` when it is a JSON object: "接口对象格式不正确" otherwise.
//! The copy lets callers keep or change it without touching the decoded reply.
Json jsonObject(const Json &value);
//! A copy of `value` when it is a JSON array: "接口列表格式不正确" otherwise.
Json jsonList(const Json &value);
//! As above for a value the caller gives up (a freshly decoded reply, a member
//! moved out of one): it is moved, not copied, since nothing else can see it.
Json jsonObject(Json &&value);
Json jsonList(Json &&value);

//! The value under `key`, or nullptr when the key is absent or `map` is no
//! object.
const Json *jsonMember(const Json &map, std::string_view key);

//! The text under `key`: "接口字段 <key> 必须为字符串" when it is absent, null
//! or not text.
QString jsonString(const Json &map, std::string_view key);
//! None when `key` is absent or null; otherwise as jsonString.
std::optional<QString> jsonOptionalString(const Json &map, std::string_view key);
//! The integer under `key`: "接口字段 <key> 必须为整数" for anything else,
//! including 12.0, 1e3, "12" and unsigned values above the int64 maximum.
qint64 jsonInt(const Json &map, std::string_view key);
//! The truth value under `key`: "接口字段 <key> 必须为布尔值" otherwise.
bool jsonBool(const Json &map, std::string_view key);

} // namespace quorvine::foundation
