/*
 * Runs the session as a set of coroutines over shared state: restoring, signing in, refreshing
 * access, changing the password and ending the session. Restoring and signing in both lead to
 * activate(), which starts the event stream and the access timer; these in turn lead to
 * refreshAccess() or to an ending through expire(). Starting or ending a session advances
 * `_generation`, and a coroutine that wakes with an older number drops its result. `_busy` keeps
 * the user's operations from overlapping, and a QPointer tells a woken coroutine whether the
 * object still exists.
 */
#include "app/session/session_view_model.h"

#include "app/workspace/workspace_modules.h"
#include "authentication/remote_auth_repository.h"
#include "authentication/session_end.h"
#include "authorization/remote_access_repository.h"
#include "foundation/api_failure.h"
#include "foundation/async/task.h"
#include "foundation/events/sse_connection.h"
#include "foundation/failure.h"
#include "foundation/failure_message.h"
#include "foundation/http_api_client.h"
#include "foundation/validation.h"

#include <algorithm>
#include <array>

namespace quorvine::app {

using namespace std::chrono_literals;

using authentication::AccountLookup;
using authentication::AuthIdentity;
using authentication::SessionEnd;
using authorization::AccessSnapshot;
using foundation::ApiFailure;
using foundation::DomainId;
using foundation::FormatFailure;
using foundation::SseEvent;

namespace {

// A failed restore is repeated after 2, 5 and 10 seconds, each counted from the failure before it;
// when the third retry fails too, no further timer is set.
constexpr std::array<std::chrono::milliseconds, 3> restoreRetryDelays{2s, 5s, 10s};
// Used after a failed refresh, which brings no new snapshot to take the next moment from.
constexpr std::chrono::milliseconds accessRetryDelay = 30s;
// Keeps a snapshot that names a moment already past from causing refreshes without a pause.
constexpr std::chrono::milliseconds shortestAccessChangeDelay = 1s;
constexpr std::chrono::milliseconds longestAccessChangeDelay = 86'400s;

// Tells a session replaced by another sign-in from other refusals, so that the login screen can
// show the matching notice.
constexpr qint64 replacedCode = 20015;
constexpr qint64 wrongPasswordCode = 20003;
// Not only compared but produced here: activate() puts it into the 403 failure it throws itself.
constexpr qint64 noAccessCode = 30002;

// An exception_ptr can only be inspected by throwing it again. A null pointer or another exception
// type gives nullopt, which the callers treat as a failure without status or code.
std::optional<ApiFailure> apiFailureOf(const std::exception_ptr &failure)
{
    // Rethrowing a null exception_ptr is undefined behaviour, so it must be ruled out first.
    if (!failure)
        return std::nullopt;
    try {
        std::rethrow_exception(failure);
    } catch (const ApiFailure &api) {
        return api;
    } catch (...) {
    }
    return std::nullopt;
}

//! The service could not be reached at all (as opposed to a reply that
//! arrived and said no).
bool unreachable(const std::optional<ApiFailure> &failure)
{
    // An offline failure that still carries a status counts as answered: it leads to an error text
    // and not to the offline state.
    return failure && failure->offline() && !failure->status();
}

// Matches 500 to 599. During a restore a 503 is therefore retried by the timer, while a 404 only
// shows its error.
bool serverError(const std::optional<ApiFailure> &failure)
{
    return failure && failure->status() && *failure->status() >= 500 && *failure->status() <= 599;
}

// Decides whether a failed login is shown as a rejected password instead of a general error text.
bool credentialRejectedBy(const std::optional<ApiFailure> &failure)
{
    if (!failure || failure->offline())
        return false;
    // The code is enough by itself, whatever the status.
    if (failure->code() == wrongPasswordCode)
        return true;
    const auto status = failure->status();
    // An empty status equals neither number, so a failure without one gives false. This fallback
    // depends on the wording of the service's message, which the check by code above does not.
    return (status == 400 || status == 401) && failure->message().contains(QStringLiteral("密码错误"));
}

// Takes the task by value, so that it lives in this coroutine's frame even when the caller
// detaches the result.
QCoro::Task<> ignoringFailure(QCoro::Task<> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
    }
}

} // namespace

SessionViewModel::SessionViewModel(authentication::RemoteAuthRepository &auth,
                                   authorization::RemoteAccessRepository &access, foundation::HttpApiClient *client,
                                   foundation::Scheduler &scheduler, foundation::Clock &clock, QObject *parent)
    : DisposeGuard(parent)
    , _auth(auth)
    , _access(access)
    , _scheduler(scheduler)
    , _clock(clock)
{
    // Without a client there is no event stream; access changes are then noticed by the timer or
    // by resumeSession().
    if (client) {
        _connection = new foundation::SseConnection(*client, scheduler, {}, this);
        // Signal to signal: subscribers hear each event during the
        // connection's own emission, as a synchronous broadcast.
        connect(_connection, &foundation::SseConnection::eventReceived, this, &SessionViewModel::eventReceived);
        connect(_connection, &foundation::SseConnection::closed, this, &SessionViewModel::eventsClosed);
    }
}

