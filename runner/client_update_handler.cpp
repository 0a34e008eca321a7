/*
 * Answers the calls of the client-update channel with fixed replies: install() registers a handler
 * that passes each call to handle(), which picks the answer by method name and uses no state but
 * the version string.
 */
#include "client_update_handler.h"

#include "foundation/platform/channel_not_implemented.h"
#include "foundation/platform/method_channel.h"

namespace quorvine::runner {

ClientUpdateHandler::ClientUpdateHandler(QString version)
    : _version(std::move(version))
{
}

void ClientUpdateHandler::install(foundation::MethodChannel &channel)
{
    // The handler captures `this`, so this object must live as long as the channel can call it.
    channel.setHostHandler(
        [this](QString method, QVariant arguments) { return handle(std::move(method), std::move(arguments)); });
}

QCoro::Task<QVariant> ClientUpdateHandler::handle(QString method, QVariant arguments)
{
    if (method == QLatin1String("initialize")) {
        co_return QVariantMap{{QStringLiteral("configured"), false},
                              {QStringLiteral("restarted"), false},
                              {QStringLiteral("version"), _version}};
    }
    if (method == QLatin1String("checkForUpdates"))
        co_return QVariant();
    if (method == QLatin1String("installUpdate"))
        co_return false;
    // A copy: QCoro 0.8 moves from a co_returned lvalue.
    if (method == QLatin1String("getVersion"))
        co_return QVariant(_version);
    // An unknown method name reaches the awaiting caller as an exception.
    throw foundation::ChannelNotImplemented(QString::fromLatin1("cn.tallowen.quorvine/client_updates"), method);
}

} // namespace quorvine::runner
