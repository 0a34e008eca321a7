#pragma once

#include "foundation/json.h"
#include "tenancy/data/user_entry.h"

namespace quorvine::tenancy {

//! The answer to the creation of a user or a company: the new user. It
//! carries no password.
struct CreatedAccount
{
    UserEntry user;

    //! Reads the user object under `user`. Throws FormatFailure.
    static CreatedAccount fromJson(const foundation::Json &map);

    friend bool operator==(const CreatedAccount &, const CreatedAccount &) = default;
};

} // namespace quorvine::tenancy
