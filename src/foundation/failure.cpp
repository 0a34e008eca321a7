/*
 * Stores a failure's text as both QString and UTF-8, so what() can hand out a pointer without
 * converting or throwing.
 */
#include "foundation/failure.h"

namespace quorvine::foundation {

Failure::Failure(QString message)
    : _message(std::move(message))
    , _utf8(_message.toStdString())
{
}

Failure::~Failure() = default;

FormatFailure::FormatFailure(QString message, QString source)
    : Failure(std::move(message))
    , _source(std::move(source))
{
}

} // namespace quorvine::foundation
