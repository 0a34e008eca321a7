#pragma once

#include "foundation/domain_id.h"

namespace quorvine::authentication {

//! Whom a session belongs to.
struct AuthIdentity
{
    foundation::DomainId userId;
    foundation::DomainId tenantId;

    friend bool operator==(const AuthIdentity &, const AuthIdentity &) = default;
};

} // namespace quorvine::authentication
