/*
 * Translates method calls on the session keychain channel into calls on a KeychainBackend.
 * handle() picks the operation by name, checks its arguments through textArgument() and awaits the
 * backend. Errors thrown on the way, by the checks or by the backend, leave through the returned
 * task.
 */
#include "session_keychain_handler.h"

#include "keychain_backend.h"

#include "foundation/platform/channel_error.h"
#include "foundation/platform/channel_not_implemented.h"
#include "foundation/platform/method_channel.h"

namespace quorvine::runner {

using foundation::ChannelError;

namespace {

// Only write's value may be empty: an empty key is refused, while storing an empty text is
// allowed.
QString textArgument(const QVariant &arguments, const QString &name, bool allowEmpty)
{
    if (arguments.typeId() != QMetaType::QVariantMap)
        throw ChannelError(QStringLiteral("bad-arguments"), QStringLiteral("arguments must be a map"));
    const QVariant value = arguments.toMap().value(name);
    // A missing entry yields an invalid QVariant, so the type test rejects it too. Numbers are not
    // converted: a key of 5 is an error, not "5".
    if (value.typeId() != QMetaType::QString || (!allowEmpty && value.toString().isEmpty()))
        throw ChannelError(QStringLiteral("bad-arguments"), QStringLiteral("\"%1\" must be a text").arg(name));
    return value.toString();
}

} // namespace

SessionKeychainHandler::SessionKeychainHandler(KeychainBackend &backend)
    : _backend(backend)
{
}

void SessionKeychainHandler::install(foundation::MethodChannel &channel)
{
    // The channel's handler captures this, so it must be cleared before this object is destroyed.
    channel.setHostHandler(
        [this](QString method, QVariant arguments) { return handle(std::move(method), std::move(arguments)); });
}

QCoro::Task<QVariant> SessionKeychainHandler::handle(QString method, QVariant arguments)
{
    if (method == QLatin1String("read")) {
        const QString key = textArgument(arguments, QStringLiteral("key"), false);
        const std::optional<QString> stored = co_await _backend.read(key);
        // An invalid QVariant means nothing is stored, which keeps that case distinct from a
        // stored empty text.
        co_return stored ? QVariant(*stored) : QVariant();
    }
    if (method == QLatin1String("write")) {
        const QString key = textArgument(arguments, QStringLiteral("key"), false);
        // Both arguments are checked before the backend is called, so a bad value leaves the
        // stored entry untouched.
        QString value = textArgument(arguments, QStringLiteral("value"), true);
        co_await _backend.write(key, std::move(value));
        co_return QVariant();
    }
    if (method == QLatin1String("delete")) {
        const QString key = textArgument(arguments, QStringLiteral("key"), false);
        co_await _backend.remove(key);
        co_return QVariant();
    }
    throw foundation::ChannelNotImplemented(QString::fromLatin1("cn.tallowen.quorvine/session_keychain"), method);
}

} // namespace quorvine::runner
