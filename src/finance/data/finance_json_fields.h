#pragma once

#include "foundation/domain_id.h"
#include "foundation/json.h"

#include <QList>
#include <QString>

#include <string_view>

namespace quorvine::finance {

// Field reads only the finance records make; the ones every area shares are
// in foundation/record_fields.h. Each fails with the format failure that
// names the field; none defaults a value the records require.

//! An optional text: absent or null give the empty text, another non-text
//! value "接口字段 <key> 必须为字符串".
QString financeText(const foundation::Json &map, std::string_view key);
//! A list of id texts: absent or null give the empty list unless `required`,
//! where they fail with "接口列表格式不正确".
QList<foundation::DomainId> financeIdList(const foundation::Json &map, std::string_view key, bool required);

} // namespace quorvine::finance
