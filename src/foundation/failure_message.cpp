#include "foundation/failure_message.h"

#include "foundation/failure.h"
#include "foundation/json.h"

namespace quorvine::foundation {

namespace {

QString contactAdministrator()
{
    return QStringLiteral("请联系管理员");
}

} // namespace

QString failureMessage(const std::exception &failure)
{
    // The decoder's own errors describe a reply just as a FormatFailure does,
    // and their English wording is no text for an operator.
    if (dynamic_cast<const FormatFailure *>(&failure) || dynamic_cast<const Json::exception *>(&failure))
        return contactAdministrator();
    if (const auto *own = dynamic_cast<const Failure *>(&failure))
        return own->message();
    return QString::fromUtf8(failure.what());
}

QString failureMessage(std::exception_ptr failure)
{
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const std::exception &caught) {
        return failureMessage(caught);
    } catch (...) {
    }
    return contactAdministrator();
}

} // namespace quorvine::foundation
