#pragma once

#include "authentication/account_lookup.h"
#include "authentication/auth_identity.h"
#include "authorization/access_snapshot.h"
#include "foundation/async/async_completion.h"
#include "foundation/async/scheduler.h"
#include "foundation/domain_id.h"
#include "foundation/events/sse_event.h"
#include "foundation/view_models/dispose_guard.h"

#include <QCoroTask>
#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <exception>
#include <optional>

namespace quorvine::authentication {
class RemoteAuthRepository;
}
namespace quorvine::authorization {
class RemoteAccessRepository;
}
namespace quorvine::foundation {
class HttpApiClient;
class SseConnection;
} // namespace quorvine::foundation

namespace quorvine::app {

//! The one object that knows whether an operator is signed in: it restores
//! the stored session (retrying while the service is down), runs the login
//! form's lookup, sign-in and activation, keeps the access snapshot current,
//! owns the signed-in operator's event connection and ends the session for
//! every reason, leaving a notice for the login screen in `message`.
//!
//! Every transition ends in exactly one `changed()`. No operation lets a
//! failure escape: outcomes land in the fields. Every asynchronous step
//! commits only while its session generation is current and the view model
//! is not disposed. End it with `dispose()` and then `deleteLater()`.
class SessionViewModel : public foundation::DisposeGuard
{
    Q_OBJECT

public:
    static inline const QString defaultExpiryNotice = QStringLiteral("登录已失效，请重新登录");
    static inline const QString replacedNotice = QStringLiteral("该账号已在别的设备登录");
    static inline const QString noAccessNotice = QStringLiteral("该账号无访问权限");
    static inline const QString passwordChangedNotice = QStringLiteral("密码已修改，请使用新密码重新登录");
    static inline const QString unconfirmedLogoutNotice =
        QStringLiteral("已清除本地登录态，但服务端退出未确认；原令牌仍可能在到期前有效");
    static inline const QString clearFailedNotice = QStringLiteral("本地登录信息清除失败，请重试");

    //! The repositories (and the client, when given) must outlive the view
    //! model. With a client the view model owns an event connection over it;
    //! without one it has none and `eventReceived` never fires. `scheduler`
    //! drives the restore retries, the access timer and the connection's
    //! reconnection; `clock` gives the time for scheduled access changes.
    SessionViewModel(authentication::RemoteAuthRepository &auth, authorization::RemoteAccessRepository &access,
                     foundation::HttpApiClient *client,
                     foundation::Scheduler &scheduler = foundation::Scheduler::system(),
                     foundation::Clock &clock = foundation::Clock::system(), QObject *parent = nullptr);
    ~SessionViewModel() override;

    // -- state ---------------------------------------------------------------
    const std::optional<authorization::AccessSnapshot> &snapshot() const { return _snapshot; }
    //! Why the session ended, the rule or service error of a failed sign-in,
    //! or the error of a failed access refresh while signed in.
    const std::optional<QString> &message() const { return _message; }
    const std::optional<QString> &passwordChangeError() const { return _passwordChangeError; }
    const std::optional<qint64> &passwordChangeCode() const { return _passwordChangeCode; }
    //! A restore, sign-in, network probe, logout or password change is running.
    bool busy() const { return _busy; }
    bool refreshingAccess() const { return _refreshingAccess; }
    bool authenticated() const { return _authenticated; }
    bool restoring() const { return _restoring; }
    const std::optional<QString> &restoreError() const { return _restoreError; }
    bool restoreRetryable() const { return _restoreRetryable; }
    const std::optional<foundation::DomainId> &userId() const { return _userId; }
    const std::optional<foundation::DomainId> &tenantId() const { return _tenantId; }
    bool credentialRejected() const { return _credentialRejected; }
    //! The service was unreachable at the last restore, lookup, sign-in or probe.
    bool offline() const { return _offline; }
    const QString &loginAccount() const { return _loginAccount; }
    const std::optional<authentication::AccountLookup> &accountLookup() const { return _accountLookup; }
    bool lookingUpAccount() const { return _lookingUpAccount; }
    const std::optional<QString> &accountError() const { return _accountError; }
    bool accountMissing() const { return _accountMissing; }
    const std::optional<QString> &activationPhoneError() const { return _activationPhoneError; }

    // -- derived -------------------------------------------------------------
    //! The event connection is up; false without one.
    bool eventsConnected() const;
    //! `message` when it says the account signed in elsewhere.
    std::optional<QString> loginNotice() const;
    //! The login request's own error, else `message` when it says the
    //! account has no access.
    std::optional<QString> loginRequestError() const;
    //! An automatic restore retry is waiting.
    bool restoreRetryScheduled() const { return _restoreRetryTimer.active(); }
    //! The account exists and must be given a password first.
    bool needsActivation() const { return _accountLookup && _accountLookup->exists && !_accountLookup->passwordSet; }

