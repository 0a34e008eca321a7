#pragma once

#include "foundation/domain_id.h"
#include "foundation/json.h"

#include <QString>

namespace quorvine::marketing {

//! A user who may be made a KOL.
struct KolCandidate
{
    foundation::DomainId userId;
    //! Empty when the service sent none.
    QString nickname;

    static KolCandidate fromJson(const foundation::Json &map);

    friend bool operator==(const KolCandidate &, const KolCandidate &) = default;
};

} // namespace quorvine::marketing
