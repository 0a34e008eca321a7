#pragma once

#include "keychain_backend.h"

#include <functional>
#include <optional>

namespace quorvine::runner {

//! The platform keychain through QtKeychain: the macOS Keychain, the Secret
//! Service on Linux, the credential store on Windows. Never the plaintext
//! fallback: where no keychain is available, writes fail.
//!
//! On Linux the keychain is reached over the D-Bus session bus. Without one
//! (a bare X server) the keychain counts as absent, as QtKeychain's own "no
//! backend" does: reads find nothing, removals succeed and writes fail with
//! "no-backend", without a job being started.
class QtKeychainBackend final : public KeychainBackend
{
public:
    static constexpr const char *serviceName = "cn.tallowen.quorvine";

    //! Whether the platform's keychain can be reached at all.
    using Availability = std::function<bool()>;

    //! `available` none: the platform's own test (the session bus on Linux).
    explicit QtKeychainBackend(Availability available = {});

    //! True when a D-Bus session bus answers, or the platform needs none.
    static bool platformKeychainReachable();

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

private:
    bool reachable();

    Availability _available;
    std::optional<bool> _reachable;
};

} // namespace quorvine::runner
