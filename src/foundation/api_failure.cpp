/*
 * Builds the failures of service calls, where a FieldFailures lends its first field message to its
 * ApiFailure base.
 */
#include "foundation/api_failure.h"

namespace quorvine::foundation {

ApiFailure::ApiFailure(QString message)
    : Failure(std::move(message))
{
}

ApiFailure::ApiFailure(QString message, Details details)
    : Failure(std::move(message))
    , _details(std::move(details))
{
}

namespace {
QString firstMessage(const FieldFailures::Fields &fields)
{
    // first() needs a non-empty list, so no fields gives an empty message.
    return fields.isEmpty() ? QString() : fields.first().second;
}
} // namespace

// The base is initialised before _fields, so the message is read before the list is moved away.
FieldFailures::FieldFailures(Fields fields)
    : ApiFailure(firstMessage(fields))
    , _fields(std::move(fields))
{
}

QString FieldFailures::messageFor(const QString &key) const
{
    // With duplicate keys the earliest entry wins.
    for (const auto &[field, message] : _fields) {
        if (field == key)
            return message;
    }
    return {};
}

} // namespace quorvine::foundation