    // -- session -------------------------------------------------------------
    QCoro::Task<> restore();
    //! Starts a fresh series of automatic retries.
    QCoro::Task<> retryRestore();
    //! The application came back to the foreground.
    QCoro::Task<> resumeSession();
    //! Reloads the snapshot; a forced refresh supersedes one already running.
    QCoro::Task<> refreshAccess(bool force = false);
    //! Ends the session locally; none leaves no notice.
    QCoro::Task<> expire(std::optional<QString> message = defaultExpiryNotice);
    //! The service refused the token: 20015 means signed in elsewhere.
    QCoro::Task<> expireUnauthorized(std::optional<qint64> code);
    QCoro::Task<> logout();
    //! True when the password was changed; the session has then ended.
    QCoro::Task<bool> changePassword(QString currentPassword, QString newPassword);
    void clearPasswordChangeError(bool notify = true);
    //! Takes a profile saved elsewhere into the snapshot; ignored unless the
    //! ids are the session's.
    void updateProfile(const foundation::DomainId &userId, const foundation::DomainId &tenantId, QString nickname,
                       std::optional<QString> avatarUrl, QString phone);
    void updateTenantLogo(const foundation::DomainId &userId, const foundation::DomainId &tenantId,
                          std::optional<QString> logoUrl);

    // -- login form ----------------------------------------------------------
    //! Notes what the operator typed; a changed account abandons a running
    //! lookup or sign-in.
    void updateLoginAccount(const QString &account);
    QCoro::Task<> lookupAccount(QString account);
    void clearLoginError();
    QCoro::Task<> signIn(QString account, QString password);
    QCoro::Task<> activateAccount(QString account, QString phone, QString password, QString confirmPassword);
    //! While offline: retries the restore when that is worth it, else probes
    //! the service with a lookup.
    QCoro::Task<> recheckNetwork();

    void dispose() override;

signals:
    //! Every event of the connection, delivered during its emission; the
    //! connection adds "disconnected" when a stream that was up drops.
    void eventReceived(const quorvine::foundation::SseEvent &event);
    //! The connection was disposed; no event follows.
    void eventsClosed();

private:
    bool isCurrent(int generation) const { return !disposed() && generation == _generation; }

    void activate(const authentication::AuthIdentity &identity, const authorization::AccessSnapshot &snapshot);
    void stopRestoreRecovery();
    void scheduleRestoreRetry(int generation);
    void scheduleAccessChange(const authorization::AccessSnapshot &snapshot);
    void retryAccessLater();
    void startAccessTimer(std::chrono::milliseconds delay);
    //! Runs the refresh asked for while the session was busy, once.
    void refreshAccessIfDue();
    void stopEvents();
    void handleEvent(int generation, const foundation::SseEvent &event);
    QCoro::Task<> expireRevoked();
    QCoro::Task<> denyAccess();
    QCoro::Task<> signInWith(QString account, QString password, std::optional<QString> phone,
                             std::optional<QString> confirmPassword);
    QCoro::Task<> handleSignInFailure(int generation, std::exception_ptr failure, bool activation, bool accepted,
                                      QString account);

    foundation::SseConnection *_connection = nullptr;
    QMetaObject::Connection _eventSubscription;
    foundation::ScheduledCall _accessTimer;
    bool _eventsInterrupted = false;
    authentication::RemoteAuthRepository &_auth;
    authorization::RemoteAccessRepository &_access;
    foundation::Scheduler &_scheduler;
    foundation::Clock &_clock;
    std::optional<authorization::AccessSnapshot> _snapshot;
    std::optional<QString> _message;
    std::optional<QString> _requestError;
    std::optional<foundation::AsyncCompletion<void>> _passwordChange;
    std::optional<QString> _passwordChangeError;
    std::optional<qint64> _passwordChangeCode;
    bool _busy = false;
    // What `busy` stands for while signed out: a sign-in, which may write the
    // stored session, or the network probe, which writes nothing.
    bool _signingIn = false;
    bool _probing = false;
    bool _refreshingAccess = false;
    // A refresh was asked for while busy (forced, when any of the asks was).
    bool _accessRefreshDue = false;
    bool _accessRefreshDueForced = false;
    bool _authenticated = false;
    bool _restoring = false;
    std::optional<QString> _restoreError;
    foundation::ScheduledCall _restoreRetryTimer;
    int _restoreRetryCount = 0;
    bool _restoreRetryable = false;
    std::optional<foundation::DomainId> _userId;
    std::optional<foundation::DomainId> _tenantId;
    bool _credentialRejected = false;
    bool _offline = false;
    int _generation = 0;
    int _profileVersion = 0;
    int _accessRefreshGeneration = 0;
    QString _loginAccount;
    std::optional<authentication::AccountLookup> _accountLookup;
    bool _lookingUpAccount = false;
    int _lookupGeneration = 0;
    std::optional<QString> _accountError;
    bool _accountMissing = false;
    std::optional<QString> _activationPhoneError;
};

} // namespace quorvine::app
