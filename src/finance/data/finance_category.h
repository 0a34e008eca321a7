#pragma once

#include "foundation/domain_id.h"
#include "foundation/json.h"

#include <QString>

#include <optional>

namespace quorvine::finance {

//! One income or expense category.
struct FinanceCategory
{
    // The other members carry {} so that {.id = ...} leaves them empty.
    foundation::DomainId id;
    std::optional<foundation::DomainId> parentId{};
    std::optional<foundation::DomainId> iconAssetId{};
    //! Capital letters and "_"; a reply without one takes the name.
    QString code{};
    QString name{};
    qint64 sort = 0;

    //! Throws FormatFailure; "sort" may be absent (0) but not null.
    static FinanceCategory fromJson(const foundation::Json &map);
    //! True for 1 to 120 characters from "A" to "Z" and "_".
    static bool validCode(const QString &code);

    //! The display label (financeCategoryLabel of code and name).
    QString label() const;

    friend bool operator==(const FinanceCategory &, const FinanceCategory &) = default;
};

} // namespace quorvine::finance
