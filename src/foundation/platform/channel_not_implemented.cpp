/*
 * Formats the message from both names before moving them into the members, since the base class is
 * initialised first.
 */
#include "foundation/platform/channel_not_implemented.h"

namespace quorvine::foundation {

ChannelNotImplemented::ChannelNotImplemented(QString channel, QString method)
    : Failure(QStringLiteral("No implementation for method \"%1\" on channel \"%2\"").arg(method, channel))
    , _channel(std::move(channel))
    , _method(std::move(method))
{
}

} // namespace quorvine::foundation
