#pragma once

#include "keychain_backend.h"

#include "foundation/platform/preferences.h"

#include <QSet>

#include <functional>
#include <memory>
#include <optional>

namespace quorvine::runner {

//! The platform keychain, whose libraries (QtKeychain, and libsecret with GLib
//! on Linux) are loaded only when something stored has to be reached. The
//! names of the keys written (never their values) are recorded in the
//! console's settings: a read of a key never written answers none and its
//! removal succeeds, both without loading anything, so a console that has
//! stored nothing starts without them. A key is recorded once written and
//! forgotten once removed.
class RecordedKeychainBackend final : public KeychainBackend
{
public:
    //! Makes the keychain itself, called once, on the first operation that
    //! needs it.
    using Loader = std::function<std::unique_ptr<KeychainBackend>()>;

    //! The settings key of the record.
    static constexpr const char *recordKey = "keychain.stored-keys";

    //! `record` none: the console's settings file; `load` none: the keychain
    //! module beside the console's library.
    explicit RecordedKeychainBackend(std::unique_ptr<foundation::Preferences> record = {}, Loader load = {});
    ~RecordedKeychainBackend() override;

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

private:
    //! Whether `key` may hold something in the keychain.
    QCoro::Task<bool> recorded(QString key);
    QCoro::Task<> setRecorded(QString key, bool stored);
    KeychainBackend &keychain();

    std::unique_ptr<foundation::Preferences> _record;
    Loader _load;
    std::unique_ptr<KeychainBackend> _keychain;
    //! The recorded keys, read on the first operation; none when the record
    //! could not be read, so that every key is looked for.
    std::optional<QSet<QString>> _stored;
    bool _recordRead = false;
};

} // namespace quorvine::runner