// Covers an owner that deletes the object without calling dispose(): the timer callbacks capture
// `this`.
SessionViewModel::~SessionViewModel()
{
    _restoreRetryTimer.cancel();
    _accessTimer.cancel();
}

bool SessionViewModel::eventsConnected() const
{
    return _connection && _connection->connected();
}

// `_message` carries notices and errors alike. The login form separates them by comparing the
// text, so the notices must stay distinct strings.
std::optional<QString> SessionViewModel::loginNotice() const
{
    if (_message == replacedNotice)
        return _message;
    return std::nullopt;
}

// A request error takes precedence; the no-access notice is the one session message shown in its
// place. Other texts in `_message` are not reported here.
std::optional<QString> SessionViewModel::loginRequestError() const
{
    if (_requestError)
        return _requestError;
    if (_message == noAccessNotice)
        return _message;
    return std::nullopt;
}

// -- restore ------------------------------------------------------------------

QCoro::Task<> SessionViewModel::restore()
{
    if (_busy || _authenticated || disposed())
        co_return;
    const QPointer<SessionViewModel> self(this);
    // A restore started by hand replaces the pending retry, which would otherwise start a second
    // one. The retry count is left alone here.
    _restoreRetryTimer.cancel();
    _restoreRetryTimer = {};
    _restoreRetryable = false;
    // From here on an older restore or sign-in that is still waiting finds itself outdated and
    // returns without a change.
    const int generation = ++_generation;
    _busy = true;
    _restoring = true;
    _restoreError.reset();
    _message.reset();
    _credentialRejected = false;
    _accountMissing = false;
    notifyListeners();
    // A listener may delete this object during the notification while the coroutine's frame lives
    // on, so no member may be touched before this check.
    if (!self)
        co_return;

    std::exception_ptr failure;
    // Set in the handler and acted on after it, because C++ does not allow co_await inside a catch
    // block.
    bool unreadableStoredSession = false;
    std::optional<AuthIdentity> identity;
    try {
        auto reading = _auth.restore();
        identity = co_await std::move(reading);
    } catch (const FormatFailure &) {
        // The repository has already deleted the unreadable record.
        unreadableStoredSession = true;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !isCurrent(generation))
        co_return;
    if (unreadableStoredSession) {
        auto ending = expire();
        co_await std::move(ending);
        co_return;
    }

    bool foreignSnapshot = false;
    // No identity and no failure means that nothing was stored: the access load is skipped and the
    // restore ends signed out, without an error.
    if (!failure && identity) {
        try {
            auto loading = _access.load();
            const AccessSnapshot loaded = co_await std::move(loading);
            if (!self)
                co_return;
            if (!isCurrent(generation))
                co_return;
            // activate() would refuse the same mismatch, but as an ordinary failure that keeps the
            // stored session. Caught here, it ends the session and deletes the record.
            if (loaded.userId() != identity->userId || loaded.tenantId() != identity->tenantId)
                foreignSnapshot = true;
            else
                activate(*identity, loaded);
        } catch (...) {
            failure = std::current_exception();
        }
        // activate() leaves the generation as it is, so a successful restore passes this check and
        // goes on to clear the busy flags below.
        if (!self || !isCurrent(generation))
            co_return;
    }
    if (foreignSnapshot) {
        auto ending = expire();
        co_await std::move(ending);
        co_return;
    }

    if (failure) {
        const auto api = apiFailureOf(failure);
        // A 401 means the stored session is no longer valid, so it is ended and not retried; its
        // code selects the notice.
        if (api && api->status() == 401) {
            auto ending = expireUnauthorized(api->code());
            co_await std::move(ending);
            co_return;
        }
        // Covers both a refusal by the service and the 403 that activate() throws when the user
        // can read no module.
        if (api && api->status() == 403) {
            auto ending = denyAccess();
            co_await std::move(ending);
            co_return;
        }
        // The stored session is kept for these failures. The offline state and the error text
        // exclude each other, so the login screen shows one of them.
        _offline = unreachable(api);
        if (_offline)
            _restoreError.reset();
        else
            _restoreError = foundation::failureMessage(failure);
        // Only failures that may pass by themselves are retried. An unreadable reply, for example,
        // shows its error and waits for the user.
        _restoreRetryable = _offline || serverError(api);
    }

    _busy = false;
    _restoring = false;
    // Scheduled before the notification, since a listener may delete this object and no member may
    // be used afterwards.
    scheduleRestoreRetry(generation);
    notifyListeners();
}

// Resets the retry count first, so a retry by the user opens a new series of three, whereas the
// timer calls restore() directly and continues the old one.
QCoro::Task<> SessionViewModel::retryRestore()
{
    if (_busy || _authenticated || disposed())
        co_return;
    stopRestoreRecovery();
    auto restoring = restore();
    co_await std::move(restoring);
}

