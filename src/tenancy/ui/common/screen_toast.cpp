/*
 * Shows a toast by type and swallows any std::exception raised on the way, so a caller inside a
 * slot carries on without handling failures itself.
 */
#include "tenancy/ui/common/screen_toast.h"

#include "foundation/components/feedback/app_toast.h"

#include <chrono>
#include <exception>

namespace quorvine::tenancy {

void screenToast(QWidget *context, const QString &message, const QString &type)
{
    try {
        if (type == QStringLiteral("error"))
            foundation::AppToast::error(context, message);
        else
            foundation::AppToast::show(context, message, std::chrono::seconds(2), type);
    } catch (const std::exception &) {
    }
}

} // namespace quorvine::tenancy
