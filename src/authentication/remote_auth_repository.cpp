/*
 * Runs the operator's session across three places that must agree: the client's token, the
 * identity in memory and the stored text. Each step that changes the session takes a new number
 * from _generation, and after a suspension it compares that number before it touches shared state,
 * so a late answer cannot undo a newer step. Since the repository may be destroyed during an
 * await, a QPointer is tested before members are used again. Storage work passes through one
 * serial queue, and each queued read or write checks the generation again when its turn comes.
 */
#include "authentication/remote_auth_repository.h"

#include "authentication/bearer_token.h"
#include "authentication/secure_session_store.h"
#include "foundation/api_failure.h"
#include "foundation/failure.h"
#include "foundation/http_api_client.h"
#include "foundation/json.h"
#include "foundation/json_readers.h"

#include <exception>
#include <memory>

namespace quorvine::authentication {

using foundation::ApiFailure;
using foundation::DomainId;
using foundation::FormatFailure;
using foundation::Json;

namespace {

// The member names must stay those parseStoredSession looks up; with others, each saved session
// would count as damaged at the next restore and be removed.
QString storedSessionText(const LoginResponse &response)
{
    const Json stored = Json::object({{"access_token", response.accessToken.toStdString()},
                                      {"user_id", response.identity.userId.value().toStdString()},
                                      {"tenant_id", response.identity.tenantId.value().toStdString()}});
    return QString::fromStdString(stored.dump());
}

// Applies the same token test as a fresh sign-in, so a stored value cannot bring in a token the
// login reader would refuse. Failure texts leave the stored text out, as it holds the token.
LoginResponse parseStoredSession(const QString &text)
{
    Json parsed;
    try {
        parsed = Json::parse(text.toStdString());
    } catch (const Json::exception &) {
        throw FormatFailure(QStringLiteral("无效令牌"));
    }
    const Json map = foundation::jsonObject(parsed);
    const auto token = map.find("access_token");
    if (token == map.end() || !token->is_string())
        throw FormatFailure(QStringLiteral("无效令牌"));
    const QString accessToken = QString::fromStdString(token->get<std::string>());
    if (!isWellFormedBearerToken(accessToken))
        throw FormatFailure(QStringLiteral("无效令牌"));
    const auto userId = map.find("user_id");
    const auto tenantId = map.find("tenant_id");
    DomainId user = DomainId::fromJson(userId == map.end() ? Json() : *userId);
    DomainId tenant = DomainId::fromJson(tenantId == map.end() ? Json() : *tenantId);
    return LoginResponse{AuthIdentity{std::move(user), std::move(tenant)}, accessToken};
}

// Owns the task it awaits and swallows whatever it throws, so a failing cleanup cannot replace the
// failure that led to it.
QCoro::Task<> awaitIgnoringFailure(QCoro::Task<> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
    }
}

} // namespace

RemoteAuthRepository::RemoteAuthRepository(foundation::HttpApiClient &client, SecureSessionStore &store,
                                           QObject *parent)
    : QObject(parent)
    , _client(client)
    , _api(client)
    , _store(store)
{
}

RemoteAuthRepository::~RemoteAuthRepository() = default;

// Has no suspension, so token and identity disappear together before other code on this thread can
// run.
void RemoteAuthRepository::forgetSession()
{
    _client.setToken(std::nullopt);
    _identity.reset();
}

QCoro::Task<AccountLookup> RemoteAuthRepository::lookup(QString account)
{
    // Takes no generation: looking up a name neither overtakes a sign-in nor is overtaken by one.
    return _api.lookup(std::move(account));
}

QCoro::Task<std::optional<AuthIdentity>> RemoteAuthRepository::login(QString account, QString password)
{
    if (_disposed)
        co_return std::nullopt;
    const QPointer<RemoteAuthRepository> self(this);
    // Counted before the request starts, so of two sign-ins the later call wins, whichever answer
    // arrives first. The present token and identity stay until an answer is accepted.
    const int generation = ++_generation;
    auto call = _api.login(std::move(account), std::move(password));
    LoginResponse response = co_await std::move(call);
    if (!self)
        co_return std::nullopt;
    co_return co_await completeSignIn(generation, std::move(response));
}