// Signed in, this refreshes access. Signed out, it acts only if the last restore failed in a way
// that may pass, so an ordinary login screen is left alone.
QCoro::Task<> SessionViewModel::resumeSession()
{
    if (disposed())
        co_return;
    if (_authenticated) {
        auto refreshing = refreshAccess();
        co_await std::move(refreshing);
    } else if (_restoreRetryable) {
        auto retrying = retryRestore();
        co_await std::move(retrying);
    }
}

// Clearing `_restoreRetryable` matters as much as cancelling the timer: resumeSession() and
// recheckNetwork() read it to decide whether a restore is still wanted.
void SessionViewModel::stopRestoreRecovery()
{
    _restoreRetryTimer.cancel();
    _restoreRetryTimer = {};
    _restoreRetryCount = 0;
    _restoreRetryable = false;
}

// With a count of 0 the delay is 2 seconds and the count becomes 1; with 1 it is 5 and with 2 it
// is 10. At 3 the method returns without a timer.
void SessionViewModel::scheduleRestoreRetry(int generation)
{
    if (!_restoreRetryable || _restoreRetryCount >= int(restoreRetryDelays.size()))
        return;
    const std::chrono::milliseconds delay = restoreRetryDelays.at(std::size_t(_restoreRetryCount));
    ++_restoreRetryCount;
    _restoreRetryTimer = _scheduler.singleShot(delay, this, [this, generation] {
        _restoreRetryTimer = {};
        // Checked again when the timer fires, because a sign-in or an edited account may have
        // taken over during the delay.
        if (!isCurrent(generation) || !_restoreRetryable || _busy || _authenticated)
            return;
        // A retry keeps the count, so one series holds at most three.
        foundation::detach(restore(), "session restore retry");
    });
}

// -- signed in ----------------------------------------------------------------

void SessionViewModel::activate(const AuthIdentity &identity, const AccessSnapshot &snapshot)
{
    // Both checks throw before any field changes, so a refused session leaves no half-set state
    // and the caller's handler decides what follows.
    if (snapshot.userId() != identity.userId || snapshot.tenantId() != identity.tenantId)
        throw FormatFailure(QStringLiteral("登录身份与当前公司不一致"));
    // Without a readable module the workspace would have nothing to show. Throwing a 403 lets
    // restore() treat this like a refusal by the service.
    if (readableWorkspaceModules(snapshot).isEmpty()) {
        ApiFailure::Details details;
        details.status = 403;
        details.code = noAccessCode;
        throw ApiFailure(noAccessNotice, std::move(details));
    }
    stopRestoreRecovery();
    _snapshot = snapshot;
    _userId = identity.userId;
    _tenantId = identity.tenantId;
    // No notification is sent from here; the callers first clear their busy flags and then
    // announce everything at once.
    _authenticated = true;
    _offline = false;
    // Captured by the handlers below, so an event or a refusal that belongs to this session is
    // ignored once another has begun.
    const int generation = _generation;
    _eventsInterrupted = false;
    scheduleAccessChange(snapshot);

    // Subscribed before the connection starts, so not even its first event
    // is missed.
    QObject::disconnect(_eventSubscription);
    _eventSubscription = connect(this, &SessionViewModel::eventReceived, this,
                                 [this, generation](const SseEvent &event) { handleEvent(generation, event); });
    if (_connection) {
        const QPointer<SessionViewModel> self(this);
        // The connection may call back after this object is gone, so the callback holds a guarded
        // pointer and tests it before the generation.
        _connection->start([self, generation](std::optional<qint64> code) {
            if (self && self->isCurrent(generation))
                foundation::detach(self->expireUnauthorized(code), "event stream refusal");
        });
    }
}

// Replaces the timer of the previous snapshot. If the new one names no coming change, no timer
// runs at all.
void SessionViewModel::scheduleAccessChange(const AccessSnapshot &snapshot)
{
    _accessTimer.cancel();
    _accessTimer = {};
    const auto &next = snapshot.nextAccessChangeAt();
    if (!next)
        return;
    // One second past the change, so the service has applied it by then; a
    // day at most, so a far change is re-read from a fresh snapshot.
    const auto delay = std::chrono::milliseconds(_clock.now().msecsTo(*next)) + 1s;
    // A change 90 seconds ahead gives 91 seconds. One that passed 10 seconds ago gives minus 9,
    // raised to 1 second, and one three days ahead is cut to a day.
    startAccessTimer(std::clamp(delay, shortestAccessChangeDelay, longestAccessChangeDelay));
}

void SessionViewModel::retryAccessLater()
{
    // Shares the one timer with the schedule: the next successful refresh
    // schedules again from its snapshot.
    _accessTimer.cancel();
    startAccessTimer(accessRetryDelay);
}

