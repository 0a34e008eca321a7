#pragma once

#include <QCoroTask>
#include <QString>

#include <memory>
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
    //! service root. The channel must outlive the store, and so must the
    //! preferences while an operation runs: an operation still running when
    //! the store is destroyed ends at its next step and touches neither
    //! again (a write then leaves restoring blocked).
    SecureSessionStore(foundation::MethodChannel &keychain, foundation::Preferences &preferences,
                       const QString &environment, const QString &baseUrl);
    ~SecureSessionStore();

    SecureSessionStore(const SecureSessionStore &) = delete;
    SecureSessionStore &operator=(const SecureSessionStore &) = delete;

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
    //! What a running operation reads after each of its steps; it holds its
    //! own share, so it outlives the store.
    struct State
    {
        foundation::MethodChannel *keychain;
        foundation::Preferences *preferences;
        QString key;
        bool alive = true;
    };

    static QCoro::Task<std::optional<QString>> readUnguarded(std::shared_ptr<const State> state);
    static QCoro::Task<> writeUnguarded(std::shared_ptr<const State> state, QString value);
    static QCoro::Task<> removeUnguarded(std::shared_ptr<const State> state);
    static QCoro::Task<std::optional<QString>> guardedRead(std::shared_ptr<const State> state);
    static QCoro::Task<> guardedWrite(std::shared_ptr<const State> state, QString value);
    static QCoro::Task<> guardedRemove(std::shared_ptr<const State> state);

    const QString _key;
    const std::shared_ptr<State> _state;
};

} // namespace quorvine::authentication
