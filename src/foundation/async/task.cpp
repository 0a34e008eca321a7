/*
 * Logs the failure of a detached task; a null `failure` stands for a thrown object not derived
 * from std::exception.
 */
#include "foundation/async/task.h"

#include "foundation/logging.h"

namespace quorvine::foundation::detail {

void logDetachedFailure(const char *what, const std::exception *failure)
{
    if (failure)
        qCWarning(lcFoundation) << what << "failed:" << failure->what();
    else
        qCWarning(lcFoundation) << what << "failed";
}

} // namespace quorvine::foundation::detail