// The captured generation keeps a timer set for an ended session from refreshing the next one.
void SessionViewModel::startAccessTimer(std::chrono::milliseconds delay)
{
    const int generation = _generation;
    _accessTimer = _scheduler.singleShot(delay, this, [this, generation] {
        // Cleared before the refresh starts, because that refresh stores a new timer in the same
        // field.
        _accessTimer = {};
        if (isCurrent(generation))
            foundation::detach(refreshAccess(), "scheduled access refresh");
    });
}

// Loads the access rights again and replaces the snapshot. A forced refresh may overtake a running
// one, and the newest wins: if refresh 4 is waiting and an access event starts refresh 5, the
// answer to 4 is dropped, as it may predate the change.
QCoro::Task<> SessionViewModel::refreshAccess(bool force)
{
    if (!_authenticated || disposed())
        co_return;
    if (_busy) {
        // A password change or a sign-out runs: the refresh follows once it
        // has ended with the session still there, so a change that fell due
        // meanwhile (a timed revocation) is not lost.
        _accessRefreshDue = true;
        // A forced request stays forced even if an unforced one is put off after it.
        _accessRefreshDueForced = _accessRefreshDueForced || force;
        co_return;
    }
    if (_refreshingAccess && !force)
        co_return;
    const QPointer<SessionViewModel> self(this);
    const int generation = _generation;
    // Remembered to notice a save during the load: if the version was 2 at the start and is 3 at
    // the end, the loaded profile and logo may be out of date.
    const int profileVersion = _profileVersion;
    const int refresh = ++_accessRefreshGeneration;
    _refreshingAccess = true;
    _message.reset();
    notifyListeners();
    if (!self)
        co_return;

    std::optional<AccessSnapshot> loaded;
    std::exception_ptr failure;
    try {
        auto loading = _access.load();
        loaded = co_await std::move(loading);
    } catch (...) {
        failure = std::current_exception();
    }
    // An overtaken refresh leaves `_refreshingAccess` set, since the flag now belongs to the newer
    // one, which clears it.
    if (!self || !isCurrent(generation) || refresh != _accessRefreshGeneration)
        co_return;

    if (loaded) {
        // An answer for another user or company must not be mixed into this session, so the
        // session ends.
        if (loaded->userId() != _userId || loaded->tenantId() != _tenantId) {
            auto ending = expire();
            co_await std::move(ending);
            co_return;
        }
        // Once the last readable module is withdrawn the user is signed out with the no-access
        // notice, by the same rule as in activate().
        if (readableWorkspaceModules(*loaded).isEmpty()) {
            auto ending = denyAccess();
            co_await std::move(ending);
            co_return;
        }
        AccessSnapshot current = *loaded;
        if (_profileVersion != profileVersion && _snapshot) {
            // A profile or logo saved while this load ran is newer than what
            // the service answered.
            current = current.withProfile(_snapshot->nickname(), _snapshot->avatarUrl(), _snapshot->phone())
                          .withTenantLogo(_snapshot->tenantLogoUrl());
        }
        _snapshot = std::move(current);
        // `loaded` is still whole here: `current` was a copy, and only that copy was moved from.
        scheduleAccessChange(*loaded);
        _message.reset();
    } else {
        const auto api = apiFailureOf(failure);
        if (api && api->status() == 401) {
            auto ending = expireUnauthorized(api->code());
            co_await std::move(ending);
            co_return;
        }
        // Any failure other than a 401 keeps the session and its last snapshot, shows the message
        // and tries again in 30 seconds.
        _message = foundation::failureMessage(failure);
        retryAccessLater();
    }
    _refreshingAccess = false;
    notifyListeners();
}

// Makes up for a refresh that was put off while `_busy` was set. A failed password change leads
// here; a successful one and a sign-out end in expire(), which drops the request.
void SessionViewModel::refreshAccessIfDue()
{
    if (!_accessRefreshDue || _busy || !_authenticated || disposed())
        return;
    const bool force = _accessRefreshDueForced;
    _accessRefreshDue = false;
    _accessRefreshDueForced = false;
    foundation::detach(refreshAccess(force), "access refresh after a busy session");
}

// Acts on events of the current session only. The refreshes and endings are detached, because a
// signal handler cannot wait for them.
void SessionViewModel::handleEvent(int generation, const SseEvent &event)
{
    if (!isCurrent(generation))
        return;
    const QString &type = event.type();
    if (type == QLatin1String("access.changed")) {
        // Forced, because a refresh already under way may have read the access rights before this
        // change.
        foundation::detach(refreshAccess(true), "access change event");
    } else if (type == QLatin1String("disconnected")) {
        _eventsInterrupted = true;
    } else if (type == QLatin1String("ready")) {
        // Changes made while the stream was down were never announced.
        const bool interrupted = _eventsInterrupted;
        // The first ready event after activate() finds the flag false and loads nothing, since the
        // snapshot is fresh. Only one that follows a disconnection refreshes.
        _eventsInterrupted = false;
        if (interrupted)
            foundation::detach(refreshAccess(), "refresh after reconnection");
    } else if (const auto end = SessionEnd::fromEvent(event)) {
        // A replaced session ends at once with its notice. Any other end goes through
        // expireRevoked(), which first waits for a running password change.
        if (end->isReplaced())
            foundation::detach(expire(replacedNotice), "session replaced event");
        else
            foundation::detach(expireRevoked(), "session revoked event");
    }
}

