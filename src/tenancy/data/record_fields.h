#pragma once

#include "foundation/domain_id.h"
#include "foundation/json.h"
#include "foundation/json_readers.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace quorvine::tenancy {

// Field reads shared by the tenancy record readers. A missing key and null
// are one case throughout; every failure is the foundation readers' own.

//! The value under `key`, or null when the key is absent or `map` is no object.
const foundation::Json &fieldOf(const foundation::Json &map, const char *key);
//! True when `key` is present with a value other than null.
bool hasValue(const foundation::Json &map, const char *key);
//! A required identifier: "后端 ID 必须字符串化" unless text, then the id's own check.
foundation::DomainId requiredId(const foundation::Json &map, const char *key);
//! None for a missing key or null, otherwise as requiredId.
std::optional<foundation::DomainId> optionalId(const foundation::Json &map, const char *key);
//! None for a missing key or null; otherwise the text must be an instant.
std::optional<QDateTime> optionalInstant(const foundation::Json &map, const char *key);
//! The list under `key`, or an empty list for a missing key or null;
//! anything else fails with "接口列表格式不正确".
foundation::Json optionalList(const foundation::Json &map, const char *key);
//! A truth value that reads false for a missing key or null.
bool optionalBool(const foundation::Json &map, const char *key);

//! Every element of `list` checked to be an object ("接口对象格式不正确") and
//! read by T::fromJson, in order; the first failure fails the whole list.
template<typename T>
QList<T> readObjects(const foundation::Json &list)
{
    QList<T> items;
    items.reserve(qsizetype(list.size()));
    for (const foundation::Json &element : list) {
        // jsonObject only for its failure: an object is read in place, not copied.
        if (!element.is_object())
            foundation::jsonObject(element);
        items.append(T::fromJson(element));
    }
    return items;
}

} // namespace quorvine::tenancy
