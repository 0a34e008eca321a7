#pragma once

#include "foundation/json.h"

#include <QString>

#include <optional>

namespace quorvine::foundation {

// Strict readers of reply values. Each fails with a FormatFailure whose
// message names the field; none of them converts between JSON types.

//! A copy of `value` when it is a JSON object: "接口对象格式不正确" otherwise.
Json jsonObject(const Json &value);
//! A copy of `value` when it is a JSON array: "接口列表格式不正确" otherwise.
Json jsonList(const Json &value);

//! The text under `key` of the object `map`.
QString jsonString(const Json &map, const char *key);
//! None when `key` is absent or null; otherwise as jsonString.
std::optional<QString> jsonOptionalString(const Json &map, const char *key);
//! The integer under `key`; 12.0, 1e3, "12" and unsigned values above the
//! int64 maximum are refused.
qint64 jsonInt(const Json &map, const char *key);
//! The truth value under `key`.
bool jsonBool(const Json &map, const char *key);

} // namespace quorvine::foundation