// The ids say whose profile was saved. A save that finishes after a sign-out or under another
// company matches no longer and is ignored.
void SessionViewModel::updateProfile(const DomainId &userId, const DomainId &tenantId, QString nickname,
                                     std::optional<QString> avatarUrl, QString phone)
{
    if (disposed() || !_authenticated || !_snapshot || userId != _userId || tenantId != _tenantId)
        return;
    // Tells a refresh that is still loading to keep these values over the ones it receives.
    ++_profileVersion;
    _snapshot = _snapshot->withProfile(std::move(nickname), std::move(avatarUrl), std::move(phone));
    notifyListeners();
}

void SessionViewModel::updateTenantLogo(const DomainId &userId, const DomainId &tenantId,
                                        std::optional<QString> logoUrl)
{
    if (disposed() || !_authenticated || !_snapshot || userId != _userId || tenantId != _tenantId)
        return;
    // The counter is shared with updateProfile(), so a logo saved during a refresh makes that
    // refresh keep the current profile as well.
    ++_profileVersion;
    _snapshot = _snapshot->withTenantLogo(std::move(logoUrl));
    notifyListeners();
}

// -- ending a session -----------------------------------------------------------

QCoro::Task<> SessionViewModel::expire(std::optional<QString> message)
{
    if (disposed())
        co_return;
    const QPointer<SessionViewModel> self(this);
    stopRestoreRecovery();
    stopEvents();
    // Every coroutine that still waits with the old number, be it a restore, a sign-in, a refresh
    // or a password change, now drops its result.
    const int generation = ++_generation;
    // A QCoro task starts when it is called, so the stored session is already being cleared while
    // the fields below are reset. Its outcome is awaited only after the notification, so the login
    // screen does not wait for storage.
    auto clearing = _auth.clear();

    _passwordChange.reset();
    _snapshot.reset();
    _userId.reset();
    _tenantId.reset();
    _authenticated = false;
    _busy = false;
    _signingIn = false;
    _probing = false;
    _refreshingAccess = false;
    // A refresh put off for the ended session must not run in the next one.
    _accessRefreshDue = false;
    _accessRefreshDueForced = false;
    _restoring = false;
    _restoreError.reset();
    _message = std::move(message);
    _requestError.reset();
    _credentialRejected = false;
    _accountMissing = false;
    _offline = false;
    _passwordChangeError.reset();
    _passwordChangeCode.reset();
    // Lookups have their own counter, so a running one has to be outdated separately.
    ++_lookupGeneration;
    _loginAccount.clear();
    _accountLookup.reset();
    _lookingUpAccount = false;
    _accountError.reset();
    _activationPhoneError.reset();
    notifyListeners();

    bool clearFailed = false;
    try {
        co_await std::move(clearing);
    } catch (...) {
        clearFailed = true;
    }
    // The failed clearing is reported only while nothing newer has begun; otherwise its notice
    // would overwrite the message of a later sign-in.
    if (!self || !clearFailed || !isCurrent(generation))
        co_return;
    _message = clearFailedNotice;
    notifyListeners();
}

// Code 20015 gives the replaced notice. Any other code, or none, is handled as a revocation.
QCoro::Task<> SessionViewModel::expireUnauthorized(std::optional<qint64> code)
{
    if (code == replacedCode) {
        auto expiring = expire(replacedNotice);
        co_await std::move(expiring);
    } else {
        auto expiring = expireRevoked();
        co_await std::move(expiring);
    }
}

QCoro::Task<> SessionViewModel::expireRevoked()
{
    const QPointer<SessionViewModel> self(this);
    if (_passwordChange && !disposed()) {
        // A password change revokes the session itself; its own notice must
        // not be replaced by the revocation it caused.
        const int generation = _generation;
        // Stopped before the wait, so no further event or timer acts on a session that is about to
        // end.
        stopEvents();
        // Copied, because changePassword() resets the member before it completes the wait.
        const foundation::AsyncCompletion<void> pending = *_passwordChange;
        try {
            auto waiting = pending.wait();
            co_await std::move(waiting);
        } catch (...) {
        }
        // A successful change has ended the session itself and advanced the generation, so nothing
        // is left to do. A failed one leaves the generation alone, and the revocation is carried
        // out below.
        if (!self || !isCurrent(generation))
            co_return;
    }
    auto expiring = expire();
    co_await std::move(expiring);
}

