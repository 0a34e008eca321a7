#pragma once

namespace quorvine::authentication {

//! What the service knows of an account name.
struct AccountLookup
{
    bool exists = false;
    //! False: the account exists but must be activated before signing in.
    bool passwordSet = false;

    friend bool operator==(const AccountLookup &, const AccountLookup &) = default;
};

} // namespace quorvine::authentication
