#include "foundation/failure_message.h"

#include "foundation/failure.h"

namespace quorvine::foundation {

QString failureMessage(const std::exception &failure)
{
    if (dynamic_cast<const FormatFailure *>(&failure))
        return QStringLiteral("请联系管理员");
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
    return QStringLiteral("请联系管理员");
}

} // namespace quorvine::foundation
