#pragma once

#include "foundation/json.h"

#include <QList>

namespace quorvine::finance {

//! The outcome of a finished import job. The lists hold row positions as the
//! import numbers its entries.
struct FinanceImportResult
{
    qint64 created = 0;
    QList<qint64> duplicates{};
    QList<qint64> replaced{};
    QList<qint64> unlinked{};

    //! Throws FormatFailure: "created" and "duplicates" are required,
    //! "replaced" and "unlinked" may be absent or null (empty). Every element
    //! must be a JSON integer of at least 0 ("接口字段 <key> 必须为整数"), so a
    //! result that reads can be used without further checks.
    static FinanceImportResult fromJson(const foundation::Json &map);

    friend bool operator==(const FinanceImportResult &, const FinanceImportResult &) = default;
};

} // namespace quorvine::finance