QCoro::Task<std::optional<AuthIdentity>> RemoteAuthRepository::activate(QString account, QString phone,
                                                                        QString password, QString confirmPassword)
{
    if (_disposed)
        co_return std::nullopt;
    const QPointer<RemoteAuthRepository> self(this);
    const int generation = ++_generation;
    auto call = _api.activate(std::move(account), std::move(phone), std::move(password), std::move(confirmPassword));
    LoginResponse response = co_await std::move(call);
    if (!self)
        co_return std::nullopt;
    co_return co_await completeSignIn(generation, std::move(response));
}

QCoro::Task<std::optional<AuthIdentity>> RemoteAuthRepository::completeSignIn(int generation, LoginResponse response)
{
    // A clear, a disposal or a newer sign-in during the request ends this one before it changes
    // anything.
    if (!isCurrent(generation))
        co_return std::nullopt;
    const QPointer<RemoteAuthRepository> self(this);
    const QString token = response.accessToken;
    // Set before storing, because the logout after a storage failure needs this token to reach the
    // service. The identity stays empty until the text is stored.
    _client.setToken(token);
    _tokenGeneration = generation;
    _identity.reset();

    // The failure is kept in a variable because co_await is not allowed inside a catch block, and
    // the cleanup below has to suspend.
    std::exception_ptr storageFailure;
    try {
        const QString value = storedSessionText(response);
        // The lambda is no coroutine itself: it passes copies to a static one whose frame owns
        // them, so nothing refers back to the closure after a suspension.
        Operation write = [self, generation, value]() { return writeIfCurrent(self, generation, value); };
        auto storing = storageOperation(std::move(write), QStringLiteral("无法保存本地登录信息，请重试登录"));
        co_await std::move(storing);
    } catch (...) {
        storageFailure = std::current_exception();
    }
    if (!self)
        co_return std::nullopt;

    if (storageFailure) {
        // The service has already opened a session that cannot be kept here, so it is ended there
        // first, while the client still has the token.
        if (isCurrent(generation)) {
            auto remote = _api.logout();
            co_await awaitIgnoringFailure(std::move(remote));
            if (!self)
                std::rethrow_exception(storageFailure);
        }
        // Asked again because a newer sign-in may have started during the logout; clearing now
        // would wipe its session.
        if (isCurrent(generation)) {
            auto local = clear();
            co_await awaitIgnoringFailure(std::move(local));
            if (!self)
                std::rethrow_exception(storageFailure);
        }
        std::rethrow_exception(storageFailure);
    }

    // Say generation 4 set its token and a login then made it 5. If 5 has set no token,
    // _tokenGeneration is still 4 and the token is dropped; if 5 has set one, it reads 5 and the
    // token stays.
    if (!isCurrent(generation)) {
        // Overtaken while storing: when the newer step left this token in
        // the client (a newer sign-in refused by the service), drop it, so an
        // abandoned sign-in keeps no token behind. A newer sign-in that set a
        // token of its own keeps it, even when the service answered both
        // with the same text.
        if (_tokenGeneration == generation && _client.token() == token)
            _client.setToken(std::nullopt);
        co_return std::nullopt;
    }
    _identity = response.identity;
    co_return response.identity;
}

QCoro::Task<std::optional<AuthIdentity>> RemoteAuthRepository::restore()
{
    if (_disposed)
        co_return std::nullopt;
    const QPointer<RemoteAuthRepository> self(this);
    const int generation = ++_generation;
    // The old session is dropped before reading, so a failed or empty restore leaves the operator
    // signed out.
    forgetSession();

    // An Operation returns nothing, so the read step leaves its result in this shared box; it
    // stays empty when nothing is stored or the step was skipped.
    auto stored = std::make_shared<std::optional<QString>>();
    Operation read = [self, generation, stored]() { return readIfCurrent(self, generation, stored); };
    auto reading = storageOperation(std::move(read), QStringLiteral("无法读取本地登录信息，请重试"));
    co_await std::move(reading);
    if (!self || !isCurrent(generation) || !*stored)
        co_return std::nullopt;
    co_return co_await adoptStored(std::move(*stored));
}

