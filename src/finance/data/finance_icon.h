#pragma once

#include "foundation/domain_id.h"
#include "foundation/json.h"

#include <QString>

namespace quorvine::finance {

//! One icon of the finance icon catalogue.
struct FinanceIcon
{
    // The other members carry {} so that {.id = ...} leaves them empty.
    //! The icon's asset id.
    foundation::DomainId id;
    QString url{};

    //! Throws FormatFailure.
    static FinanceIcon fromJson(const foundation::Json &map);

    friend bool operator==(const FinanceIcon &, const FinanceIcon &) = default;
};

} // namespace quorvine::finance
