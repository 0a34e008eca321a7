#pragma once

#include "foundation/domain_id.h"
#include "foundation/json.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <string_view>

namespace quorvine::finance {

// Field readers shared by the finance records. Each fails with the format
// failure that names the field; none defaults a value the records require.

//! The value under `key`, or null when `map` has no such key.
const foundation::Json &financeField(const foundation::Json &map, std::string_view key);
//! Whether `map` carries `key`, whatever its value (null included).
bool hasFinanceField(const foundation::Json &map, std::string_view key);
//! Whether `key` is present with a value other than null.
bool hasFinanceValue(const foundation::Json &map, std::string_view key);

//! `value` itself when it is an object: "接口对象格式不正确" otherwise.
const foundation::Json &financeObject(const foundation::Json &value);
//! `value` itself when it is a list: "接口列表格式不正确" otherwise.
const foundation::Json &financeList(const foundation::Json &value);

//! An optional text: absent or null give the empty text, another non-text
//! value "接口字段 <key> 必须为字符串".
QString financeText(const foundation::Json &map, std::string_view key);
//! An optional id: absent or null give none, a non-text "后端 ID 必须字符串化",
//! a bad text the id rule's failure.
std::optional<foundation::DomainId> financeOptionalId(const foundation::Json &map, std::string_view key);
//! A required id: as above, except that absent or null also fail with
//! "后端 ID 必须字符串化".
foundation::DomainId financeRequiredId(const foundation::Json &map, std::string_view key = "id");
//! A required instant text read by AppTime::parseInstant.
QDateTime financeInstant(const foundation::Json &map, std::string_view key);
//! A list of id texts: absent or null give the empty list unless `required`,
//! where they fail with "接口列表格式不正确".
QList<foundation::DomainId> financeIdList(const foundation::Json &map, std::string_view key, bool required);
//! True only for the JSON value true.
bool financeFlag(const foundation::Json &map, std::string_view key);

} // namespace quorvine::finance