// Must be called with a value present and while the restore is still current, as restore checks
// just before.
QCoro::Task<std::optional<AuthIdentity>> RemoteAuthRepository::adoptStored(std::optional<QString> stored)
{
    // Parsing only records success here; the removal has to wait until the catch block is left,
    // since it suspends.
    std::optional<LoginResponse> session;
    try {
        session = parseStoredSession(*stored);
    } catch (const std::exception &) {
    }
    if (!session) {
        // A damaged value would fail every start: remove it first. A failing
        // removal is what the caller hears about instead.
        co_await clear();
        throw FormatFailure(QStringLiteral("本地登录信息格式不正确，请重新登录"));
    }
    _client.setToken(session->accessToken);
    // Still the restore's own number: nothing has suspended since restore compared it.
    _tokenGeneration = _generation;
    _identity = session->identity;
    co_return session->identity;
}

QCoro::Task<> RemoteAuthRepository::clear()
{
    // The new number also makes a write that still waits in the queue skip itself, so it cannot
    // store the session again after this removal.
    ++_generation;
    forgetSession();
    // Through the store itself, which outlives the repository: a clear asked
    // for must reach the keychain even when the repository is gone by then.
    SecureSessionStore *store = &_store;
    Operation remove = [store]() { return store->remove(); };
    auto removing = storageOperation(std::move(remove), QStringLiteral("无法清除本地登录信息，请重试"));
    co_await std::move(removing);
}

QCoro::Task<> RemoteAuthRepository::logout()
{
    // Both start now: the service request has taken the token before the
    // clear drops it.
    auto remote = _api.logout();
    auto local = clear();
    // Both tasks are awaited even if the first throws, and from here on only locals are used. When
    // both fail, the service's failure is the one passed on.
    std::exception_ptr failure;
    try {
        co_await std::move(remote);
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        co_await std::move(local);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> RemoteAuthRepository::changePassword(QString currentPassword, QString newPassword)
{
    const QPointer<RemoteAuthRepository> self(this);
    // Read without counting up, so a password change does not overtake a sign-in under way. If the
    // request fails, the exception leaves before the clear and the session stays.
    const int generation = _generation;
    auto call = _api.changePassword(std::move(currentPassword), std::move(newPassword));
    co_await std::move(call);
    // A session begun during the request is not the one whose password changed, so it is left
    // alone.
    if (!self || !isCurrent(generation))
        co_return;
    co_await clear();
}

// Queues no removal, unlike clear. With _disposed set isCurrent is false for every generation, so
// pending sign-ins and restores end with none and new ones return before any request.
void RemoteAuthRepository::dispose()
{
    _disposed = true;
    ++_generation;
    forgetSession();
}

QCoro::Task<> RemoteAuthRepository::storageOperation(Operation operation, QString failureText)
{
    try {
        co_await _storage.run<void>(std::move(operation));
    } catch (...) {
        // Replaces the cause with the text for the operator. Only failureText, held in this frame,
        // is used after the await, not the repository.
        throw ApiFailure(failureText);
    }
}

QCoro::Task<> RemoteAuthRepository::writeIfCurrent(QPointer<RemoteAuthRepository> self, int generation, QString value)
{
    // Checked when the step's turn comes rather than when it was queued, since earlier steps may
    // have taken long enough for a newer generation to begin.
    if (!self || !self->isCurrent(generation))
        co_return;
    co_await self->_store.write(std::move(value));
}

QCoro::Task<> RemoteAuthRepository::readIfCurrent(QPointer<RemoteAuthRepository> self, int generation,
                                                  std::shared_ptr<std::optional<QString>> result)
{
    // Returning here leaves the result empty, which restore reads as nothing stored.
    if (!self || !self->isCurrent(generation))
        co_return;
    *result = co_await self->_store.read();
}

} // namespace quorvine::authentication
