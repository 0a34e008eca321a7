#pragma once

#include "keychain_backend.h"

namespace quorvine::runner {

//! The platform keychain through QtKeychain: the macOS Keychain, the Secret
//! Service on Linux, the credential store on Windows. Never the plaintext
//! fallback: where no keychain is available, writes fail.
class QtKeychainBackend final : public KeychainBackend
{
public:
    static constexpr const char *serviceName = "cn.tallowen.quorvine";

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;
};

} // namespace quorvine::runner
