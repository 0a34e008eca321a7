#pragma once

#include "foundation/failure.h"

#include <QString>

namespace quorvine::foundation {

//! The other side of a channel has no handler, or its handler does not know
//! the method.
class ChannelNotImplemented : public Failure
{
public:
    ChannelNotImplemented(QString channel, QString method);

    const QString &channel() const { return _channel; }
    const QString &method() const { return _method; }

private:
    QString _channel;
    QString _method;
};

} // namespace quorvine::foundation