QCoro::Task<> SessionViewModel::denyAccess()
{
    // Started first, so the logout still carries the token the expiry drops.
    auto signingOut = _auth.logout();
    auto expiring = expire(noAccessNotice);
    co_await std::move(expiring);
    // Awaited last and without its failure: the session has already ended here and the notice is
    // shown, whatever the service answers.
    auto signedOut = ignoringFailure(std::move(signingOut));
    co_await std::move(signedOut);
}

// The subscription is removed before the connection stops, so nothing that stopping may emit
// reaches handleEvent().
void SessionViewModel::stopEvents()
{
    _accessTimer.cancel();
    _accessTimer = {};
    QObject::disconnect(_eventSubscription);
    _eventSubscription = {};
    if (_connection)
        _connection->stop();
}

QCoro::Task<> SessionViewModel::logout()
{
    if (_busy || disposed())
        co_return;
    const QPointer<SessionViewModel> self(this);
    // Stopped before the request, so that an end of session caused by this very sign-out is not
    // handled as one from outside.
    stopEvents();
    stopRestoreRecovery();
    _busy = true;
    notifyListeners();
    if (!self)
        co_return;
    const int generation = _generation;
    std::optional<QString> notice;
    try {
        auto signingOut = _auth.logout();
        co_await std::move(signingOut);
    } catch (...) {
        // The session ends locally even if the service could not confirm it; the notice tells the
        // user so.
        notice = unconfirmedLogoutNotice;
    }
    // The sign-out does not advance the generation itself, so a newer number means that another
    // ending has already finished the work.
    if (!self || !isCurrent(generation))
        co_return;
    auto expiring = expire(std::move(notice));
    co_await std::move(expiring);
}

// True means that the password was changed and the session ended, so the user has to sign in
// again. False covers a busy or signed-out session, an invalid or refused password and a session
// that ended meanwhile.
QCoro::Task<bool> SessionViewModel::changePassword(QString currentPassword, QString newPassword)
{
    if (_busy || !_authenticated || disposed())
        co_return false;
    const QPointer<SessionViewModel> self(this);
    clearPasswordChangeError(false);
    // Checked before any request is sent. The new password is looked at only if the current one
    // passes, so one error is shown at a time.
    _passwordChangeError = foundation::loginPasswordError(currentPassword);
    if (!_passwordChangeError)
        _passwordChangeError = foundation::passwordError(newPassword);
    if (_passwordChangeError) {
        notifyListeners();
        co_return false;
    }

    const int generation = _generation;
    _busy = true;
    notifyListeners();
    if (!self)
        co_return false;
    // Completed only once this change has settled the session, so that a
    // revocation waiting on it sees the outcome.
    foundation::AsyncCompletion<void> pending;
    // Set only after the early returns above, which would otherwise leave expireRevoked() waiting
    // for a completion that never comes.
    _passwordChange = pending;

    std::exception_ptr failure;
    try {
        auto changing = _auth.changePassword(std::move(currentPassword), std::move(newPassword));
        co_await std::move(changing);
    } catch (...) {
        failure = std::current_exception();
    }

    bool changed = false;
    if (self && isCurrent(generation)) {
        if (!failure || !_auth.identity()) {
            // Without an identity the service took the new password and only
            // clearing the stored session failed.
            auto expiring = expire(passwordChangedNotice);
            co_await std::move(expiring);
            changed = true;
        } else {
            const auto api = apiFailureOf(failure);
            _passwordChangeError = foundation::failureMessage(failure);
            _passwordChangeCode = api ? api->code() : std::nullopt;
            _passwordChange.reset();
            _busy = false;
            notifyListeners();
            if (self)
                refreshAccessIfDue();
        }
    }
    // Reached on success, on failure and when the object is gone, using only the local copy.
    // Without it a waiting expireRevoked() would never continue.
    pending.complete();
    co_return changed;
}

// With `notify` false the caller folds the clearing into its own later notification.
void SessionViewModel::clearPasswordChangeError(bool notify)
{
    if (!_passwordChangeError && !_passwordChangeCode)
        return;
    _passwordChangeError.reset();
    _passwordChangeCode.reset();
    if (notify)
        notifyListeners();
}

void SessionViewModel::dispose()
{
    if (disposed())
        return;
    stopRestoreRecovery();
    stopEvents();
    if (_connection)
        _connection->dispose();
    // Advanced before the repository is disposed, so a coroutine woken by that finds itself
    // outdated.
    ++_generation;
    _auth.dispose();
    DisposeGuard::dispose();
}

// -- login form -----------------------------------------------------------------

