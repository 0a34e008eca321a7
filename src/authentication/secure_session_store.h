#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace quorvine::foundation {
class MethodChannel;
class Preferences;
} // namespace quorvine::foundation

namespace quorvine::authentication {

//! Keeps the stored session text in the runner's keychain, under a key that
//! belongs to one environment and service. A restore-blocked flag in the
//! preferences is raised before every keychain change and lowered only after
//! a write that fully succeeded, so a value whose storage or removal did not
//! finish is never read back at the next start.
//!
//! Every operation fails only with the StateFailure "无法访问本机安全登录存储".
class SecureSessionStore
{
public:
    //! `environment` is the compiled environment, `baseUrl` the resolved
    //! service root. The channel and preferences must outlive the store.
    SecureSessionStore(foundation::MethodChannel &keychain, foundation::Preferences &preferences,
                       const QString &environment, const QString &baseUrl);

    //! "quorvine.session.v1." followed by the unpadded Base64url form of the
    //! compact JSON array [environment, baseUrl].
    static QString sessionKeyFor(const QString &environment, const QString &baseUrl);

    const QString &key() const { return _key; }
    QString restoreBlockedKey() const { return _key + QStringLiteral(".restore-blocked"); }

    //! The stored text, or none (also while restoring is blocked).
    QCoro::Task<std::optional<QString>> read();
    //! Fails only when the flag cannot be raised; a failing keychain leaves
    //! the flag raised and completes, the session then lives in memory only.
    QCoro::Task<> write(QString value);
    //! Fails only when the flag cannot be raised; the keychain's own answer
    //! does not matter, the raised flag keeps the value from being restored.
    QCoro::Task<> remove();

private:
    QCoro::Task<std::optional<QString>> readUnguarded();
    QCoro::Task<> writeUnguarded(QString value);
    QCoro::Task<> removeUnguarded();

    foundation::MethodChannel &_keychain;
    foundation::Preferences &_preferences;
    const QString _key;
};

} // namespace quorvine::authentication
