/*
 * Stores one session text in the keychain and uses a preferences flag to decide whether that text
 * may be read back. Each public call goes through a guarded step, which turns any exception into
 * one StateFailure, to an unguarded step that does the work. They all share a State that outlives
 * the store, and after an await they look at its alive mark before going on to the preferences or
 * the keychain.
 */
#include "authentication/secure_session_store.h"

#include "foundation/failure.h"
#include "foundation/json.h"
#include "foundation/platform/method_channel.h"
#include "foundation/platform/preferences.h"

#include <QVariantMap>

namespace quorvine::authentication {

using foundation::StateFailure;

namespace {

QString accessFailureText()
{
    return QStringLiteral("无法访问本机安全登录存储");
}

// Must match the suffix in restoreBlockedKey(), or that method names a flag these operations do
// not use.
QString restoreBlockedSuffix()
{
    return QStringLiteral(".restore-blocked");
}

} // namespace

// The shared state copies _key, which works because _key is declared before _state and so is
// initialised first.
SecureSessionStore::SecureSessionStore(foundation::MethodChannel &keychain, foundation::Preferences &preferences,
                                       const QString &environment, const QString &baseUrl)
    : _key(sessionKeyFor(environment, baseUrl))
    , _state(std::make_shared<State>(State{&keychain, &preferences, _key}))
{
}

SecureSessionStore::~SecureSessionStore()
{
    // The preferences usually die with the store: a step that resumes later
    // must not reach them.
    _state->alive = false;
}

QString SecureSessionStore::sessionKeyFor(const QString &environment, const QString &baseUrl)
{
    // An array keeps the two parts apart: "a" with "bc" and "ab" with "c" would be the same text
    // if simply joined.
    const foundation::Json scope = foundation::Json::array({environment.toStdString(), baseUrl.toStdString()});
    const QByteArray json = QByteArray::fromStdString(scope.dump());
    // For environment "a" and base URL "b" the JSON ["a","b"] becomes "WyJhIiwiYiJd" after the
    // prefix. Changing the prefix or the encoding makes sessions stored earlier unreachable.
    return QStringLiteral("quorvine.session.v1.")
        + QString::fromLatin1(json.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// The public operations are plain functions over the shared state, so that
// nothing of the store is read after a suspension.
QCoro::Task<std::optional<QString>> SecureSessionStore::read()
{
    return guardedRead(_state);
}

QCoro::Task<> SecureSessionStore::write(QString value)
{
    return guardedWrite(_state, std::move(value));
}

QCoro::Task<> SecureSessionStore::remove()
{
    return guardedRemove(_state);
}

QCoro::Task<std::optional<QString>> SecureSessionStore::guardedRead(std::shared_ptr<const State> state)
{
    try {
        co_return co_await readUnguarded(std::move(state));
    } catch (...) {
        // Also covers the type failure thrown in readUnguarded, so its own text does not reach the
        // caller.
        throw StateFailure(accessFailureText());
    }
}

QCoro::Task<> SecureSessionStore::guardedWrite(std::shared_ptr<const State> state, QString value)
{
    try {
        co_await writeUnguarded(std::move(state), std::move(value));
    } catch (...) {
        // A keychain failure does not arrive here, as writeUnguarded swallows it; a failure to
        // raise the flag does.
        throw StateFailure(accessFailureText());
    }
}

QCoro::Task<> SecureSessionStore::guardedRemove(std::shared_ptr<const State> state)
{
    try {
        co_await removeUnguarded(std::move(state));
    } catch (...) {
        throw StateFailure(accessFailureText());
    }
}

QCoro::Task<std::optional<QString>> SecureSessionStore::readUnguarded(std::shared_ptr<const State> state)
{
    if (!state->alive)
        co_return std::nullopt;
    auto flag = state->preferences->readBool(state->key + restoreBlockedSuffix());
    const std::optional<bool> blocked = co_await std::move(flag);
    // A flag that was never written counts as not blocked. When it is raised, the keychain is not
    // asked at all.
    if (!state->alive || blocked.value_or(false))
        co_return std::nullopt;
    QVariantMap arguments{{QStringLiteral("key"), state->key}};
    auto call = state->keychain->invoke(QStringLiteral("read"), std::move(arguments));
    const QVariant stored = co_await std::move(call);
    // An invalid or null answer means nothing is stored, which is no failure.
    if (!state->alive || !stored.isValid() || stored.isNull())
        co_return std::nullopt;
    // The type is compared exactly because toString() would turn a number into text and pass it
    // off as a session.
    if (stored.typeId() != QMetaType::QString)
        throw StateFailure(QStringLiteral("keychain answered no text"));
    co_return stored.toString();
}

QCoro::Task<> SecureSessionStore::writeUnguarded(std::shared_ptr<const State> state, QString value)
{
    if (!state->alive)
        co_return;
    const QString blockedKey = state->key + restoreBlockedSuffix();
    // Raised and awaited before the keychain is touched: if the program ends between the two
    // steps, the next read gives none instead of an older value.
    auto raise = state->preferences->writeBool(blockedKey, true);
    co_await std::move(raise);
    if (!state->alive)
        co_return;
    try {
        QVariantMap arguments{{QStringLiteral("key"), state->key}, {QStringLiteral("value"), std::move(value)}};
        auto call = state->keychain->invoke(QStringLiteral("write"), std::move(arguments));
        co_await std::move(call);
        // Gone meanwhile: the flag stays raised, as after a failed write.
        if (!state->alive)
            co_return;
        // Lowered last, once the keychain has confirmed the new value. A failure here is swallowed
        // as well, so the write still completes.
        auto lower = state->preferences->writeBool(blockedKey, false);
        co_await std::move(lower);
    } catch (...) {
        // The flag stays raised: this session is kept in memory only and
        // the next start asks the operator to sign in.
    }
}

// Leaves the flag raised even when the deletion succeeds; only a later complete write lowers it.
// Until then a read gives none.
QCoro::Task<> SecureSessionStore::removeUnguarded(std::shared_ptr<const State> state)
{
    if (!state->alive)
        co_return;
    auto raise = state->preferences->writeBool(state->key + restoreBlockedSuffix(), true);
    co_await std::move(raise);
    if (!state->alive)
        co_return;
    try {
        QVariantMap arguments{{QStringLiteral("key"), state->key}};
        auto call = state->keychain->invoke(QStringLiteral("delete"), std::move(arguments));
        co_await std::move(call);
    } catch (...) {
        // The raised flag already keeps the value from being restored.
    }
}

} // namespace quorvine::authentication
