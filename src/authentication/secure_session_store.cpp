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

} // namespace

SecureSessionStore::SecureSessionStore(foundation::MethodChannel &keychain, foundation::Preferences &preferences,
                                       const QString &environment, const QString &baseUrl)
    : _keychain(keychain)
    , _preferences(preferences)
    , _key(sessionKeyFor(environment, baseUrl))
{
}

QString SecureSessionStore::sessionKeyFor(const QString &environment, const QString &baseUrl)
{
    const foundation::Json scope = foundation::Json::array({environment.toStdString(), baseUrl.toStdString()});
    const QByteArray json = QByteArray::fromStdString(scope.dump());
    return QStringLiteral("quorvine.session.v1.")
        + QString::fromLatin1(json.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QCoro::Task<std::optional<QString>> SecureSessionStore::read()
{
    try {
        co_return co_await readUnguarded();
    } catch (...) {
        throw StateFailure(accessFailureText());
    }
}

QCoro::Task<> SecureSessionStore::write(QString value)
{
    try {
        co_await writeUnguarded(std::move(value));
    } catch (...) {
        throw StateFailure(accessFailureText());
    }
}

QCoro::Task<> SecureSessionStore::remove()
{
    try {
        co_await removeUnguarded();
    } catch (...) {
        throw StateFailure(accessFailureText());
    }
}

QCoro::Task<std::optional<QString>> SecureSessionStore::readUnguarded()
{
    auto flag = _preferences.readBool(restoreBlockedKey());
    const std::optional<bool> blocked = co_await std::move(flag);
    if (blocked.value_or(false))
        co_return std::nullopt;
    QVariantMap arguments{{QStringLiteral("key"), _key}};
    auto call = _keychain.invoke(QStringLiteral("read"), std::move(arguments));
    const QVariant stored = co_await std::move(call);
    if (!stored.isValid() || stored.isNull())
        co_return std::nullopt;
    if (stored.typeId() != QMetaType::QString)
        throw StateFailure(QStringLiteral("keychain answered no text"));
    co_return stored.toString();
}

QCoro::Task<> SecureSessionStore::writeUnguarded(QString value)
{
    const QString blockedKey = restoreBlockedKey();
    auto raise = _preferences.writeBool(blockedKey, true);
    co_await std::move(raise);
    try {
        QVariantMap arguments{{QStringLiteral("key"), _key}, {QStringLiteral("value"), std::move(value)}};
        auto call = _keychain.invoke(QStringLiteral("write"), std::move(arguments));
        co_await std::move(call);
        co_await _preferences.writeBool(blockedKey, false);
    } catch (...) {
        // The flag stays raised: this session is kept in memory only and
        // the next start asks the operator to sign in.
    }
}

QCoro::Task<> SecureSessionStore::removeUnguarded()
{
    auto raise = _preferences.writeBool(restoreBlockedKey(), true);
    co_await std::move(raise);
    try {
        QVariantMap arguments{{QStringLiteral("key"), _key}};
        auto call = _keychain.invoke(QStringLiteral("delete"), std::move(arguments));
        co_await std::move(call);
    } catch (...) {
        // The raised flag already keeps the value from being restored.
    }
}

} // namespace quorvine::authentication
