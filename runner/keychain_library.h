#pragma once

#include <QString>

namespace quorvine::runner {

//! How a keychain operation ended.
struct KeychainOutcome
{
    enum class Status {
        //! Written, removed (or nothing there to remove), or read and nothing found.
        Done,
        //! Read: the text is in `value`.
        Found,
        //! `errorCode` ("not-found", "no-backend", "access-denied", ...) and
        //! the keychain's own `errorText`.
        Failed,
    };

    Status status = Status::Done;
    QString value;
    QString errorCode;
    QString errorText;
};

//! The platform keychain (QtKeychain, with libsecret and GLib on Linux) lives in
//! a module of its own beside the console's library, loaded the first time
//! something stored has to be reached: a console that has stored nothing never
//! maps it. The module uses nothing of the console's library.
//!
//! Each operation starts at once and calls `done(context, outcome)` exactly
//! once, later, from the event loop of the calling thread. Where the platform
//! keychain cannot be reached at all (no D-Bus session bus) reads find
//! nothing, removals succeed and writes fail with "no-backend", without a job.
struct KeychainLibrary
{
    using Completion = void (*)(void *context, const KeychainOutcome &outcome);

    void (*read)(const QString &key, Completion done, void *context);
    void (*write)(const QString &key, const QString &value, Completion done, void *context);
    void (*remove)(const QString &key, Completion done, void *context);

    //! The keychain's service name the entries are stored under.
    static constexpr const char *serviceName = "cn.tallowen.quorvine";
    //! The module's file name and the entry it exports.
    static constexpr const char *libraryName = "quorvine-keychain";
    static constexpr const char *entryName = "quorvine_keychain_library";
    using Entry = const KeychainLibrary *(*)();
};

} // namespace quorvine::runner
