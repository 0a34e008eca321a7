#pragma once

#include "foundation/failure.h"

#include <QString>

namespace quorvine::foundation {

//! A method call that the other side of a channel answered with an error.
//! `code` is the other side's short machine-readable reason.
class ChannelError : public Failure
{
public:
    ChannelError(QString code, QString message);

    const QString &code() const { return _code; }

private:
    QString _code;
};

} // namespace quorvine::foundation
