#pragma once

#include "foundation/json.h"

#include <QString>

#include <array>

namespace quorvine::foundation {

//! The administrator password of one sensitive write, from the moment
//! `showAdminPasswordDialog` answers until the request is sent. It holds the
//! six digits outside any shared string and overwrites them when it is
//! destroyed or moved from, so a password lives only as long as its action.
//!
//! Text that is not exactly six ASCII digits ("12345", "12a456", full-width
//! digits) makes an invalid password that holds nothing; the administrator
//! action refuses it before anything is sent.
class AdminPassword
{
public:
    static constexpr int length = 6;

    //! Takes `text` and empties it, overwriting its characters first where
    //! no other string shares them.
    explicit AdminPassword(QString &text);
    explicit AdminPassword(QString &&text);
    AdminPassword(AdminPassword &&other) noexcept;
    AdminPassword &operator=(AdminPassword &&other) noexcept;
    AdminPassword(const AdminPassword &) = delete;
    AdminPassword &operator=(const AdminPassword &) = delete;
    ~AdminPassword();

    //! Exactly six ASCII digits were taken.
    bool isValid() const { return _valid; }

    //! A second password with the same digits, for the one flow that sends
    //! the password twice; copies are never made implicitly.
    AdminPassword duplicate() const;

    //! The digits as a JSON string, for the body of the request; null when
    //! invalid.
    Json toJson() const;
    //! Whether `text` holds the six digits anywhere (never for an invalid
    //! password).
    bool occursIn(QStringView text) const;

private:
    AdminPassword() = default;
    void take(QString &text);
    void wipe() noexcept;

    std::array<char, length> _digits{};
    bool _valid = false;
};

} // namespace quorvine::foundation
