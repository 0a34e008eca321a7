/*
 * Passes the message to the Failure base and keeps the code beside it.
 */
#include "foundation/platform/channel_error.h"

namespace quorvine::foundation {

ChannelError::ChannelError(QString code, QString message)
    : Failure(std::move(message))
    , _code(std::move(code))
{
}

} // namespace quorvine::foundation
