#pragma once

#include "authentication/auth_identity.h"

#include <QString>

namespace quorvine::authentication {

//! A successful sign-in or activation.
struct LoginResponse
{
    AuthIdentity identity;
    //! The bearer token: not empty, no white space.
    QString accessToken;
};

} // namespace quorvine::authentication