void SessionViewModel::updateLoginAccount(const QString &account)
{
    // Ignored during a restore: advancing the generation would make the restore return early and
    // leave `_busy` set.
    if (disposed() || _authenticated || _restoring)
        return;
    // Compared without surrounding spaces, so typing a trailing blank does not discard the lookup
    // or abandon a sign-in.
    const QString trimmed = account.trimmed();
    const bool clearedRestoreError = _restoreError.has_value();
    stopRestoreRecovery();
    _restoreError.reset();
    if (trimmed == _loginAccount) {
        if (clearedRestoreError)
            notifyListeners();
        return;
    }
    _loginAccount = trimmed;
    // Neither a running lookup nor a running sign-in commits any more.
    ++_lookupGeneration;
    ++_generation;
    _accountLookup.reset();
    _lookingUpAccount = false;
    _accountError.reset();
    _activationPhoneError.reset();
    _message.reset();
    _requestError.reset();
    _credentialRejected = false;
    _accountMissing = false;
    // An outdated sign-in returns without touching these flags. They are reset here, or the next
    // attempt would be refused as busy.
    if (_busy && _signingIn) {
        // The abandoned sign-in may already have stored its session; a
        // running probe has stored nothing and ends by itself.
        _busy = false;
        _signingIn = false;
        foundation::detach(ignoringFailure(_auth.clear()), "clearing an abandoned sign-in");
    }
    notifyListeners();
}

QCoro::Task<> SessionViewModel::lookupAccount(QString account)
{
    if (disposed() || _authenticated || _busy)
        co_return;
    const QPointer<SessionViewModel> self(this);
    // Done first, so a lookup for a different text is dropped. If `_lookingUpAccount` is still set
    // afterwards, the running lookup is for this same account.
    updateLoginAccount(account);
    if (!self)
        co_return;
    // An account known to exist is not asked again until the text changes;
    // one that did not exist may have been created since.
    if (_loginAccount.isEmpty() || _lookingUpAccount || (_accountLookup && _accountLookup->exists))
        co_return;
    const int lookup = ++_lookupGeneration;
    _lookingUpAccount = true;
    _accountError.reset();
    _requestError.reset();
    _accountMissing = false;
    notifyListeners();
    if (!self)
        co_return;

    std::optional<AccountLookup> result;
    std::exception_ptr failure;
    try {
        auto asking = _auth.lookup(_loginAccount);
        result = co_await std::move(asking);
    } catch (...) {
        failure = std::current_exception();
    }
    // A sign-in does not advance the lookup counter, so an answer still counts while one runs.
    // disposed() is asked separately because dispose() advances only `_generation`.
    if (!self || disposed() || lookup != _lookupGeneration)
        co_return;
    if (result) {
        _accountLookup = result;
        // An unknown account is an answer and not a failure, so it also proves that the service
        // can be reached.
        _accountMissing = !result->exists;
        _offline = false;
    } else {
        _accountLookup.reset();
        const auto api = apiFailureOf(failure);
        if (unreachable(api)) {
            _offline = true;
            _requestError.reset();
        } else {
            _offline = false;
            _requestError = foundation::failureMessage(failure);
        }
    }
    _lookingUpAccount = false;
    notifyListeners();
}

// Clears what the last attempt left in the form; the offline state, the restore error and the
// account lookup stay.
void SessionViewModel::clearLoginError()
{
    _message.reset();
    _accountError.reset();
    _activationPhoneError.reset();
    _requestError.reset();
    _credentialRejected = false;
    _accountMissing = false;
    notifyListeners();
}

QCoro::Task<> SessionViewModel::signIn(QString account, QString password)
{
    auto signingIn = signInWith(std::move(account), std::move(password), std::nullopt, std::nullopt);
    co_await std::move(signingIn);
}

QCoro::Task<> SessionViewModel::activateAccount(QString account, QString phone, QString password,
                                                QString confirmPassword)
{
    auto signingIn = signInWith(std::move(account), std::move(password), std::move(phone), std::move(confirmPassword));
    co_await std::move(signingIn);
}

QCoro::Task<> SessionViewModel::signInWith(QString account, QString password, std::optional<QString> phone,
                                           std::optional<QString> confirmPassword)
{
    if (_busy || _authenticated || disposed())
        co_return;
    const QPointer<SessionViewModel> self(this);
    // Presence decides, not content: an empty phone number still means activation.
    const bool activation = phone.has_value();
    stopRestoreRecovery();
    _restoreError.reset();
    _requestError.reset();
    _credentialRejected = false;

    // The checks run through before the method returns, so the form can mark several fields at
    // once.
    _activationPhoneError = activation ? foundation::phoneError(phone) : std::nullopt;
    _message = activation ? foundation::passwordError(password) : foundation::loginPasswordError(password);
    if (activation && password != confirmPassword.value_or(QString())) {
        // The mismatch replaces a complaint about the password's form, so only one password error
        // is shown.
        _message.reset();
        _requestError = QStringLiteral("两次输入的密码不一致");
    }
    const QString trimmed = account.trimmed();
    if (trimmed.isEmpty())
        _accountError = QStringLiteral("请输入用户名或者手机号");
    else
        _accountError.reset();
    if (_message || _accountError || _activationPhoneError || _requestError) {
        notifyListeners();
        co_return;
    }

    const int generation = ++_generation;
    _busy = true;
    _signingIn = true;
    notifyListeners();
    if (!self)
        co_return;

    bool accepted = false;
    std::exception_ptr failure;
    try {
        std::optional<AuthIdentity> identity;
        if (activation) {
            auto call = _auth.activate(trimmed, phone->trimmed(), password, confirmPassword.value_or(QString()));
            identity = co_await std::move(call);
        } else {
            auto call = _auth.login(trimmed, password);
            identity = co_await std::move(call);
        }
        if (!self || !isCurrent(generation))
            co_return;
        // An attempt that yields neither an identity nor an exception ends quietly, without an
        // error.
        if (!identity) {
            _busy = false;
            _signingIn = false;
            notifyListeners();
            co_return;
        }
        // From here the service holds a session. If loading the access fails, or activate()
        // throws, that session has to be given up again.
        accepted = true;
        auto loading = _access.load();
        const AccessSnapshot loaded = co_await std::move(loading);
        if (!self || !isCurrent(generation))
            co_return;
        activate(*identity, loaded);
        // The root sees the snapshot, `authenticated` and `busy` false in
        // this one notification.
        _busy = false;
        _signingIn = false;
        notifyListeners();
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !isCurrent(generation))
        co_return;
    auto handling = handleSignInFailure(generation, failure, activation, accepted, trimmed);
    co_await std::move(handling);
}

