#pragma once

#include "keychain_backend.h"

#include <memory>

namespace quorvine::runner {

struct KeychainLibrary;

//! The platform keychain through the keychain module's functions (macOS
//! Keychain, the Secret Service on Linux, the Windows credential store; never a
//! plaintext fallback). Without the module the keychain counts as absent, as
//! without a session bus: reads find nothing, removals succeed and writes fail
//! with "no-backend".
class KeychainModuleBackend final : public KeychainBackend
{
public:
    //! `library` null: no keychain at all.
    explicit KeychainModuleBackend(const KeychainLibrary *library);

    //! Loads the module beside the console's library; one warning is logged
    //! when it cannot be loaded.
    static std::unique_ptr<KeychainBackend> load();

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

private:
    const KeychainLibrary *_library;
};

} // namespace quorvine::runner
