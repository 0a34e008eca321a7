/*
 * Calls the action inside a try block with two handlers: the first logs the exception's text, the
 * second catches thrown values that have none.
 */
#include "app/workspace/workspace_action.h"

#include "app/console_logging.h"

#include <exception>

namespace quorvine::app {

void runWorkspaceAction(const std::function<void()> &action, const char *what)
{
    if (!action)
        return;
    try {
        action();
    } catch (const std::exception &failure) {
        qCWarning(lcConsole) << what << "failed:" << failure.what();
    } catch (...) {
        qCWarning(lcConsole) << what << "failed";
    }
}

} // namespace quorvine::app