QCoro::Task<> SessionViewModel::handleSignInFailure(int generation, std::exception_ptr failure, bool activation,
                                                    bool accepted, QString account)
{
    const QPointer<SessionViewModel> self(this);
    // The logout comes before the clearing, which would drop the token it needs. `_busy` stays set
    // meanwhile, so no second sign-in can start.
    if (accepted) {
        // The service holds a session this console will not use.
        auto signingOut = ignoringFailure(_auth.logout());
        co_await std::move(signingOut);
        if (!self || !isCurrent(generation))
            co_return;
        auto clearing = ignoringFailure(_auth.clear());
        co_await std::move(clearing);
        if (!self || !isCurrent(generation))
            co_return;
    }
    // The failed attempt may have changed what is known of the account, so it is looked up again.
    // After an accepted activation the account is taken to exist even if that lookup fails.
    if (activation) {
        if (accepted)
            _accountLookup = AccountLookup{true, true};
        else
            _accountLookup.reset();
        try {
            auto asking = _auth.lookup(account);
            const AccountLookup answer = co_await std::move(asking);
            if (self && isCurrent(generation))
                _accountLookup = answer;
        } catch (...) {
        }
        if (!self || !isCurrent(generation))
            co_return;
    }

    _snapshot.reset();
    // By the rules below, a login refused with code 20003 only sets the rejected flag, and one
    // without any reply sets the offline state. A 503 becomes a request error, and a 404 matches
    // no rule and stays in `_message`.
    const auto api = apiFailureOf(failure);
    if (api && api->code() == replacedCode)
        _message = replacedNotice;
    else
        _message = foundation::failureMessage(failure);

    // The first matching rule decides; `offline` changes only where a rule names it.
    if (!activation && credentialRejectedBy(api)) {
        _credentialRejected = true;
        _message.reset();
    } else if (unreachable(api)) {
        _offline = true;
        _message.reset();
    } else if (activation && (!_accountLookup || !_accountLookup->exists)) {
        _offline = false;
        _requestError = _message;
    } else if (api && (api->offline() || serverError(api))) {
        _offline = false;
        _requestError = _message;
    }
    _busy = false;
    _signingIn = false;
    notifyListeners();
}

QCoro::Task<> SessionViewModel::recheckNetwork()
{
    if (disposed() || _authenticated || _busy || !_offline)
        co_return;
    // If the offline state comes from a failed restore, repeating that restore tests the network
    // and may also sign the user in.
    if (_restoreRetryable) {
        auto retrying = retryRestore();
        co_await std::move(retrying);
        co_return;
    }
    const QPointer<SessionViewModel> self(this);
    _busy = true;
    // This flag tracks the probe instead of `_generation`: an account edited meanwhile advances
    // the generation, and the probe must still clear `_busy` when it ends.
    _probing = true;
    notifyListeners();
    if (!self)
        co_return;

    std::exception_ptr failure;
    try {
        // Any answer of the service will do: only reaching it matters.
        auto probing = _auth.lookup(QStringLiteral("offline"));
        co_await std::move(probing);
    } catch (...) {
        failure = std::current_exception();
    }
    // An expiry meanwhile has reset the busy state; nothing is left to end.
    if (!self || disposed() || !_probing)
        co_return;
    // If the service is still unreachable, neither branch applies and the offline state stays. An
    // error reply proves that the service was reached, so the offline state ends and the error is
    // shown.
    if (!failure) {
        _offline = false;
    } else if (!unreachable(apiFailureOf(failure))) {
        _offline = false;
        _requestError = foundation::failureMessage(failure);
    }
    _busy = false;
    _probing = false;
    notifyListeners();
}

} // namespace quorvine::app
